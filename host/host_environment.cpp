/*
 * Starts the runtime shim once per process and hands out the single HostEnvironment. instance runs
 * initialize, which picks the runtime and assembly folders, loads the shim and binds its four
 * entry points, then creates the default app domain when this process loaded the shim, or reads
 * the shim's domain state when it found the shim already loaded. A failed start is stored and
 * rethrown by every later call, and the destructor shuts the domain down only for a shim this
 * owner loaded.
 */
#include "host/host_environment.h"

#include <stdexcept>

#include "host/exceptions.h"
#include "host/pal.h"
#include "host/trace.h"

const char* VextraDomainName = "VextraCLRHostDomain";
const char* HostNotReady = "CLR Host is not ready";

namespace {
const char* const kReleaseLibraryName = "libvextra.embed.rtshim.so";
const char* const kDebugLibraryName = "libvextra.embed.rtshim.debug.so";
}  // namespace

HostEnvironment* HostEnvironment::instance(const char* version, bool debug, const char* product,
                                           const char* module, const char* runtime_dir_override,
                                           const char* assembly_dir_override) {
    static HostEnvironment host;
    // Arguments matter only to the first successful start; later callers get the same host
    // whatever they pass.
    if (host.started) return &host;
    // A failed start is never retried.
    if (host.start_error) std::rethrow_exception(host.start_error);

    trace::initialize();
    try {
        host.initialize(version, debug, product, module, runtime_dir_override,
                        assembly_dir_override);
        if (host.library.is_first_load())
            host.create_default_app_domain();
        else
            host.domain_ready = host.is_domain_initialized_fn() != 0;
        host.started = true;
    } catch (...) {
        // A half-started host must offer nothing to call through, nor shut anything down.
        host.start_error = std::current_exception();
        host.initialize_fn = nullptr;
        host.create_delegate_fn = nullptr;
        host.shutdown_fn = nullptr;
        host.is_domain_initialized_fn = nullptr;
        host.domain_ready = false;
        throw;
    }
    return &host;
}

int HostEnvironment::try_create_delegate(const char* assembly, const char* type,
                                         const char* member, void** out) const {
    // Before a start, or after a failed one cleared the pointer, the not-started status is
    // returned without calling through.
    if (create_delegate_fn == nullptr) return kNotStartedStatus;
    return create_delegate_fn(assembly, type, member, out);
}

std::string HostEnvironment::get_librt_shim_name() const {
    return debug ? kDebugLibraryName : kReleaseLibraryName;
}

void HostEnvironment::complete_app_folders(std::vector<std::string>& folders,
                                           const std::string& runtime_dir) {
    // For example {"/a"} with "/b" becomes {"/a", "/b"}, while "/a" leaves the list unchanged.
    for (const auto& folder : folders)
        if (folder == runtime_dir) return;
    folders.push_back(runtime_dir);
}

void* HostEnvironment::bind_symbol(const char* name) const {
    if (library.get_handle() == nullptr) throw std::logic_error("Library was not opened!");
    void* symbol = pal::get_symbol(library.get_handle(), name);
    if (symbol == nullptr) throw std::runtime_error(std::string("No such symbol: ") + name);
    return symbol;
}

// The version and module arguments are unnamed and have no effect.
void HostEnvironment::initialize(const char*, bool debug_switch, const char* product,
                                 const char*, const char* runtime_dir_override,
                                 const char* assembly_dir_override) {
    trace::info("Initializing .NET Core host...");
    exe_path = pal::get_entry_point_exe();
    debug = debug_switch;
    const std::string library_name = get_librt_shim_name();
    const std::string exe_dir = pal::path_get_directory(exe_path);
    const std::string product_word = product != nullptr ? product : "";

    std::string value;
    // A null product leaves an empty suffix, so the bare NETCORE_WRAPPER_NETCORE_DIR_ name is
    // read; a folder that cannot be resolved falls back to the executable's.
    if (runtime_dir_override != nullptr) {
        runtime_dir = runtime_dir_override;
    } else if (pal::getenv(("NETCORE_WRAPPER_NETCORE_DIR_" + product_word).c_str(), value)) {
        // The folder is chosen by the release library even under the debug switch.
        if (!pal::get_major_netcore_path(value, kReleaseLibraryName, runtime_dir))
            runtime_dir = exe_dir;
    } else {
        runtime_dir = exe_dir;
    }
    trace::info("NETCORE_DIR: '%s'", runtime_dir.c_str());

    std::vector<std::string> folders;
    if (assembly_dir_override != nullptr)
        folders.push_back(assembly_dir_override);
    else if (pal::getenv(("NETCORE_WRAPPER_ASSEMBLY_DIR_" + product_word).c_str(), value))
        pal::get_app_folders(value, debug, folders);
    else
        folders.push_back(exe_dir);
    complete_app_folders(folders, runtime_dir);
    // Folders are joined with ':' and later passed as the domain's path properties.
    app_folders = pal::join(folders, ':', false);
    trace::info("PRODUCT_ASSEMBLY_DIR: '%s'", app_folders.c_str());

    const std::string library_path = pal::build_path(runtime_dir, library_name);
    trace::verbose("Loading: '%s'", library_path.c_str());
    library = DynamicLibrary::load(library_path, library_name);
    trace::info("wrap dll loaded");
    library.set_can_free(false);  // the embedding library is never unloaded

    // Each missing symbol throws, so either all four pointers are set or the start fails and
    // instance clears them.
    initialize_fn = reinterpret_cast<InitializeFn>(bind_symbol("rt_shim_initialize"));
    create_delegate_fn = reinterpret_cast<CreateDelegateFn>(bind_symbol("rt_shim_create_delegate"));
    shutdown_fn = reinterpret_cast<ShutdownFn>(bind_symbol("rt_shim_shutdown"));
    is_domain_initialized_fn =
        reinterpret_cast<IsDomainInitializedFn>(bind_symbol("rt_shim_is_domain_initialized"));

    // Only a fresh load of the shim loads libcoreclr.so from the runtime folder; an adopted shim
    // skips this.
    if (library.is_first_load()) {
        const auto load_fn = reinterpret_cast<LoadFn>(bind_symbol("rt_shim_load"));
        const std::string runtime_path = pal::build_path(runtime_dir, "libcoreclr.so");
        trace::verbose("Loading2: '%s'", runtime_path.c_str());
        if (load_fn(runtime_path.c_str()) == 0)
            throw std::runtime_error("Failed to initialize the embedding library");
    }
    trace::info(".NET Core host ready.");
}

bool HostEnvironment::create_default_app_domain() {
    // Returns false, doing nothing, when the domain exists; true only when this call created it.
    if (domain_ready) return false;
    trace::info("Creating default AppDomain...");
    trace::verbose("APP_PATH: '%hs'", app_folders.c_str());
    trace::verbose("APP_NI_PATHS: '%hs'", app_folders.c_str());
    trace::verbose("NATIVE_DLL_SEARCH_DIRECTORIES: '%hs'", app_folders.c_str());

    const char* const keys[] = {"TRUSTED_PLATFORM_ASSEMBLIES", "APP_PATHS", "APP_NI_PATHS",
                                "NATIVE_DLL_SEARCH_DIRECTORIES", "AppDomainCompatSwitch"};
    // Values pair with keys by index, matching the count 5 passed below; the three path keys all
    // get the joined folder list.
    const char* const values[] = {"", app_folders.c_str(), app_folders.c_str(),
                                  app_folders.c_str(), "UseLatestBehaviorWhenTFMNotSpecified"};
    const int status = initialize_fn(exe_path.c_str(), VextraDomainName, 5, keys, values);
    // A non-zero status throws HostException with the status as its code, and domain_ready stays
    // false.
    if (status != 0)
        throw HostException(static_cast<uint32_t>(status),
                            pal::to_error_string_with_status_code(
                                "coreclr_initialize failed - status:", status, ""));
    domain_ready = true;
    trace::info("Default AppDomain ready.");
    return true;
}

int HostEnvironment::try_shutdown_default_app_domain() {
    // Returns -1 when nothing was started or no domain is ready; 0 only when this owner's own load
    // is shut down.
    if (shutdown_fn == nullptr || !domain_ready) return -1;
    if (library.get_handle() != nullptr && library.is_first_load()) {
        trace::info("Shutdowning .NET Core host...");
        const int status = shutdown_fn();
        trace::info(".NET Core host is down: %d", status);
        domain_ready = false;
        return 0;
    }
    // An adopted shim is not shut down, yet the domain is marked not ready so later calls return
    // -1.
    domain_ready = false;
    return -1;
}

// After a failed start the shutdown pointer is null, so this does nothing.
HostEnvironment::~HostEnvironment() { try_shutdown_default_app_domain(); }
