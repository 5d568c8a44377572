/*
 * Binds the object services of the interop assembly's ObjectHost type (string form, hash,
 * equality, disposal) to native pointers once, inside a function-local static, and exposes them by
 * name and by slot index. The constructor fetches the host singleton with null arguments, so the
 * host must already have been started. It then binds each member in turn against the exchange
 * services' assembly.
 */
#include "host/object_host.h"

#include "host/binding.h"
#include "host/exchange_host.h"
#include "host/host_environment.h"

ObjectHost* ObjectHost::get_instance() {
    static ObjectHost objects;
    return &objects;
}

ObjectHost::ObjectHost() : assembly(ExchangeHost::get_instance()->get_assembly_name()) {
    const HostEnvironment& host =
        *HostEnvironment::instance(nullptr, false, nullptr, nullptr, nullptr, nullptr);
    // The && chain stops at the first member that fails, so that pointer and every later one stay
    // null while not_valid is already set.
    set_method_ptr(host, "ToStringOfObj", method_slot(to_string_of_obj_fn)) &&
        set_method_ptr(host, "ToStringOfStc", method_slot(to_string_of_stc_fn)) &&
        set_method_ptr(host, "GetHashOfObj", method_slot(get_hash_of_obj_fn)) &&
        set_method_ptr(host, "GetHashOfStc", method_slot(get_hash_of_stc_fn)) &&
        set_method_ptr(host, "IsEqualsOfObj", method_slot(is_equals_of_obj_fn)) &&
        set_method_ptr(host, "IsEqualsOfStc", method_slot(is_equals_of_stc_fn)) &&
        set_method_ptr(host, "Dispose", method_slot(dispose_fn));
}

bool ObjectHost::set_method_ptr(const HostEnvironment& host, const char* member, void** slot) {
    // error_text is passed in for each member; only a failed binding marks the whole object as not
    // valid.
    if (bind_method_ptr(&host, assembly, kTypeName, member, slot, error_text)) return true;
    not_valid = true;
    return false;
}

void* ObjectHost::slot(int index) const {
    void* const slots[kSlotCount] = {
        reinterpret_cast<void*>(to_string_of_obj_fn), reinterpret_cast<void*>(to_string_of_stc_fn),
        reinterpret_cast<void*>(get_hash_of_obj_fn),  reinterpret_cast<void*>(get_hash_of_stc_fn),
        reinterpret_cast<void*>(is_equals_of_obj_fn), reinterpret_cast<void*>(is_equals_of_stc_fn),
        reinterpret_cast<void*>(dispose_fn),
    };
    // Index order is the member order, 0 for the object string form through 6 for dispose; a
    // negative or too large index gives null instead of reading past the array.
    return index >= 0 && index < kSlotCount ? slots[index] : nullptr;
}
