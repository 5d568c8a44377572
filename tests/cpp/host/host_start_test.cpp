// Start of the host against the stand-in: folders, loading, domain creation or adoption,
// shutdown at exit, and failed starts. Each scenario runs in its own child process.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "host/exceptions.h"
#include "host/host_environment.h"
#include "host/pal.h"
#include "tests/cpp/host/child_process.h"

namespace fs = std::filesystem;

namespace {

const char* const kLibraryName = "libvextra.embed.rtshim.so";

// Starts the host for version 3.1 with the key "vextra", the suffix carried by the
// NETCORE_WRAPPER_NETCORE_DIR_vextra and NETCORE_WRAPPER_ASSEMBLY_DIR_vextra variables set below;
// `debug` asks for the debug twin and `runtime_override` replaces the runtime folder text.
HostEnvironment* start(bool debug = false, const char* runtime_override = nullptr) {
    return HostEnvironment::instance("3.1", debug, "vextra", "diagram", runtime_override, nullptr);
}

// Passes only nulls, which the tests use to fetch the host an earlier start made: it returns the
// same pointer without tracing again, and after a failed start it throws that start's error.
HostEnvironment* started_host() {
    return HostEnvironment::instance(nullptr, false, nullptr, nullptr, nullptr, nullptr);
}

// Points the runtime root and assembly root at the test tree; `trace` adds COREHOST_TRACE=1 so the
// child's stdout carries trace lines to compare.
std::map<std::string, std::string> standin_env(bool trace = true) {
    std::map<std::string, std::string> env{
        {"NETCORE_WRAPPER_NETCORE_DIR_vextra", runtime_root()},
        {"NETCORE_WRAPPER_ASSEMBLY_DIR_vextra", assembly_root()}};
    if (trace) env["COREHOST_TRACE"] = "1";
    return env;
}

// Reports what the stand-in library at `path` was asked.
void report_standin(const std::string& path) {
    // Counts how often the host called each shim entry of the library at `path`.
    for (const char* entry : {"rt_shim_load", "rt_shim_initialize", "rt_shim_shutdown"})
        report(entry, std::to_string(standin_call_count(path, entry)));
    auto text = [&](const char* name) {
        auto fn = reinterpret_cast<const char* (*)()>(standin_symbol(path, name));
        return std::string(fn ? fn() : "<none>");
    };
    report("load_path", text("vextra_standin_load_path"));
    report("exe_path", text("vextra_standin_initialize_exe_path"));
    report("domain_name", text("vextra_standin_initialize_domain_name"));
    auto count = reinterpret_cast<int (*)()>(
        standin_symbol(path, "vextra_standin_initialize_property_count"));
    auto key = reinterpret_cast<const char* (*)(int)>(
        standin_symbol(path, "vextra_standin_initialize_property_key"));
    auto value = reinterpret_cast<const char* (*)(int)>(
        standin_symbol(path, "vextra_standin_initialize_property_value"));
    std::string properties;
    // Only the null check on `count` guards the loop, so `key` and `value` are taken to exist
    // whenever the count does; each property becomes "key=value;".
    for (int i = 0; count && i < count(); ++i)
        properties += std::string(key(i)) + "=" + value(i) + ";";
    report("properties", properties);
}

}  // namespace

// With neither folder variable set, the runtime folder and the assembly folder both fall back to
// the folder of the running executable, where the trace shows no module found, so the start throws
// "DynamicLibrary::load".
TEST(HostStart, WithoutEnvironmentBothFoldersAreTheExecutableFolder) {
    const ChildRun run = run_in_child({{"COREHOST_TRACE", "1"}}, [] {
        try {
            start();
        } catch (const std::runtime_error& e) {
            report("error", e.what());
        }
        return 0;
    });
    // Computed in the test process; the child reports the same entry-point executable, so its
    // trace must name this folder.
    const std::string exe_dir = pal::path_get_directory(pal::get_entry_point_exe());
    EXPECT_EQ(reported(run, "error"), "DynamicLibrary::load");
    EXPECT_EQ(trace_lines(run.out),
              (std::vector<std::string>{"CLR host tracing enabled", "Initializing .NET Core host...",
                                        "NETCORE_DIR: '" + exe_dir + "'",
                                        "PRODUCT_ASSEMBLY_DIR: '" + exe_dir + "'",
                                        "Loading: '" + exe_dir + "/" + kLibraryName + "'",
                                        "Try get module...", "No existed module...", "No module...",
                                        "No: '" + exe_dir + "/" + kLibraryName + "'"}));
}

TEST(HostStart, OwnRuntimeIsLoadedStartedAndShutDownAtExit) {
    const ChildRun run = run_in_child(standin_env(), [] {
        HostEnvironment* host = start();
        // Flushing before ftell makes the stream position count every byte written so far; the
        // position after started_host must equal it, showing the repeated call traced nothing.
        std::fflush(stdout);
        const long trace_size = ftell(stdout);
        report("same_again", started_host() == host ? "yes" : "no");
        std::fflush(stdout);
        report("no_new_trace", ftell(stdout) == trace_size ? "yes" : "no");
        report("domain_ready", host->is_domain_ready() ? "yes" : "no");
        report_standin(runtime_folder() + "/" + kLibraryName);
        return 0;
    });
    const std::string rt = runtime_folder();
    // PRODUCT_ASSEMBLY_DIR lists the assembly folder first and the runtime folder after it, joined
    // with ':'; every app path property repeats this list.
    const std::string apps = assembly_folder() + ":" + rt;
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The two shutdown lines close the trace: the body never shuts the host down, so they come
    // from the child's exit.
    EXPECT_EQ(trace_lines(run.out),
              (std::vector<std::string>{
                  "CLR host tracing enabled", "Initializing .NET Core host...",
                  "NETCORE_DIR: '" + rt + "'", "PRODUCT_ASSEMBLY_DIR: '" + apps + "'",
                  "Loading: '" + rt + "/" + kLibraryName + "'", "Try get module...",
                  "No existed module...", "wrap dll loaded", "Loading2: '" + rt + "/libcoreclr.so'",
                  ".NET Core host ready.", "Creating default AppDomain...",
                  "APP_PATH: '" + apps + "'", "APP_NI_PATHS: '" + apps + "'",
                  "NATIVE_DLL_SEARCH_DIRECTORIES: '" + apps + "'", "Default AppDomain ready.",
                  "Shutdowning .NET Core host...", ".NET Core host is down: 0"}));
    EXPECT_EQ(reported(run, "same_again"), "yes");
    EXPECT_EQ(reported(run, "no_new_trace"), "yes");
    EXPECT_EQ(reported(run, "domain_ready"), "yes");
    EXPECT_EQ(reported(run, "rt_shim_load"), "1");
    EXPECT_EQ(reported(run, "rt_shim_initialize"), "1");
    EXPECT_EQ(reported(run, "load_path"), rt + "/libcoreclr.so");
    EXPECT_EQ(reported(run, "exe_path"), pal::get_entry_point_exe());
    EXPECT_EQ(reported(run, "domain_name"), "VextraCLRHostDomain");
    // TRUSTED_PLATFORM_ASSEMBLIES is passed empty; the three path properties repeat `apps` and are
    // followed by the compatibility switch, in this order.
    EXPECT_EQ(reported(run, "properties"),
              "TRUSTED_PLATFORM_ASSEMBLIES=;APP_PATHS=" + apps + ";APP_NI_PATHS=" + apps +
                  ";NATIVE_DLL_SEARCH_DIRECTORIES=" + apps +
                  ";AppDomainCompatSwitch=UseLatestBehaviorWhenTFMNotSpecified;");
}

// The runtime folder joins the app folders only when its text is not already among them byte for
// byte: scanning the assembly root already yields `rt`, a trailing '/' on both roots changes
// nothing, and an override written as `rt/` is kept beside `rt`, giving "rt:rt/".
TEST(HostStart, RuntimeFolderJoinsTheAssemblyFoldersOnlyWhenNotWrittenIdentically) {
    struct Case {
        std::string netcore_dir, assembly_dir;
        const char* runtime_override;
        std::string app_paths;
    };
    const std::string rt = runtime_folder();
    const std::string rt_slash = rt + "/";
    const Case cases[] = {
        {runtime_root(), runtime_root(), nullptr, rt},
        {runtime_root() + "/", runtime_root() + "/", nullptr, rt},
        {runtime_root(), runtime_root(), rt_slash.c_str(), rt + ":" + rt_slash},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> env{{"NETCORE_WRAPPER_NETCORE_DIR_vextra", c.netcore_dir},
                                               {"NETCORE_WRAPPER_ASSEMBLY_DIR_vextra", c.assembly_dir}};
        const ChildRun run = run_in_child(env, [&] {
            report("app_folders", start(false, c.runtime_override)->get_app_folders());
            return 0;
        });
        EXPECT_EQ(reported(run, "app_folders"), c.app_paths) << c.netcore_dir << " " << c.assembly_dir;
    }
}

// An empty netcore3.1 folder under the given root is no candidate, so NETCORE_DIR falls back to
// the executable folder, and the whole run writes nothing to stderr.
TEST(HostStart, NetcoreFolderWithoutCandidateFallsBackToTheExecutableFolder) {
    const std::string root = make_temp_folder();
    fs::create_directories(root + "/netcore3.1");  // without the library
    const ChildRun run = run_in_child(
        {{"NETCORE_WRAPPER_NETCORE_DIR_vextra", root}, {"COREHOST_TRACE", "1"}}, [] {
            // Any failure of the start is swallowed; only the trace and stderr are checked.
            try {
                start();
            } catch (const std::exception&) {
            }
            return 0;
        });
    fs::remove_all(root);
    const auto lines = trace_lines(run.out);
    // Index 2 is the NETCORE_DIR line, after the tracing banner and the initializing line.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "NETCORE_DIR: '" + pal::path_get_directory(pal::get_entry_point_exe()) + "'");
    EXPECT_EQ(run.err, "");
}

// With `debug` set, the host loads the debug twin from the folder chosen for the release library
// and never loads the release library itself.
TEST(HostStart, DebugSwitchLoadsTheDebugTwinFromTheReleaseChosenFolder) {
    // netcore9.0 holds only the debug twin: the folder is still chosen by the release library.
    const std::string root = make_temp_folder();
    const char* const kDebugName = "libvextra.embed.rtshim.debug.so";
    fs::create_directories(root + "/netcore3.1");
    fs::create_directories(root + "/netcore9.0");
    // netcore3.1 gets the release library, its debug twin and libcoreclr.so, so it is a full
    // candidate; netcore9.0 gets only the twin.
    for (const char* file : {kLibraryName, kDebugName, "libcoreclr.so"})
        fs::copy_file(runtime_folder() + "/" + file, root + "/netcore3.1/" + file);
    fs::copy_file(runtime_folder() + "/" + kDebugName, root + "/netcore9.0/" + kDebugName);
    // Tracing stays off; only the runtime root moves to the temporary tree, while the assembly
    // root stays on the test tree.
    auto env = standin_env(false);
    env["NETCORE_WRAPPER_NETCORE_DIR_vextra"] = root;
    const ChildRun run = run_in_child(env, [&] {
        HostEnvironment* host = start(true);
        const std::string debug_path = root + "/netcore3.1/" + kDebugName;
        // A null symbol is reported as "not loaded", so a value of 1 shows the twin from
        // netcore3.1 is in the process and is the debug flavour.
        auto flavour = reinterpret_cast<int (*)()>(
            standin_symbol(debug_path, "vextra_standin_is_debug_flavour"));
        report("runtime_dir", host->get_runtime_dir());
        report("debug_flavour", flavour ? std::to_string(flavour()) : "not loaded");
        // The release library's rt_shim_load must not be found, since only the twin was loaded.
        report("release_loaded",
               standin_symbol(root + "/netcore3.1/" + kLibraryName, "rt_shim_load") ? "yes" : "no");
        report("app_folders", host->get_app_folders());
        report("debug_loads", std::to_string(standin_call_count(debug_path, "rt_shim_load")));
        return 0;
    });
    fs::remove_all(root);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(reported(run, "runtime_dir"), root + "/netcore3.1");
    EXPECT_EQ(reported(run, "debug_flavour"), "1");
    EXPECT_EQ(reported(run, "release_loaded"), "no");
    EXPECT_EQ(reported(run, "debug_loads"), "1");
    // The assembly folders have no debug sub-folders: only the runtime folder is left.
    EXPECT_EQ(reported(run, "app_folders"), root + "/netcore3.1");
}

// A library another module already loaded is adopted as it is: the host neither loads the runtime
// nor creates a domain, and never shuts it down, whether or not a domain already exists.
TEST(HostStart, LibraryAlreadyInTheProcessIsAdoptedAndLeftRunning) {
    for (const bool sibling_created_domain : {true, false}) {
        const ChildRun run = run_in_child(standin_env(), [&] {
            // A sibling module loaded the same library, and possibly started its runtime.
            const std::string path = runtime_folder() + "/" + kLibraryName;
            // Opened with RTLD_GLOBAL before the host starts, so the host's lookup finds it in the
            // process and traces "Using existed module...".
            void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
            if (sibling_created_domain) {
                auto load = reinterpret_cast<int (*)(const char*)>(dlsym(library, "rt_shim_load"));
                auto init = reinterpret_cast<HostEnvironment::InitializeFn>(
                    dlsym(library, "rt_shim_initialize"));
                const std::string runtime = runtime_folder() + "/libcoreclr.so";
                const std::string apps = assembly_folder();
                const char* keys[] = {"APP_PATHS"};
                const char* values[] = {apps.c_str()};
                load(runtime.c_str());
                // The sibling's single load and initialize are the only shim calls the assertions
                // below allow; the domain it creates is named SiblingDomain.
                init("sibling", "SiblingDomain", 1, keys, values);
            }
            HostEnvironment* host = start();
            report("domain_ready", host->is_domain_ready() ? "yes" : "no");
            report("first_load", host->is_first_load() ? "yes" : "no");
            void* fn = nullptr;
            // Status 0 when a domain exists; without one the delegate cannot be created and a
            // fixed nonzero status comes back.
            report("delegate", std::to_string(host->try_create_delegate(
                                   "WrpInterop.Vextra.Diagram", "Vextra.BindKit.Interop.ObjectHost",
                                   "Dispose", &fn)));
            report_standin(path);
            return 0;
        });
        const std::string rt = runtime_folder();
        SCOPED_TRACE(sibling_created_domain ? "sibling domain" : "no domain");
        EXPECT_EQ(run.exit_code, 0) << run.err;
        // The trace stops at "host ready": no libcoreclr.so load, no domain creation and no
        // shutdown lines, because the adopted library is left running.
        EXPECT_EQ(trace_lines(run.out),
                  (std::vector<std::string>{
                      "CLR host tracing enabled", "Initializing .NET Core host...",
                      "NETCORE_DIR: '" + rt + "'",
                      "PRODUCT_ASSEMBLY_DIR: '" + assembly_folder() + ":" + rt + "'",
                      "Loading: '" + rt + "/" + kLibraryName + "'", "Try get module...",
                      "Using existed module...", "wrap dll loaded", ".NET Core host ready."}));
        EXPECT_EQ(reported(run, "domain_ready"), sibling_created_domain ? "yes" : "no");
        // Adopting a loaded library never counts as a first load, in either case.
        EXPECT_EQ(reported(run, "first_load"), "no");
        EXPECT_EQ(reported(run, "delegate"), sibling_created_domain ? "0" : "-2147418113");
        EXPECT_EQ(reported(run, "rt_shim_load"), sibling_created_domain ? "1" : "0");
        EXPECT_EQ(reported(run, "rt_shim_initialize"), sibling_created_domain ? "1" : "0");
        EXPECT_EQ(reported(run, "domain_name"), sibling_created_domain ? "SiblingDomain" : "");
    }
}

// A start that fails after the library was loaded must not leave a host that later callers
// would call through: the first failure is reported again and nothing is retried.
TEST(HostStart, FailedStartIsReportedAgainAndNeverHalfStarted) {
    // Holds the library but not libcoreclr.so, so the runtime load fails after the library itself
    // was loaded.
    const std::string no_runtime_file = make_temp_folder();
    fs::create_directories(no_runtime_file + "/netcore3.1");
    fs::copy_file(runtime_folder() + "/" + kLibraryName,
                  no_runtime_file + "/netcore3.1/" + kLibraryName);
    struct Case {
        std::string name;
        std::map<std::string, std::string> env;
        std::string what;
        int code;  // HostException code, or -1 for another exception
    };
    const std::string load_failed = "Failed to initialize the embedding library";
    // The initialize status prints as hex of its 32-bit pattern, so -1 appears as 0xffffffff while
    // the code stays -1; the symbol cases load library variants that lack one entry.
    const Case cases[] = {
        {"initialize 5", {{"VEXTRA_STANDIN_INITIALIZE_STATUS", "5"}},
         "coreclr_initialize failed - status:0x5", 5},
        {"initialize -1", {{"VEXTRA_STANDIN_INITIALIZE_STATUS", "-1"}},
         "coreclr_initialize failed - status:0xffffffff", -1},
        {"rt_shim_load fails", {{"VEXTRA_STANDIN_LOAD_FAILS", "1"}}, load_failed, -2},
        {"no libcoreclr.so", {{"NETCORE_WRAPPER_NETCORE_DIR_vextra", no_runtime_file}}, load_failed, -2},
        {"no rt_shim_load",
         {{"NETCORE_WRAPPER_NETCORE_DIR_vextra", standin_path("variants/without_rt_shim_load")}},
         "No such symbol: rt_shim_load", -2},
        {"no rt_shim_is_domain_initialized",
         {{"NETCORE_WRAPPER_NETCORE_DIR_vextra",
           standin_path("variants/without_rt_shim_is_domain_initialized")}},
         "No such symbol: rt_shim_is_domain_initialized", -2},
    };
    for (const auto& c : cases) {
        auto env = standin_env();
        // Case variables override the defaults from standin_env, so every case keeps the assembly
        // root and tracing.
        for (const auto& [name, value] : c.env) env[name] = value;
        const ChildRun run = run_in_child(env, [] {
            // Two starts in one process: the second must give the first's error again rather than
            // retry.
            for (const char* attempt : {"first", "second"}) {
                try {
                    start();
                    report(attempt, "started");
                } catch (const HostException& e) {
                    report(attempt, e.what());
                    // error_code() is unsigned; the int cast turns 0xffffffff back into -1 to
                    // match the case code.
                    report(std::string(attempt) + "_code", std::to_string(int(e.error_code())));
                } catch (const std::exception& e) {
                    report(attempt, e.what());
                }
            }
            // A later caller asking only for the started host must get the same error, not a
            // half-started host.
            try {
                started_host();
                report("later_caller", "got a host");
            } catch (const std::exception& e) {
                report("later_caller", e.what());
            }
            return 0;
        });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(reported(run, "first"), c.what);
        EXPECT_EQ(reported(run, "second"), c.what);
        EXPECT_EQ(reported(run, "later_caller"), c.what);
        // Cases marked -2 skip the code checks; only their texts are compared.
        if (c.code != -2) {
            EXPECT_EQ(reported(run, "first_code"), std::to_string(c.code));
            EXPECT_EQ(reported(run, "second_code"), std::to_string(c.code));
        }
        const auto lines = trace_lines(run.out);
        // One initializing line over both starts and the later caller shows the failure is kept,
        // not retried; no shutdown line shows nothing half-started is shut down at exit.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Initializing .NET Core host..."), 1)
            << "a failed start is not retried";
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Shutdowning .NET Core host..."), 0);
    }
    fs::remove_all(no_runtime_file);
}
