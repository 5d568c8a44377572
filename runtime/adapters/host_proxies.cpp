/*
 * Binds each adapter proxy to its managed class once, on first use, and records whether binding
 * failed. Every get_instance builds a function-local static proxy and hands its slot fields to
 * bind_adapter_class. That function resolves each listed member through the host environment and
 * the exchange host's assembly name. A member that fails stops binding and marks the proxy not
 * valid. The proxy is returned whether or not it is valid. The converter rules check is_not_valid
 * and raise error_msg as a TypeError before they call any member.
 */
#include "runtime/adapters/host_proxies.h"

#include "host/binding.h"
#include "host/exchange_host.h"
#include "host/host_environment.h"

namespace adapters {

// Binds members in list order. The first failure sets not_valid and returns, so later slots stay
// unbound and error_msg keeps the text from that bind_method_ptr call. not_valid is only ever set
// to true here, so a successful bind leaves whatever value the proxy was built with. error_msg is
// cleared first so a successful bind leaves it empty.
void bind_adapter_class(const char* managed_class, std::initializer_list<BindEntry> members,
                        const char*& assembly, bool& not_valid, std::string& error_msg) {
    error_msg.clear();
    // The assembly name is stored before any member is bound, so the proxy keeps it even when
    // binding fails.
    assembly = ExchangeHost::get_instance()->get_assembly_name();
    // One environment lookup is shared by all members of the class.
    const HostEnvironment* host = HostEnvironment::instance(nullptr, false, nullptr, nullptr, nullptr, nullptr);
    for (const BindEntry& entry : members) {
        if (!bind_method_ptr(host, assembly, managed_class, entry.member, entry.slot, error_msg)) {
            not_valid = true;
            return;
        }
    }
}

}  // namespace adapters

using adapters::bind;

// The lambda initialises a static, so it runs exactly once per proxy type. Concurrent first calls
// wait for it under C++ static-initialisation rules. Every later call returns the cached pointer,
// and a failed bind is never retried. The value lives in an inner static so the pointer stays
// valid for the whole process.
#define VEXTRA_PROXY_INSTANCE(Name, cls, ...)                                           \
    Name* Name::get_instance() {                                                        \
        static Name* proxy = [] {                                                       \
            static Name value;                                                          \
            adapters::bind_adapter_class(cls, {__VA_ARGS__}, value.assembly,            \
                                         value.not_valid, value.error_message);         \
            return &value;                                                              \
        }();                                                                            \
        return proxy;                                                                   \
    }

// The binding lists below name the member fields of the proxy being built.
#define B(member, field) bind(member, value.field)

// Each list binds managed members into the named proxy fields in the order shown. If any one
// fails, the whole proxy is not valid, including IsAssignableTo, which the converters need for
// host-marked objects. The disposable proxy binds only that check.
VEXTRA_PROXY_INSTANCE(PyHost_ph_Disposable, "Vextra.BindKit.Interop.SiApiDisposable",
                      B("IsAssignableTo", is_assignable_to))

VEXTRA_PROXY_INSTANCE(PyHost_ph_Iterable, "Vextra.BindKit.Interop.SiApiEnumerable",
                      B("GetEnumerator", get_enumerator),
                      B("CreateInstanceFromPyIterable", create_instance_from_py_iterable),
                      B("IsAssignableTo", is_assignable_to))

VEXTRA_PROXY_INSTANCE(PyHost_ph_Iter, "Vextra.BindKit.Interop.SiApiEnumerator",
                      B("MoveNext", move_next), B("IsAssignableTo", is_assignable_to))

VEXTRA_PROXY_INSTANCE(PyHost_ph_ICol, "Vextra.BindKit.Interop.SiApiCntCollection",
                      B("SqLength", sq_length), B("SqContains", sq_contains), B("CountOf", count_of),
                      B("CreateInstanceFromPyList", create_instance_from_py_list),
                      B("CreateInstanceFromPyIterable", create_instance_from_py_iterable),
                      B("IsAssignableTo", is_assignable_to))

VEXTRA_PROXY_INSTANCE(PyHost_ph_IList, "Vextra.BindKit.Interop.SiApiCntList",
                      B("SqGetItem", sq_getitem), B("SqGetItemNoCheck", sq_getitem_nocheck),
                      B("SqSetItem", sq_setitem), B("SqSetItemNoCheck", sq_setitem_nocheck),
                      B("Add", add), B("Insert", insert), B("Remove", remove), B("RemoveAt", remove_at),
                      B("Pop", pop), B("Clear", clear), B("SqInplaceConcat", sq_inplaceconcat),
                      B("SqInplaceRepeat", sq_inplacerepeat), B("MpSetItems", mp_set_items),
                      B("MpRemoveItems", mp_remove_items), B("Reverse", reverse), B("Sort", sort),
                      B("IndexBy", index_by), B("SqContains", sq_contains), B("CountOf", count_of),
                      B("CreateInstanceFromPyList", create_instance_from_py_list),
                      B("CreateInstanceFromPySequence", create_instance_from_py_sequence),
                      B("IsAssignableTo", is_assignable_to))

VEXTRA_PROXY_INSTANCE(PyHost_ph_Array, "Vextra.BindKit.Interop.SiApiArray",
                      B("SqLength", sq_length), B("SqContains", sq_contains), B("SqGetItem", sq_item),
                      B("SqGetItemNoCheck", sq_item_nocheck), B("SqSetItem", sq_ssitem),
                      B("SqSetItemNoChek", sq_ssitem_nocheck), B("MpSetItems", mp_subscript),
                      B("Reverse", reverse), B("Sort", sort), B("IndexBy", index_by), B("CountOf", count_of),
                      B("CreateInstanceFromPyList", create_instance_from_py_list),
                      B("CreateInstanceFromPySequence", create_instance_from_py_sequence),
                      B("IsAssignableTo", is_assignable_to))

VEXTRA_PROXY_INSTANCE(PyHost_ph_ArrList, "Vextra.BindKit.Interop.SiApiArrayList",
                      B("SqLength", sq_length), B("Add", add), B("Remove", remove), B("Clear", clear),
                      B("SqContains", sq_contains), B("SqGetItem", sq_item),
                      B("SqGetItemNoCheck", sq_item_nocheck), B("SqSetItem", sq_ssitem),
                      B("SqSetItemNoChek", sq_ssitem_nocheck), B("Insert", insert), B("RemoveAt", remove_at),
                      B("Pop", pop), B("SqInplaceConcat", sq_inplace_concat),
                      B("SqInplaceRepeat", sq_inplace_repeat), B("MpSetItems", mp_subscript),
                      B("MpRemoveItems", mp_remove), B("Reverse", reverse), B("Sort", sort),
                      B("IndexBy", index_by), B("CountOf", count_of), B("EnsureCapacity", ensure_capacity),
                      B("CreateInstanceFromPyList", create_instance_from_py_list),
                      B("CreateInstanceFromPySequence", create_instance_from_py_sequence),
                      B("IsAssignableTo", is_assignable_to))

VEXTRA_PROXY_INSTANCE(PyHost_ph_ColBase, "Vextra.BindKit.Interop.SiApiCollectionBase",
                      B("CreateInstanceFromPyList", create_instance_from_py_list),
                      B("CreateInstanceFromPySequence", create_instance_from_py_sequence),
                      B("IsAssignableTo", is_assignable_to))

VEXTRA_PROXY_INSTANCE(PyHost_ph_RoColBase, "Vextra.BindKit.Interop.SiApiReadOnlyCollectionBase",
                      B("CreateInstanceFromPyList", create_instance_from_py_list),
                      B("CreateInstanceFromPySequence", create_instance_from_py_sequence),
                      B("IsAssignableTo", is_assignable_to))

VEXTRA_PROXY_INSTANCE(PyHost_ph_Stream, "Vextra.BindKit.Interop.SiApiStream",
                      B("CanRead", can_read), B("CanSeek", can_seek), B("CanWrite", can_write),
                      B("Length", length), B("Position", position), B("Close", close), B("Flush", flush),
                      B("Read", read), B("Seek", seek), B("SetLength", set_length), B("Write", write),
                      B("IsAssignableTo", is_assignable_to))
