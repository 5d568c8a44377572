/*
 * Binds each generic proxy to its managed class. On the first get_instance call, one static proxy
 * is built and its function fields are bound to members of
 * "Vextra.BindKit.Generic.SiApi<kind>_<id>". The proxy's assembly, not_valid and error_message are
 * passed along with them. The String and FontSourceBase arrays get the full member set plus
 * IsAssignableTo, and the Int64 array gets the full set alone. The argument-only arrays get only
 * IsAssignableTo, enumerables get GetEnumerator and enumerators get MoveNext.
 */
#include "runtime/generic/proxies.h"

#include "runtime/adapters/host_proxies.h"

using adapters::bind;

namespace {

template <typename Proxy>
void bind_members(Proxy& p, const char* cls, std::initializer_list<adapters::BindEntry> members) {
    adapters::bind_adapter_class(cls, members, p.assembly, p.not_valid, p.error_message);
}

// The full typed array class; the Int64 class has no IsAssignableTo (its arrays only come back).
template <typename Proxy>
void bind_array(Proxy& p, const char* cls, bool with_assignable) {
    // Member names must match the managed class exactly as written here.
    bind_members(p, cls,
                 {bind("SqLength", p.sq_length), bind("SqContains", p.sq_contains), bind("SqGetItem", p.sq_item),
                  bind("SqGetItemNoCheck", p.sq_item_nocheck), bind("SqSetItem", p.sq_ssitem),
                  bind("SqSetItemNoChek", p.sq_ssitem_nocheck), bind("MpSetItems", p.mp_subscript),
                  bind("Reverse", p.reverse), bind("Sort", p.sort), bind("IndexBy", p.index_by),
                  bind("CountOf", p.count_of)});
    // IsAssignableTo is bound in a second pass, and only if the first pass left not_valid unset. A
    // failed main binding therefore skips it.
    if (with_assignable && !p.not_valid) bind_members(p, cls, {bind("IsAssignableTo", p.is_assignable_to)});
}

}  // namespace

// The lambda runs only during the first call's static initialization. body refers to the local p,
// and later calls return the same pointer.
#define VEXTRA_GN_INSTANCE(Name, body)          \
    Name* Name::get_instance() {                \
        static Name* proxy = [] {               \
            static Name p;                      \
            body;                               \
            return &p;                          \
        }();                                    \
        return proxy;                           \
    }

// The pieces are joined as adjacent string literals. For example, GN_CLASS("Array", "CBE911FC")
// gives "Vextra.BindKit.Generic.SiApiArray_CBE911FC".
#define GN_CLASS(kind, id) "Vextra.BindKit.Generic.SiApi" kind "_" id

VEXTRA_GN_INSTANCE(PyHost_gn_Array_CBE911FC, bind_array(p, GN_CLASS("Array", "CBE911FC"), true))
VEXTRA_GN_INSTANCE(PyHost_gn_Array_487D88D9, bind_array(p, GN_CLASS("Array", "487D88D9"), true))
VEXTRA_GN_INSTANCE(PyHost_gn_Array_E7C32114, bind_array(p, GN_CLASS("Array", "E7C32114"), false))
VEXTRA_GN_INSTANCE(PyHost_gn_Array_1BA766B5,
                   bind_members(p, GN_CLASS("Array", "1BA766B5"), {bind("IsAssignableTo", p.is_assignable_to)}))
VEXTRA_GN_INSTANCE(PyHost_gn_Array_2A1D6ECF,
                   bind_members(p, GN_CLASS("Array", "2A1D6ECF"), {bind("IsAssignableTo", p.is_assignable_to)}))
VEXTRA_GN_INSTANCE(PyHost_gn_Array_242040B0,
                   bind_members(p, GN_CLASS("Array", "242040B0"), {bind("IsAssignableTo", p.is_assignable_to)}))
VEXTRA_GN_INSTANCE(PyHost_gn_Iterable_CBE911FC,
                   bind_members(p, GN_CLASS("Enumerable", "CBE911FC"), {bind("GetEnumerator", p.get_enumerator)}))
VEXTRA_GN_INSTANCE(PyHost_gn_Iterable_487D88D9,
                   bind_members(p, GN_CLASS("Enumerable", "487D88D9"), {bind("GetEnumerator", p.get_enumerator)}))
VEXTRA_GN_INSTANCE(PyHost_gn_Iterable_E7C32114,
                   bind_members(p, GN_CLASS("Enumerable", "E7C32114"), {bind("GetEnumerator", p.get_enumerator)}))
VEXTRA_GN_INSTANCE(PyHost_gn_Iter_CBE911FC,
                   bind_members(p, GN_CLASS("Enumerator", "CBE911FC"), {bind("MoveNext", p.move_next)}))
VEXTRA_GN_INSTANCE(PyHost_gn_Iter_487D88D9,
                   bind_members(p, GN_CLASS("Enumerator", "487D88D9"), {bind("MoveNext", p.move_next)}))
VEXTRA_GN_INSTANCE(PyHost_gn_Iter_E7C32114,
                   bind_members(p, GN_CLASS("Enumerator", "E7C32114"), {bind("MoveNext", p.move_next)}))
