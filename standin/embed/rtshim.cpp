// Stand-in embedding library: the five rt_shim_* entry points over our own interop assembly
// (a shared library named <assembly>.dll found through APP_PATHS), fault injection read from
// the environment when the library loads, and a record of the calls it received.
//
// Built several times: the release library, its debug twin (VEXTRA_STANDIN_DEBUG_FLAVOUR) and
// variants that leave out one entry point (VEXTRA_STANDIN_OMIT_<ENTRY POINT>).
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "standin/embed/statuses.h"

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using standin::kStatusOk;

struct Withheld {
    std::string type;
    std::string member;  // empty: the whole class
    int status;
};

struct State {
    std::mutex mutex;
    // Faults, from the environment.
    std::vector<Withheld> withheld;
    int initialize_status = 0;  // 0: none injected
    bool load_fails = false;
    // Runtime and domain.
    void* runtime = nullptr;
    bool domain = false;
    std::vector<std::string> app_paths;
    std::map<std::string, void*> assemblies;
    // Record of calls.
    std::map<std::string, int> calls;
    std::string load_path;
    std::string exe_path;
    std::string domain_name;
    std::vector<std::string> property_keys;
    std::vector<std::string> property_values;
};

// Never destroyed: the host's own singleton is made before the first call here and shuts the
// domain down from its destructor at exit, after a static State would already be gone.
State& state() {
    static State* s = new State;
    return *s;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

int parse_status(const std::string& text) {
    return static_cast<int>(static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 0)));
}

// VEXTRA_STANDIN_WITHHOLD="Type::Member=status;Type=status": the status is optional (0 or none:
// member / class not found).
void read_withheld(const char* spec) {
    for (const auto& entry : split(spec, ';')) {
        if (entry.empty()) continue;
        const auto equals = entry.find('=');
        const std::string name = entry.substr(0, equals);
        Withheld withheld;
        const auto colons = name.find("::");
        withheld.type = name.substr(0, colons);
        withheld.member = colons == std::string::npos ? std::string() : name.substr(colons + 2);
        withheld.status = equals != std::string::npos ? parse_status(entry.substr(equals + 1)) : 0;
        // A withheld member never binds: 0 would tell the host that *out holds a pointer.
        if (withheld.status == kStatusOk)
            withheld.status = withheld.member.empty() ? standin::kStatusClassNotFound
                                                      : standin::kStatusMemberNotFound;
        state().withheld.push_back(withheld);
    }
}

__attribute__((constructor)) void read_faults() {
    State& s = state();
    if (const char* spec = std::getenv("VEXTRA_STANDIN_WITHHOLD")) read_withheld(spec);
    if (const char* status = std::getenv("VEXTRA_STANDIN_INITIALIZE_STATUS"); status && *status)
        s.initialize_status = parse_status(status);
    if (const char* fails = std::getenv("VEXTRA_STANDIN_LOAD_FAILS"); fails && *fails && *fails != '0')
        s.load_fails = true;
}

void count_call(State& s, const char* entry_point) { ++s.calls[entry_point]; }

const int* withheld_status(const State& s, const char* type, const char* member) {
    for (const auto& w : s.withheld)
        if (w.type == type && (w.member.empty() || w.member == member)) return &w.status;
    return nullptr;
}

// The assembly's library, loaded on first use from the first APP_PATHS folder that has it.
int open_assembly(State& s, const std::string& name, void** resolve) {
    auto found = s.assemblies.find(name);
    if (found == s.assemblies.end()) {
        void* handle = nullptr;
        for (const auto& folder : s.app_paths) {
            if (folder.empty()) continue;
            handle = dlopen((folder + "/" + name + ".dll").c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle != nullptr) break;
        }
        if (handle == nullptr) return standin::kStatusAssemblyNotFound;
        found = s.assemblies.emplace(name, handle).first;
    }
    *resolve = dlsym(found->second, "vextra_standin_resolve");
    return *resolve != nullptr ? kStatusOk : standin::kStatusBadAssembly;
}

}  // namespace

#ifndef VEXTRA_STANDIN_OMIT_RT_SHIM_LOAD
// Non-zero when the runtime file at `path` is loaded.
STANDIN_EXPORT int rt_shim_load(const char* path) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    count_call(s, "rt_shim_load");
    s.load_path = path != nullptr ? path : "";
    if (s.load_fails || path == nullptr) return 0;
    void* runtime = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (runtime == nullptr || dlsym(runtime, "vextra_standin_runtime_ready") == nullptr) return 0;
    s.runtime = runtime;
    return 1;
}
#endif

#ifndef VEXTRA_STANDIN_OMIT_RT_SHIM_INITIALIZE
STANDIN_EXPORT int rt_shim_initialize(const char* exe_path, const char* domain_name, int count,
                                      const char* const* keys, const char* const* values) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    count_call(s, "rt_shim_initialize");
    s.exe_path = exe_path != nullptr ? exe_path : "";
    s.domain_name = domain_name != nullptr ? domain_name : "";
    s.property_keys.clear();
    s.property_values.clear();
    for (int i = 0; i < count; ++i) {
        s.property_keys.push_back(keys[i] != nullptr ? keys[i] : "");
        s.property_values.push_back(values[i] != nullptr ? values[i] : "");
    }
    // An injected 0 is an ordinary start: 0 promises a domain that resolves members.
    if (s.initialize_status != kStatusOk) return s.initialize_status;
    if (s.runtime == nullptr) return standin::kStatusFailed;
    if (s.domain) return standin::kStatusAlreadyInitialized;
    for (size_t i = 0; i < s.property_keys.size(); ++i)
        if (s.property_keys[i] == "APP_PATHS") s.app_paths = split(s.property_values[i], ':');
    s.domain = true;
    return kStatusOk;
}
#endif

#ifndef VEXTRA_STANDIN_OMIT_RT_SHIM_CREATE_DELEGATE
STANDIN_EXPORT int rt_shim_create_delegate(const char* assembly, const char* type,
                                           const char* member, void** out) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    count_call(s, "rt_shim_create_delegate");
    if (!s.domain) return standin::kStatusNotInitialized;
    if (assembly == nullptr || type == nullptr || member == nullptr || out == nullptr)
        return standin::kStatusInvalidArgument;
    if (const int* status = withheld_status(s, type, member)) return *status;
    void* resolve = nullptr;
    if (const int status = open_assembly(s, assembly, &resolve); status != kStatusOk) return status;
    return reinterpret_cast<int (*)(const char*, const char*, void**)>(resolve)(type, member, out);
}
#endif

#ifndef VEXTRA_STANDIN_OMIT_RT_SHIM_SHUTDOWN
STANDIN_EXPORT int rt_shim_shutdown() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    count_call(s, "rt_shim_shutdown");
    s.domain = false;
    return kStatusOk;
}
#endif

#ifndef VEXTRA_STANDIN_OMIT_RT_SHIM_IS_DOMAIN_INITIALIZED
STANDIN_EXPORT int rt_shim_is_domain_initialized() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    count_call(s, "rt_shim_is_domain_initialized");
    return s.domain ? 1 : 0;
}
#endif

// ---- Test API: what the library was asked. Strings stay valid until the next call. ----

STANDIN_EXPORT int vextra_standin_call_count(const char* entry_point) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const auto found = s.calls.find(entry_point != nullptr ? entry_point : "");
    return found == s.calls.end() ? 0 : found->second;
}

STANDIN_EXPORT int vextra_standin_is_debug_flavour() {
#ifdef VEXTRA_STANDIN_DEBUG_FLAVOUR
    return 1;
#else
    return 0;
#endif
}

STANDIN_EXPORT const char* vextra_standin_load_path() { return state().load_path.c_str(); }
STANDIN_EXPORT const char* vextra_standin_initialize_exe_path() { return state().exe_path.c_str(); }
STANDIN_EXPORT const char* vextra_standin_initialize_domain_name() {
    return state().domain_name.c_str();
}
STANDIN_EXPORT int vextra_standin_initialize_property_count() {
    return static_cast<int>(state().property_keys.size());
}
STANDIN_EXPORT const char* vextra_standin_initialize_property_key(int index) {
    const auto& keys = state().property_keys;
    return index >= 0 && static_cast<size_t>(index) < keys.size() ? keys[index].c_str() : nullptr;
}
STANDIN_EXPORT const char* vextra_standin_initialize_property_value(int index) {
    const auto& values = state().property_values;
    return index >= 0 && static_cast<size_t>(index) < values.size() ? values[index].c_str() : nullptr;
}
