// Runs a scenario in a forked child, so that every scenario meets a fresh process-wide host.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

struct ChildRun {
    int exit_code = -1;      // -1 when the child did not exit normally
    std::string out;         // the child's stdout (the host's trace)
    std::string err;         // the child's stderr (the scenario's report lines)
};

// Clears the host's and the stand-in's environment variables, sets `env`, runs `body` and
// leaves through exit() so that the process-exit shutdown runs too.
ChildRun run_in_child(const std::map<std::string, std::string>& env,
                      const std::function<int()>& body);

// Report line of a scenario, to stderr: "key=value\n".
void report(const std::string& key, const std::string& value);
// The value reported under `key` (the last one), or "<missing>".
std::string reported(const ChildRun& run, const std::string& key);

// Trace lines, split on "\r\n".
std::vector<std::string> trace_lines(const std::string& out);

// Paths of the stand-in layout built for the tests.
std::string standin_path(const std::string& relative);
std::string runtime_root();         // holds netcore3.1/
std::string runtime_folder();       // runtime_root()/netcore3.1
std::string assembly_root();        // holds WrpInterop.Vextra.Diagram/
std::string assembly_folder();

// A function of the stand-in test API of the library at `path`, already loaded in the process.
void* standin_symbol(const std::string& library_path, const char* name);
int standin_call_count(const std::string& library_path, const char* entry_point);

// A fresh empty folder under the system's temporary folder.
std::string make_temp_folder();
