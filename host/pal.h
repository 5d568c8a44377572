// Thin platform layer of the host: environment, paths, the dynamic loader, directory scans,
// joins and error texts. Paths are std::string with '/' as separator; trouble is reported by
// the result, never thrown.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

namespace pal {

// True when the variable is set and not empty (its value in `out`); else false, `out` emptied.
bool getenv(const char* name, std::string& out);

// Base-10 value as strtol reads it (0 without digits), cut to 32 bits.
int to_int(const std::string& text);

std::string to_error_string(int code);

// prefix + "0x" + lower-case hex of the status as unsigned 32-bit + suffix.
std::string to_error_string_with_status_code(const std::string& prefix, int status,
                                             const std::string& suffix);

// An empty base becomes the part; otherwise base + "/" + part.
void path_append(std::string& base, const std::string& part);

template <typename... Parts>
std::string build_path(const std::string& base, const Parts&... parts) {
    std::string path = base;
    (path_append(path, std::string(parts)), ...);
    return path;
}

// The text before the last '/'; empty when there is none.
std::string path_get_directory(const std::string& path);
bool path_is_relative(const std::string& path);
// True when the path opens for reading; a directory counts.
bool is_file_exists(const std::string& path);
// Target of /proc/self/exe; empty when unreadable.
std::string get_entry_point_exe();

// Appends the folder's sub-directories in listing order; with `debug`, only those holding a
// "debug" folder, as "<sub>/debug".
void get_app_folders(const std::string& folder, bool debug, std::vector<std::string>& out);

// The highest "netcore<major>.<minor>" sub-folder of `root` that holds `library_name`.
bool get_major_netcore_path(const std::string& root, const std::string& library_name,
                            std::string& out);

std::string join(const std::vector<std::string>& items, char separator, bool unique);
std::string join_unique(const std::vector<std::string>& items, char separator);
// Relative items are made absolute against `base`; trailing separators are removed.
std::string join_to_full_path(const std::string& base, const std::vector<std::string>& items,
                              char separator);

void* load_library(const std::string& path);
// Whether the library at `path` is already loaded, without loading it.
bool get_module(const std::string& path, void*& out);
void* get_symbol(void* handle, const char* name);
void free_library(void* handle);

// printf-style line onto stderr / stdout, ended by "\r\n"; nothing is flushed.
void err_vprintf(const char* format, va_list args);
void out_vprintf(const char* format, va_list args);

}  // namespace pal
