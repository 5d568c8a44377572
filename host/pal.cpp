/*
 * POSIX side of the platform layer: thin wrappers over getenv, strtol, strerror, readlink, dlopen
 * and dlsym, and stdio, plus directory scans that feed the runtime and assembly folder search.
 * get_major_netcore_path collects netcore-named sub-folders, sorts them by version and returns the
 * highest that holds the library. get_app_folders lists the assembly folders, with an optional
 * debug filter.
 */
#include "host/pal.h"

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "host/netcore_version.h"

namespace pal {

bool getenv(const char* name, std::string& out) {
    const char* value = std::getenv(name);
    // An empty value counts as unset, so a true result always comes with a non-empty string.
    if (value == nullptr || *value == '\0') {
        out.clear();
        return false;
    }
    out = value;
    return true;
}

int to_int(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

std::string to_error_string(int code) { return std::strerror(code); }

std::string to_error_string_with_status_code(const std::string& prefix, int status,
                                             const std::string& suffix) {
    char hex[16];
    // The unsigned cast makes negative statuses print as their bit pattern, so -1 gives
    // "0xffffffff".
    std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(status));
    return prefix + hex + suffix;
}

void path_append(std::string& base, const std::string& part) {
    if (base.empty()) {
        base = part;
    } else {
        base += '/';
        base += part;
    }
}

std::string path_get_directory(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool path_is_relative(const std::string& path) { return path.empty() || path[0] != '/'; }

bool is_file_exists(const std::string& path) { return std::ifstream(path).is_open(); }

std::string get_entry_point_exe() {
    char buffer[4096];
    // One byte is held back and the returned length is used directly, since readlink writes no
    // terminating NUL; a longer target is cut to 4095 bytes.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length < 0 ? std::string() : std::string(buffer, static_cast<size_t>(length));
}

namespace {

// Calls `visit` with the name of every entry the listing reports as a directory, except
// "." and "..", in listing order. False when the folder cannot be opened.
template <typename Visit>
bool for_each_subdirectory(const std::string& folder, Visit visit) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return false;
    while (const dirent* entry = readdir(dir)) {
        // Only entries the listing types as DT_DIR pass; entries of unknown type and links to
        // directories are skipped.
        if (entry->d_type != DT_DIR) continue;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        visit(std::string(entry->d_name));
    }
    closedir(dir);
    return true;
}

std::string child_path(const std::string& folder, const std::string& name) {
    // Avoids a doubled slash when the folder already ends with one; an empty folder gives "/name".
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + '/' + name;
}

}  // namespace

void get_app_folders(const std::string& folder, bool debug, std::vector<std::string>& out) {
    for_each_subdirectory(folder, [&](const std::string& name) {
        std::string path = child_path(folder, name);
        if (!debug) {
            out.push_back(path);
            return;
        }
        // In debug mode the sub-folder is replaced by its debug child and kept only when that path
        // opens.
        path += "/debug";
        if (is_file_exists(path)) out.push_back(path);
    });
}

bool get_major_netcore_path(const std::string& root, const std::string& library_name,
                            std::string& out) {
    std::vector<NetcoreFolder<std::string>> folders;
    const bool opened = for_each_subdirectory(root, [&](const std::string& name) {
        NetcoreFolder<std::string> folder;
        if (try_parse(name, folder.version)) {
            folder.name = name;
            folders.push_back(folder);
        }
    });
    // An unopened root fails here; an opened root with no usable folder fails at the end.
    if (!opened) return false;
    // Sorted by version alone and then walked backwards, so netcore3.1 is tried before netcore3.0
    // and netcore2.2. Names that parse to the same version, such as netcore3.01 and netcore3.1,
    // come in no fixed order.
    std::sort(folders.begin(), folders.end());
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        const std::string candidate = child_path(root, it->name);
        // A folder without the library is passed over for the next lower version.
        if (is_file_exists(candidate + '/' + library_name)) {
            out = candidate;
            return true;
        }
    }
    return false;
}

std::string join(const std::vector<std::string>& items, char separator, bool unique) {
    std::string joined;
    bool first = true;
    for (auto it = items.begin(); it != items.end(); ++it) {
        // With unique, an item equal to an earlier one is dropped and first-seen order is kept, so
        // "a", "b", "a" joined with ':' gives "a:b". Each item is compared with all before it.
        if (unique && std::find(items.begin(), it, *it) != it) continue;
        if (!first) joined += separator;
        joined += *it;
        first = false;
    }
    return joined;
}

std::string join_unique(const std::vector<std::string>& items, char separator) {
    return join(items, separator, true);
}

std::string join_to_full_path(const std::string& base, const std::vector<std::string>& items,
                              char separator) {
    std::string joined;
    for (const auto& item : items) {
        // Absolute items are kept as they are; relative ones go through build_path, which returns
        // the item alone when base is empty.
        joined += path_is_relative(item) ? build_path(base, item) : item;
        // Every item is followed by a separator; the trim below removes the last one and any an
        // item itself ended with.
        joined += separator;
    }
    while (!joined.empty() && joined.back() == separator) joined.pop_back();
    return joined;
}

// RTLD_NOW resolves all symbols at load time, and RTLD_GLOBAL makes them visible to libraries
// loaded later.
void* load_library(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL); }

bool get_module(const std::string& path, void*& out) {
    out = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    return out != nullptr;
}

void* get_symbol(void* handle, const char* name) { return dlsym(handle, name); }

void free_library(void* handle) { dlclose(handle); }

void err_vprintf(const char* format, va_list args) {
    std::vfprintf(stderr, format, args);
    // The line end goes out as its own write after the formatted text.
    std::fputs("\r\n", stderr);
}

void out_vprintf(const char* format, va_list args) {
    std::vfprintf(stdout, format, args);
    std::fputs("\r\n", stdout);
}

}  // namespace pal
