/*
 * Binds the interop assembly's static members into the typed function-pointer fields of one
 * process-wide ExchangeHost, through the started HostEnvironment. initialize records the assembly
 * name used by every bind, then binds in a fixed order and stops at the first failure, whose text
 * stays in error_text while the fields after it remain null. The inline wrappers call these fields
 * directly, so they need a successful initialize first.
 */
#include "host/exchange_host.h"

#include "host/binding.h"
#include "host/host_environment.h"

ExchangeHost* ExchangeHost::get_instance() {
    // Built on first call and shared by every caller.
    static ExchangeHost exchange;
    return &exchange;
}

bool ExchangeHost::set_method_ptr(const HostEnvironment& host, const char* member, void** slot) {
    return bind_method_ptr(&host, assembly, kTypeName, member, slot, error_text);
}

bool ExchangeHost::initialize(const char* assembly_name) {
    // Only the pointer is kept, so the caller's string must outlive later binds and
    // get_assembly_name.
    assembly = assembly_name;
    // instance returns the started host or throws, so the dereference never sees null; with no
    // start yet, this call starts it with no overrides and debug off, and a start failure leaves
    // initialize as an exception.
    const HostEnvironment& host =
        *HostEnvironment::instance(nullptr, false, nullptr, nullptr, nullptr, nullptr);
    // Binding order: the two Python string builders bind in the opposite order of their slots.
    return set_method_ptr(host, "GetTypeName", method_slot(get_type_name_fn)) &&
           set_method_ptr(host, "SetExceptionCallback", method_slot(set_exception_callback_fn)) &&
           set_method_ptr(host, "SetCatchAndClearErrorCallback",
                          method_slot(set_catch_and_clear_error_callback_fn)) &&
           set_method_ptr(host, "SetU16StrBuilderCallback",
                          method_slot(set_u16_bytes_builder_callback_fn)) &&
           set_method_ptr(host, "SetPyUnraisableStrBuilderCallback",
                          method_slot(set_py_unraisable_str_builder_fn)) &&
           set_method_ptr(host, "SetPyStrBuilderCallback",
                          method_slot(set_py_str_builder_callback_fn)) &&
           set_method_ptr(host, "SetPyBytesBuilderCallback",
                          method_slot(set_py_bytes_builder_callback_fn)) &&
           set_method_ptr(host, "SetPyStaticCallbacks", method_slot(set_py_static_callbacks_fn)) &&
           set_method_ptr(host, "SetPyGenericCallbacks", method_slot(set_py_generic_callbacks_fn)) &&
           set_method_ptr(host, "FreePendingArgs", method_slot(free_pending_args_fn)) &&
           set_method_ptr(host, "FreeInstance", method_slot(free_instance_fn)) &&
           set_method_ptr(host, "FreeInstance", method_slot(free_struct_fn)) &&
           set_method_ptr(host, "InitServices", method_slot(init_services_fn)) &&
           set_method_ptr(host, "BoxStcTarget", method_slot(box_stc_target_fn));
}

void* ExchangeHost::slot(int index) const {
    // Rebuilt from the current fields on each call, so an unbound field, or an index outside 0 to
    // 13, reads as null.
    void* const slots[kSlotCount] = {
        reinterpret_cast<void*>(get_type_name_fn),
        reinterpret_cast<void*>(set_exception_callback_fn),
        reinterpret_cast<void*>(set_catch_and_clear_error_callback_fn),
        reinterpret_cast<void*>(set_u16_bytes_builder_callback_fn),
        reinterpret_cast<void*>(set_py_str_builder_callback_fn),
        reinterpret_cast<void*>(set_py_unraisable_str_builder_fn),
        reinterpret_cast<void*>(set_py_bytes_builder_callback_fn),
        reinterpret_cast<void*>(set_py_static_callbacks_fn),
        reinterpret_cast<void*>(set_py_generic_callbacks_fn),
        reinterpret_cast<void*>(free_pending_args_fn),
        reinterpret_cast<void*>(free_instance_fn),
        reinterpret_cast<void*>(free_struct_fn),
        reinterpret_cast<void*>(init_services_fn),
        reinterpret_cast<void*>(box_stc_target_fn),
    };
    return index >= 0 && index < kSlotCount ? slots[index] : nullptr;
}
