// Exchange services of the interop assembly: type names, freeing and boxing of handles, and the
// registration of every native callback.
#pragma once

#include <string>

struct VariantArg;
class HostEnvironment;

class ExchangeHost {
public:
    static constexpr const char* kTypeName = "Vextra.BindKit.Interop.ExchangeHost";

    using GetTypeNameFn = std::u16string* (*)(void* handle);
    using SetCallbackFn = void (*)(void* callback);
    using SetCallbackTablesFn = void (*)(void*** tables);
    using FreePendingArgsFn = void (*)(VariantArg* args, int count);
    using FreeHandleFn = void (*)(void* handle);
    using InitServicesFn = void (*)();
    using BoxStcTargetFn = void* (*)(void* struct_handle);

    static ExchangeHost* get_instance();

    // Binds the fourteen members in order, stopping at the first that fails.
    bool initialize(const char* assembly_name);
    const char* get_assembly_name() const { return assembly; }
    // The binding-failure text; empty while nothing failed.
    const std::string& error_msg() const { return error_text; }
    // Older name of error_msg(), still read by the start-up code.
    const std::string& get_error_msg() const { return error_text; }

    // The managed type's full name (the caller deletes it), or null.
    std::u16string* get_type_name(void* handle) const { return get_type_name_fn(handle); }
    void set_exception_callback(void* callback) const { set_exception_callback_fn(callback); }
    void set_catch_and_clear_error_callback(void* callback) const {
        set_catch_and_clear_error_callback_fn(callback);
    }
    void set_u16_bytes_builder_callback(void* callback) const {
        set_u16_bytes_builder_callback_fn(callback);
    }
    void set_py_str_builder_callback(void* callback) const { set_py_str_builder_callback_fn(callback); }
    void set_py_unraisable_str_builder(void* callback) const {
        set_py_unraisable_str_builder_fn(callback);
    }
    void set_py_bytes_builder_callback(void* callback) const {
        set_py_bytes_builder_callback_fn(callback);
    }
    void set_py_static_callbacks(void*** tables) const { set_py_static_callbacks_fn(tables); }
    void set_py_generic_callbacks(void*** tables) const { set_py_generic_callbacks_fn(tables); }
    void free_pending_args(VariantArg* args, int count) const { free_pending_args_fn(args, count); }
    void free_instance(void* handle) const { free_instance_fn(handle); }
    void free_struct(void* handle) const { free_struct_fn(handle); }
    void init_services() const { init_services_fn(); }
    void* box_stc_target(void* struct_handle) const { return box_stc_target_fn(struct_handle); }

    // Slots in field order, for tests of the binding order.
    static constexpr int kSlotCount = 14;
    void* slot(int index) const;

private:
    ExchangeHost() = default;
    bool set_method_ptr(const HostEnvironment& host, const char* member, void** slot);

    GetTypeNameFn get_type_name_fn = nullptr;
    SetCallbackFn set_exception_callback_fn = nullptr;
    SetCallbackFn set_catch_and_clear_error_callback_fn = nullptr;
    SetCallbackFn set_u16_bytes_builder_callback_fn = nullptr;
    SetCallbackFn set_py_str_builder_callback_fn = nullptr;
    SetCallbackFn set_py_unraisable_str_builder_fn = nullptr;
    SetCallbackFn set_py_bytes_builder_callback_fn = nullptr;
    SetCallbackTablesFn set_py_static_callbacks_fn = nullptr;
    SetCallbackTablesFn set_py_generic_callbacks_fn = nullptr;
    FreePendingArgsFn free_pending_args_fn = nullptr;
    FreeHandleFn free_instance_fn = nullptr;
    FreeHandleFn free_struct_fn = nullptr;
    InitServicesFn init_services_fn = nullptr;
    BoxStcTargetFn box_stc_target_fn = nullptr;
    const char* assembly = nullptr;
    std::string error_text;
};
