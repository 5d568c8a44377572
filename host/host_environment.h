// The one process-wide host of the managed runtime: finds the runtime and assembly folders,
// loads the embedding library, starts (or adopts) the runtime and binds managed static members
// to native function pointers by name.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "host/dynamic_library.h"

// Name of the default application domain.
extern const char* VextraDomainName;
// Exported for the platform; nothing in the module reads it.
extern const char* HostNotReady;

class HostEnvironment {
public:
    using InitializeFn = int (*)(const char* exe_path, const char* domain_name, int property_count,
                                 const char* const* keys, const char* const* values);
    using CreateDelegateFn = int (*)(const char* assembly, const char* type, const char* member,
                                     void** out);
    using ShutdownFn = int (*)();
    using IsDomainInitializedFn = int (*)();
    using LoadFn = int (*)(const char* runtime_path);

    // Status of `try_create_delegate` while the host is not started.
    static constexpr int kNotStartedStatus = static_cast<int>(0x8000FFFFu);

    // The singleton. The first call starts the host with the real arguments (product "vextra");
    // later callers pass nulls and false. A start that failed is reported again, by the same
    // exception, on every later call: the embedding library is never unloaded, so a second
    // start would only adopt a half-started runtime.
    static HostEnvironment* instance(const char* version, bool debug, const char* product,
                                     const char* module, const char* runtime_dir_override,
                                     const char* assembly_dir_override);

    // A native pointer to the managed static member in *out; 0 on success, else the runtime's
    // status.
    int try_create_delegate(const char* assembly, const char* type, const char* member,
                            void** out) const;

    std::string get_librt_shim_name() const;

    // Appends the runtime folder unless the same string is already in the list.
    static void complete_app_folders(std::vector<std::string>& folders,
                                     const std::string& runtime_dir);

    const std::string& get_exe_path() const { return exe_path; }
    const std::string& get_runtime_dir() const { return runtime_dir; }
    const std::string& get_app_folders() const { return app_folders; }
    bool is_domain_ready() const { return domain_ready; }
    bool is_debug() const { return debug; }
    bool is_started() const { return started; }
    bool is_first_load() const { return library.is_first_load(); }

    HostEnvironment(const HostEnvironment&) = delete;
    HostEnvironment& operator=(const HostEnvironment&) = delete;

private:
    HostEnvironment() = default;
    ~HostEnvironment();

    void initialize(const char* version, bool debug, const char* product, const char* module,
                    const char* runtime_dir_override, const char* assembly_dir_override);
    bool create_default_app_domain();
    int try_shutdown_default_app_domain();
    void* bind_symbol(const char* name) const;

    std::string exe_path;
    std::string runtime_dir;
    std::string app_folders;
    DynamicLibrary library;
    InitializeFn initialize_fn = nullptr;
    CreateDelegateFn create_delegate_fn = nullptr;
    ShutdownFn shutdown_fn = nullptr;
    IsDomainInitializedFn is_domain_initialized_fn = nullptr;
    bool domain_ready = false;
    bool debug = false;
    bool started = false;             // the start ran to its end
    std::exception_ptr start_error;   // why the first start failed
};
