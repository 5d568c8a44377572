#include "tests/cpp/host/child_process.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// mkstemp creates the file so that the name is reserved; the child later reopens it by name with
// O_TRUNC.
std::string temp_file() {
    char name[] = "/tmp/vextra_host_test_XXXXXX";
    const int fd = mkstemp(name);
    close(fd);
    return name;
}

}  // namespace

ChildRun run_in_child(const std::map<std::string, std::string>& env,
                      const std::function<int()>& body) {
    const std::string out_path = temp_file();
    const std::string err_path = temp_file();
    // Flushing before fork keeps buffered parent output from being written a second time by the
    // child.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Cleared first so that the runner's own environment cannot leak into a scenario; `env` is
        // applied afterwards and wins.
        for (const char* name : {"COREHOST_TRACE", "NETCORE_WRAPPER_NETCORE_DIR_vextra",
                                 "NETCORE_WRAPPER_ASSEMBLY_DIR_vextra", "VEXTRA_STANDIN_WITHHOLD",
                                 "VEXTRA_STANDIN_INITIALIZE_STATUS", "VEXTRA_STANDIN_LOAD_FAILS"})
            unsetenv(name);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        const int out = open(out_path.c_str(), O_WRONLY | O_TRUNC);
        const int err = open(err_path.c_str(), O_WRONLY | O_TRUNC);
        dup2(out, 1);
        dup2(err, 2);
        int code = 0;
        try {
            code = body();
        } catch (const std::exception& e) {
            // An escaping exception is turned into an "uncaught" report line and exit code 99
            // instead of unwinding into the test framework's copy.
            report("uncaught", e.what());
            code = 99;
        }
        std::fflush(stdout);
        // std::exit runs static destructors and atexit handlers, so the process-exit shutdown is
        // part of each run.
        std::exit(code);
    }
    ChildRun run;
    int status = 0;
    waitpid(pid, &status, 0);
    // exit_code stays -1 when the child died by a signal.
    if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    run.out = read_file(out_path);
    run.err = read_file(err_path);
    unlink(out_path.c_str());
    unlink(err_path.c_str());
    return run;
}

void report(const std::string& key, const std::string& value) {
    std::fprintf(stderr, "%s=%s\n", key.c_str(), value.c_str());
    std::fflush(stderr);
}

std::string reported(const ChildRun& run, const std::string& key) {
    std::string found = "<missing>";
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, key.size() + 1, key + "=") == 0) found = line.substr(key.size() + 1);
    return found;
}

std::vector<std::string> trace_lines(const std::string& out) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (auto end = out.find("\r\n"); end != std::string::npos; end = out.find("\r\n", start)) {
        lines.push_back(out.substr(start, end - start));
        start = end + 2;
    }
    if (start < out.size()) lines.push_back(out.substr(start));  // an unterminated rest
    return lines;
}

std::string standin_path(const std::string& relative) {
    return std::string(VEXTRA_STANDIN_DIR) + "/" + relative;
}
std::string runtime_root() { return standin_path("runtime"); }
std::string runtime_folder() { return runtime_root() + "/netcore3.1"; }
std::string assembly_root() { return standin_path("assemblies"); }
std::string assembly_folder() { return assembly_root() + "/WrpInterop.Vextra.Diagram"; }

void* standin_symbol(const std::string& library_path, const char* name) {
    // RTLD_NOLOAD returns a handle only when the library is already loaded; otherwise the result
    // is null, and standin_call_count gives -1.
    void* handle = dlopen(library_path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    return handle != nullptr ? dlsym(handle, name) : nullptr;
}

int standin_call_count(const std::string& library_path, const char* entry_point) {
    auto count = reinterpret_cast<int (*)(const char*)>(
        standin_symbol(library_path, "vextra_standin_call_count"));
    return count != nullptr ? count(entry_point) : -1;
}

std::string make_temp_folder() {
    char name[] = "/tmp/vextra_host_dir_XXXXXX";
    return mkdtemp(name);
}
