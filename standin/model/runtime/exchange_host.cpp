// Vextra.BindKit.Interop.ExchangeHost: registration of the module's callbacks, type names,
// freeing and boxing of handles.
#include <string>

#include "standin/model/registry.h"
#include "standin/model/runtime/objects.h"

namespace standin::model {
namespace {

// The class name used both for the call log and for every member registered below.
constexpr const char* kExchangeHost = "Vextra.BindKit.Interop.ExchangeHost";

// Logs the call, resolves the handle (a null or released handle raises a managed exception and
// gives null), then converts the run-time type's full name to UTF-16. The string object itself
// comes from the module's own builder callback, so this member must not run before
// SetU16StrBuilderCallback.
std::u16string* get_type_name(void* handle) {
    if (!enter(kExchangeHost, "GetTypeName")) return nullptr;
    auto obj = deref(handle);
    if (!obj) return nullptr;
    auto build = reinterpret_cast<std::u16string* (*)(const char16_t*, int32_t)>(module_callbacks().u16_string_builder);
    std::u16string name = to_u16(obj->type->full_name);
    // The UTF-16 length is in code units and is narrowed to int32, which is the builder's length
    // type.
    return build(name.data(), static_cast<int32_t>(name.size()));
}

// Each setter only stores the pointer in the shared module callbacks; none of them checks it. The
// checking happens in InitServices.
void set_exception_callback(void* fn) { module_callbacks().exception = fn; }
void set_catch_and_clear_error_callback(void* fn) { module_callbacks().catch_and_clear_error = fn; }
void set_u16_str_builder_callback(void* fn) { module_callbacks().u16_string_builder = fn; }
void set_py_unraisable_str_builder_callback(void* fn) { module_callbacks().py_unraisable_str_builder = fn; }
void set_py_str_builder_callback(void* fn) { module_callbacks().py_str_builder = fn; }
void set_py_bytes_builder_callback(void* fn) { module_callbacks().py_bytes_builder = fn; }
void set_py_static_callbacks(void*** tables) { module_callbacks().static_tables = tables; }
void set_py_generic_callbacks(void*** tables) { module_callbacks().generic_tables = tables; }
// Accepts and ignores its arguments; nothing is released here.
void free_pending_args(void*, int) {}

void free_instance(void* handle) {
    enter(kExchangeHost, "FreeInstance");
    // A null handle is silently accepted. A handle no longer in the table raises
    // ObjectDisposedException. Freeing drops only this handle's reference, so an object shared by
    // other handles lives on.
    if (handle != nullptr && !free_handle(handle))
        raise_managed("System.ObjectDisposedException", "The handle was already released.");
}

// Every callback and every table entry must be set before the services start.
void init_services() {
    if (!enter(kExchangeHost, "InitServices")) return;
    const ModuleCallbacks& cb = module_callbacks();
    // The index reported for a missing builder is its position here: a missing py_str_builder
    // alone gives "builder callback 2". The exception callback is not in this list; it is tested
    // separately below.
    const void* singles[] = {cb.catch_and_clear_error, cb.u16_string_builder, cb.py_str_builder,
                             cb.py_unraisable_str_builder, cb.py_bytes_builder};
    std::string missing;
    // The missing.empty() condition in every loop stops the scan at the first gap, so only one gap
    // is ever reported.
    for (size_t i = 0; i < sizeof singles / sizeof singles[0] && missing.empty(); ++i)
        if (singles[i] == nullptr) missing = "builder callback " + std::to_string(i);
    if (missing.empty() && cb.static_tables == nullptr) missing = "static callback tables";
    // Every entry of every static table up to its size in kTableSizes is required, for example
    // "static table 1 entry 3".
    for (int t = 0; missing.empty() && t < kTableCount; ++t)
        for (int e = 0; missing.empty() && e < kTableSizes[t]; ++e)
            if (cb.static_tables[t] == nullptr || cb.static_tables[t][e] == nullptr)
                missing = "static table " + std::to_string(t) + " entry " + std::to_string(e);
    if (missing.empty() && cb.generic_tables == nullptr) missing = "generic callback tables";
    // A generic table only needs to be present and have a first entry.
    for (int t = 0; missing.empty() && t < kGenericTableCount; ++t)
        if (cb.generic_tables[t] == nullptr || cb.generic_tables[t][0] == nullptr)
            missing = "generic table " + std::to_string(t);
    // Without an exception callback the method returns here, whatever is missing, and leaves
    // services_started unchanged.
    if (cb.exception == nullptr) return;   // nobody to tell
    if (!missing.empty()) {
        // The message reads, for example, "InitServices: static callback tables is not set".
        raise_managed("System.InvalidOperationException", "InitServices: " + missing + " is not set");
        return;
    }
    // Reached only when every check passed and the exception callback is set.
    module_callbacks().services_started = true;
}

void* box_stc_target(void* handle) {
    if (!enter(kExchangeHost, "BoxStcTarget")) return nullptr;
    auto obj = deref(handle);
    if (!obj) return nullptr;
    // The copy takes the type, serial, text, hash and flags. The state shared pointer is copied,
    // so the box and the original share the same state data.
    auto boxed = std::make_shared<Object>(*obj);
    // ~Object decrefs held. Keeping the pointer would let both copies release the one reference
    // they share.
    boxed->held = nullptr;   // a box copies the value, not a kept Python object
    // The new handle owns the box; the original handle and its object are unaffected.
    return new_handle(boxed);
}

VEXTRA_STANDIN_MEMBER(kExchangeHost, "GetTypeName", get_type_name);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "SetExceptionCallback", set_exception_callback);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "SetCatchAndClearErrorCallback", set_catch_and_clear_error_callback);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "SetU16StrBuilderCallback", set_u16_str_builder_callback);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "SetPyUnraisableStrBuilderCallback", set_py_unraisable_str_builder_callback);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "SetPyStrBuilderCallback", set_py_str_builder_callback);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "SetPyBytesBuilderCallback", set_py_bytes_builder_callback);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "SetPyStaticCallbacks", set_py_static_callbacks);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "SetPyGenericCallbacks", set_py_generic_callbacks);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "FreePendingArgs", free_pending_args);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "FreeInstance", free_instance);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "InitServices", init_services);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "BoxStcTarget", box_stc_target);

}  // namespace
}  // namespace standin::model
