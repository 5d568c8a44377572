#include "host/object_host.h"

#include "host/binding.h"
#include "host/exchange_host.h"
#include "host/host_environment.h"

ObjectHost* ObjectHost::get_instance() {
    static ObjectHost objects;
    return &objects;
}

ObjectHost::ObjectHost() : assembly(ExchangeHost::get_instance()->get_assembly_name()) {
    set_method_ptr("ToStringOfObj", method_slot(to_string_of_obj_fn)) &&
        set_method_ptr("ToStringOfStc", method_slot(to_string_of_stc_fn)) &&
        set_method_ptr("GetHashOfObj", method_slot(get_hash_of_obj_fn)) &&
        set_method_ptr("GetHashOfStc", method_slot(get_hash_of_stc_fn)) &&
        set_method_ptr("IsEqualsOfObj", method_slot(is_equals_of_obj_fn)) &&
        set_method_ptr("IsEqualsOfStc", method_slot(is_equals_of_stc_fn)) &&
        set_method_ptr("Dispose", method_slot(dispose_fn));
}

bool ObjectHost::set_method_ptr(const char* member, void** slot) {
    const HostEnvironment* host =
        HostEnvironment::instance(nullptr, false, nullptr, nullptr, nullptr, nullptr);
    if (bind_method_ptr(host, assembly, kTypeName, member, slot, error_msg)) return true;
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
    return index >= 0 && index < kSlotCount ? slots[index] : nullptr;
}
