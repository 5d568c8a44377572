// The adapter type objects of `_interop`, their gates, member families, slots and method tables.
#include <Python.h>
#include <structmember.h>

#include "host/object_host.h"
#include "runtime/adapters/adapters.h"
#include "runtime/adapters/host_proxies.h"
#include "runtime/adapters/host_state.h"
#include "runtime/adapters/list_protocol.h"

using adapters::handle_of;

// Static type objects with only the object header set; fill_types fills the other slots during
// static initialization of this file, and the fn_clbk_olist_* callbacks pass these addresses to
// fn_py_clr_type_generic_new.
PyTypeObject wrpPye_tyds_IDisposableWrapper = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject wrpPye_tyds_IterableWrapper = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject wrpPye_tyds_IterWrapper = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject wrpPye_tyds_IColWrapper = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject wrpPye_tyds_IListWrapper = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject wrpPye_tyds_ArrayWrapper = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject wrpPye_tyds_ArrListWrapper = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject wrpPye_tyds_ColBaseWrapper = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject wrpPye_tyds_RoColBaseWrapper = {PyVarObject_HEAD_INIT(nullptr, 0)};

namespace {

// The usability state of each adapter type, computed once.
#define VEXTRA_HOST_STATE(fn, ...)                                \
    const PyHostState& fn() {                                     \
        static const PyHostState state = compute_host_state({__VA_ARGS__}); \
        return state;                                             \
    }

// Each state lists its own proxy first and then the proxies whose operations the type borrows, the
// order compute_host_state needs to tell an own failure from a dependency failure. For example, if
// the IList proxy binds but ICol does not, ilist_state is failed, has dependency_failed set and
// carries ICol's message. Being function-local statics, the states are computed on first use and
// never again.
VEXTRA_HOST_STATE(disposable_state, &proxy_not_valid<PyHost_ph_Disposable>)
VEXTRA_HOST_STATE(iterable_state, &proxy_not_valid<PyHost_ph_Iterable>)
VEXTRA_HOST_STATE(iter_state, &proxy_not_valid<PyHost_ph_Iter>)
VEXTRA_HOST_STATE(icol_state, &proxy_not_valid<PyHost_ph_ICol>, &proxy_not_valid<PyHost_ph_Iterable>)
VEXTRA_HOST_STATE(ilist_state, &proxy_not_valid<PyHost_ph_IList>, &proxy_not_valid<PyHost_ph_ICol>,
                  &proxy_not_valid<PyHost_ph_Iterable>)
VEXTRA_HOST_STATE(array_state, &proxy_not_valid<PyHost_ph_Array>, &proxy_not_valid<PyHost_ph_Iterable>)
VEXTRA_HOST_STATE(arrlist_state, &proxy_not_valid<PyHost_ph_ArrList>, &proxy_not_valid<PyHost_ph_Iterable>)
VEXTRA_HOST_STATE(colbase_state, &proxy_not_valid<PyHost_ph_ColBase>, &proxy_not_valid<PyHost_ph_IList>,
                  &proxy_not_valid<PyHost_ph_ICol>, &proxy_not_valid<PyHost_ph_Iterable>)
VEXTRA_HOST_STATE(rocolbase_state, &proxy_not_valid<PyHost_ph_RoColBase>, &proxy_not_valid<PyHost_ph_ICol>,
                  &proxy_not_valid<PyHost_ph_Iterable>)

template <const PyHostState& (*State)()>
PyObject* gate_new(PyTypeObject* type, PyObject*, PyObject*) {
    // Serves as tp_new for every adapter type; the arguments are ignored, and a failed state
    // raises TypeError instead of creating an object.
    return adapter_gate_new(type, State());
}

// Compares only when both operands pass the type check for Type; otherwise NotImplemented lets
// Python try the reflected operation, or fall back to identity for == and !=. The comparison
// itself works on the two handles.
template <PyTypeObject* Type>
PyObject* same_type_compare(PyObject* left, PyObject* right, int op) {
    if (!PyObject_TypeCheck(left, Type) || !PyObject_TypeCheck(right, Type)) Py_RETURN_NOTIMPLEMENTED;
    return wrapClrObject_tp_richcompare(handle_of(left), handle_of(right), op);
}

// The one conversion point from a Python object to a VariantArg, used by all three Ops structs;
// its return value is passed through unchanged.
int variant(PyObject* obj, VariantArg* out) { return fn_conv_py_variant_to_clr_variant(obj, out); }

// These fetch the proxy singleton on every call instead of caching it here.
PyHost_ph_IList* L() { return PyHost_ph_IList::get_instance(); }
PyHost_ph_Array* A() { return PyHost_ph_Array::get_instance(); }
PyHost_ph_ArrList* AL() { return PyHost_ph_ArrList::get_instance(); }

// Managed lists: length from the collection class, everything else from the list class.
struct IListOps {
    using Arg = VariantArg;
    // The three flags and the static functions below form the interface that adapters::ListProto
    // is instantiated with; kHasCapacity is false here, so ensure_capacity below is an empty stub.
    static constexpr bool kResizable = true;
    static constexpr bool kLowStartForContiguousDelete = false;
    static constexpr bool kHasCapacity = false;
    static int to_clr(PyObject* o, Arg* a) { return variant(o, a); }
    // Length comes from the ICol proxy because the IList proxy has no length field; this is why
    // ilist_state also checks ICol.
    static int32_t length(void* h) { return PyHost_ph_ICol::get_instance()->sq_length(h); }
    static int32_t get_item(void* h, int32_t i, PyObject** o) { return L()->sq_getitem(h, i, o); }
    static PyObject* get_item_nocheck(void* h, int32_t i) { return L()->sq_getitem_nocheck(h, i); }
    static int32_t set_item(void* h, int32_t i, Arg* a) { return L()->sq_setitem(h, i, a); }
    static void set_item_nocheck(void* h, int32_t i, Arg* a) { L()->sq_setitem_nocheck(h, i, a); }
    // A slice assignment given as start a, count n and step st, with the source already converted
    // to a VariantArg; it maps to mp_set_items.
    static int32_t set_items(void* h, VariantArg* s, int32_t a, int32_t n, int32_t st) {
        return L()->mp_set_items(h, s, a, n, st);
    }
    static int32_t contains(void* h, Arg* a) { return L()->sq_contains(h, a); }
    static int32_t count_of(void* h, Arg* a) { return L()->count_of(h, a); }
    static int32_t index_by(void* h, int32_t hs, int32_t s, int32_t he, int32_t e, Arg* a) {
        return L()->index_by(h, hs, s, he, e, a);
    }
    static void sort(void* h, int32_t r) { L()->sort(h, r); }
    static void reverse(void* h) { L()->reverse(h); }
    static void add(void* h, Arg* a) { L()->add(h, a); }
    static void insert(void* h, int32_t i, Arg* a) { L()->insert(h, i, a); }
    static int32_t remove(void* h, Arg* a) { return L()->remove(h, a); }
    static int32_t remove_at(void* h, int32_t i) { return L()->remove_at(h, i); }
    static int32_t pop(void* h, int32_t hi, int32_t i, PyObject** o) { return L()->pop(h, hi, i, o); }
    static void clear(void* h) { L()->clear(h); }
    static int32_t inplace_concat(void* h, VariantArg* s) { return L()->sq_inplaceconcat(h, s); }
    static void inplace_repeat(void* h, int32_t n) { L()->sq_inplacerepeat(h, n); }
    static void remove_items(void* h, int32_t s, int32_t n, int32_t st) { L()->mp_remove_items(h, s, n, st); }
    static void ensure_capacity(void*, int32_t) {}
};

// Same interface as IListOps, but every call, length included, goes to the ArrList proxy, and
// kHasCapacity lets ensure_capacity reach the managed side. Unlike IListOps, it also sets
// kLowStartForContiguousDelete.
struct ArrListOps {
    using Arg = VariantArg;
    static constexpr bool kResizable = true;
    static constexpr bool kLowStartForContiguousDelete = true;
    static constexpr bool kHasCapacity = true;
    static int to_clr(PyObject* o, Arg* a) { return variant(o, a); }
    static int32_t length(void* h) { return AL()->sq_length(h); }
    static int32_t get_item(void* h, int32_t i, PyObject** o) { return AL()->sq_item(h, i, o); }
    static PyObject* get_item_nocheck(void* h, int32_t i) { return AL()->sq_item_nocheck(h, i); }
    static int32_t set_item(void* h, int32_t i, Arg* a) { return AL()->sq_ssitem(h, i, a); }
    static void set_item_nocheck(void* h, int32_t i, Arg* a) { AL()->sq_ssitem_nocheck(h, i, a); }
    static int32_t set_items(void* h, VariantArg* s, int32_t a, int32_t n, int32_t st) {
        // The proxy's mp_subscript carries the slice-assignment signature, so it serves as
        // set_items; removal by slice uses mp_remove.
        return AL()->mp_subscript(h, s, a, n, st);
    }
    static int32_t contains(void* h, Arg* a) { return AL()->sq_contains(h, a); }
    static int32_t count_of(void* h, Arg* a) { return AL()->count_of(h, a); }
    static int32_t index_by(void* h, int32_t hs, int32_t s, int32_t he, int32_t e, Arg* a) {
        return AL()->index_by(h, hs, s, he, e, a);
    }
    static void sort(void* h, int32_t r) { AL()->sort(h, r); }
    static void reverse(void* h) { AL()->reverse(h); }
    static void add(void* h, Arg* a) { AL()->add(h, a); }
    static void insert(void* h, int32_t i, Arg* a) { AL()->insert(h, i, a); }
    static int32_t remove(void* h, Arg* a) { return AL()->remove(h, a); }
    static int32_t remove_at(void* h, int32_t i) { return AL()->remove_at(h, i); }
    static int32_t pop(void* h, int32_t hi, int32_t i, PyObject** o) { return AL()->pop(h, hi, i, o); }
    static void clear(void* h) { AL()->clear(h); }
    static int32_t inplace_concat(void* h, VariantArg* s) { return AL()->sq_inplace_concat(h, s); }
    static void inplace_repeat(void* h, int32_t n) { AL()->sq_inplace_repeat(h, n); }
    static void remove_items(void* h, int32_t s, int32_t n, int32_t st) { AL()->mp_remove(h, s, n, st); }
    static void ensure_capacity(void* h, int32_t n) { AL()->ensure_capacity(h, n); }
};

// Fixed-size arrays: kResizable is false, and the struct defines neither the other two flags nor
// any add, insert, remove, pop, clear, concat, repeat or capacity operation. It supplies only
// reads, element and slice assignment, search, sort and reverse.
struct ArrayOps {
    using Arg = VariantArg;
    static constexpr bool kResizable = false;
    static int to_clr(PyObject* o, Arg* a) { return variant(o, a); }
    static int32_t length(void* h) { return A()->sq_length(h); }
    static int32_t get_item(void* h, int32_t i, PyObject** o) { return A()->sq_item(h, i, o); }
    static PyObject* get_item_nocheck(void* h, int32_t i) { return A()->sq_item_nocheck(h, i); }
    static int32_t set_item(void* h, int32_t i, Arg* a) { return A()->sq_ssitem(h, i, a); }
    static void set_item_nocheck(void* h, int32_t i, Arg* a) { A()->sq_ssitem_nocheck(h, i, a); }
    static int32_t set_items(void* h, VariantArg* s, int32_t a, int32_t n, int32_t st) {
        return A()->mp_subscript(h, s, a, n, st);
    }
    static int32_t contains(void* h, Arg* a) { return A()->sq_contains(h, a); }
    static int32_t count_of(void* h, Arg* a) { return A()->count_of(h, a); }
    static int32_t index_by(void* h, int32_t hs, int32_t s, int32_t he, int32_t e, Arg* a) {
        return A()->index_by(h, hs, s, he, e, a);
    }
    static void sort(void* h, int32_t r) { A()->sort(h, r); }
    static void reverse(void* h) { A()->reverse(h); }
};

using IListProto = adapters::ListProto<IListOps>;
using ArrListProto = adapters::ListProto<ArrListOps>;
using ArrayProto = adapters::ListProto<ArrayOps>;
using adapters::CollectionProto;

}  // namespace

// Validity checks.
bool wrpPye_is_not_valid_idisposable(std::string& m) { return proxy_not_valid<PyHost_ph_Disposable>(m); }
bool wrpPye_is_not_valid_iterable(std::string& m) { return proxy_not_valid<PyHost_ph_Iterable>(m); }
bool wrpPye_is_not_valid_iter(std::string& m) { return proxy_not_valid<PyHost_ph_Iter>(m); }
bool wrpPye_is_not_valid_icollection(std::string& m) { return proxy_not_valid<PyHost_ph_ICol>(m); }
bool wrpPye_is_not_valid_ilist(std::string& m) { return proxy_not_valid<PyHost_ph_IList>(m); }
// Unlike the checks above, these report the whole cached state, dependencies included: if the
// Iterable proxy failed to bind, the array check fails with Iterable's message.
bool wrpPye_is_not_valid_array(std::string& m) { return report_host_state(array_state(), m); }
bool wrpPye_is_not_valid_arrlist(std::string& m) { return report_host_state(arrlist_state(), m); }
bool wrpPye_is_not_valid_colbase(std::string& m) { return report_host_state(colbase_state(), m); }
bool wrpPye_is_not_valid_rocolbase(std::string& m) { return report_host_state(rocolbase_state(), m); }

// Shared slots.
PyObject* wrpPye_bltp_iterable_iter(PyObject* self) {
    // The zeroed out argument is filled by get_enumerator. A negative result goes to ensure_error
    // and null is returned; otherwise the enumerator is wrapped as an _IterWrapper, so a for loop
    // over the object drives move_next through the iterator slots below.
    PyObjectOutArg out{nullptr, 0};
    if (PyHost_ph_Iterable::get_instance()->get_enumerator(handle_of(self), &out) < 0) {
        adapters::ensure_error();
        return nullptr;
    }
    return fn_conv_clr_ifcimpl_to_py_ifcimpl(&out, &wrpPye_tyds_IterWrapper);
}

PyObject* wrpPye_bltp_idisposable_enter(PyObject* self, PyObject*) {
    // __enter__ returns the wrapper itself and adds the reference the caller receives.
    Py_INCREF(self);
    return self;
}

// __exit__ ignores its exception arguments and returns None on success, so exceptions raised
// inside the with block are never suppressed. dispose returns nothing, so a pending Python error
// is its only failure signal.
PyObject* wrpPye_bltp_idisposable_exit(PyObject* self, PyObject*) {
    ObjectHost::get_instance()->dispose(handle_of(self));
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
}

// An iterator returns itself from __iter__, as Python's iterator protocol requires; the added
// reference goes to the caller.
PyObject* wrpPye_bltp_iter_iter(PyObject* self) {
    Py_INCREF(self);
    return self;
}

// move_next returns 0 with item set, 1 at the end, which becomes StopIteration, and any other
// value on failure, which goes to ensure_error. For a two-element list the calls return 0, 0 and
// then 1.
PyObject* wrpPye_bltp_iter_iternext(PyObject* self) {
    PyObject* item = nullptr;
    int32_t rc = PyHost_ph_Iter::get_instance()->move_next(handle_of(self), &item);
    if (rc == 0) return item;
    if (rc == 1) PyErr_SetNone(PyExc_StopIteration);
    else adapters::ensure_error();
    return nullptr;
}

// Collection slots.
Py_ssize_t wrpPye_bltp_icol_sq_length(PyObject* s) { return CollectionProto::sq_length(s); }
// These forward to the non-templated adapters::CollectionProto; wrpPye_bltp_icol_sq_length above
// also fills the length entries of the IList sequence and mapping tables.
PyObject* wrpPye_bltp_icol_length(PyObject* s, void* c) { return CollectionProto::length_get(s, c); }
int wrpPye_bltp_icol_sq_contains(PyObject* s, PyObject* v) { return CollectionProto::sq_contains(s, v); }
PyObject* wrpPye_bltp_icol_contains(PyObject* s, PyObject* v) { return CollectionProto::contains(s, v); }
PyObject* wrpPye_bltp_icol_count(PyObject* s, PyObject* v) { return CollectionProto::count(s, v); }
PyObject* wrpPye_bltp_icol_sq_concat(PyObject* s, PyObject* o) { return CollectionProto::sq_concat(s, o); }
PyObject* wrpPye_bltp_icol_sq_repeat(PyObject* s, Py_ssize_t k) { return CollectionProto::sq_repeat(s, k); }
PyObject* wrpPye_bltp_icol_copy(PyObject* s, PyObject* u) { return CollectionProto::copy(s, u); }

// List slots.
PyObject* wrpPye_bltp_ilist_mp_subscript(PyObject* s, PyObject* k) { return IListProto::mp_subscript(s, k); }
// The list entry points forward to ListProto<IListOps>, so each operation reaches the IList proxy,
// except length, which reaches ICol.
int wrpPye_bltp_ilist_mp_ssubscript(PyObject* s, PyObject* k, PyObject* v) {
    return IListProto::mp_ass_subscript(s, k, v);
}
PyObject* wrpPye_bltp_ilist_sq_item(PyObject* s, Py_ssize_t i) { return IListProto::sq_item(s, i); }
int wrpPye_bltp_ilist_sq_ssitem(PyObject* s, Py_ssize_t i, PyObject* v) { return IListProto::sq_ass_item(s, i, v); }
int wrpPye_bltp_ilist_sq_contains(PyObject* s, PyObject* v) { return IListProto::sq_contains(s, v); }
PyObject* wrpPye_bltp_ilist_contains(PyObject* s, PyObject* v) { return IListProto::contains(s, v); }
PyObject* wrpPye_bltp_ilist_count(PyObject* s, PyObject* v) { return IListProto::count(s, v); }
PyObject* wrpPye_bltp_ilist_append(PyObject* s, PyObject* v) { return IListProto::append(s, v); }
PyObject* wrpPye_bltp_ilist_insert(PyObject* s, PyObject* a) { return IListProto::insert(s, a); }
PyObject* wrpPye_bltp_ilist_extend(PyObject* s, PyObject* o) { return IListProto::extend(s, o); }
PyObject* wrpPye_bltp_ilist_remove(PyObject* s, PyObject* v) { return IListProto::remove(s, v); }
PyObject* wrpPye_bltp_ilist_pop(PyObject* s, PyObject* a) { return IListProto::pop(s, a); }
PyObject* wrpPye_bltp_ilist_clear(PyObject* s, PyObject* u) { return IListProto::clear(s, u); }
PyObject* wrpPye_bltp_ilist_index_by(PyObject* s, PyObject* a) { return IListProto::index(s, a); }
PyObject* wrpPye_bltp_ilist_sort(PyObject* s, PyObject* a, PyObject* k) { return IListProto::sort(s, a, k); }
PyObject* wrpPye_bltp_ilist_reverse(PyObject* s, PyObject* u) { return IListProto::reverse(s, u); }
PyObject* wrpPye_bltp_ilist_copy(PyObject* s, PyObject* u) { return IListProto::copy(s, u); }
PyObject* wrpPye_bltp_ilist_sq_concat(PyObject* s, PyObject* o) { return IListProto::sq_concat(s, o); }
PyObject* wrpPye_bltp_ilist_sq_repeat(PyObject* s, Py_ssize_t k) { return IListProto::sq_repeat(s, k); }
PyObject* wrpPye_bltp_ilist_sq_inplace_concat(PyObject* s, PyObject* o) { return IListProto::sq_inplace_concat(s, o); }
PyObject* wrpPye_bltp_ilist_sq_inplace_repeat(PyObject* s, Py_ssize_t k) {
    return IListProto::sq_inplace_repeat(s, k);
}

// Managed code wrapping its lists.
PyObject* fn_clbk_olist_write_clr_ilist(void* h) { return fn_py_clr_type_generic_new(h, &wrpPye_tyds_IListWrapper); }
// Each callback wraps a managed handle in a new object of one adapter type, so managed lists,
// array lists and arrays reach Python with their own slot tables.
PyObject* fn_clbk_olist_write_clr_arrlist(void* h) { return fn_py_clr_type_generic_new(h, &wrpPye_tyds_ArrListWrapper); }
PyObject* fn_clbk_olist_write_clr_array(void* h) { return fn_py_clr_type_generic_new(h, &wrpPye_tyds_ArrayWrapper); }

namespace {

// Casts a function that takes keyword arguments to PyCFunction through a generic function pointer,
// which avoids a direct cast between unrelated function types; the table entry must carry
// METH_KEYWORDS so that Python calls it with three arguments.
#define KWARGS(f) reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f))

// __exit__ uses METH_VARARGS so it accepts the exception type, value and traceback that the with
// statement passes.
PyMethodDef disposable_methods[] = {
    {"__enter__", wrpPye_bltp_idisposable_enter, METH_NOARGS, nullptr},
    {"__exit__", wrpPye_bltp_idisposable_exit, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

PyMethodDef icol_methods[] = {
    {"count", wrpPye_bltp_icol_count, METH_O, nullptr},
    {"copy", wrpPye_bltp_icol_copy, METH_NOARGS, nullptr},
    {"contains", wrpPye_bltp_icol_contains, METH_O, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// A read-only length property: the setter is null, so assigning to length raises AttributeError.
PyGetSetDef icol_getset[] = {{const_cast<char*>("length"), wrpPye_bltp_icol_length, nullptr, nullptr, nullptr},
                             {nullptr, nullptr, nullptr, nullptr, nullptr}};

// PySequenceMethods runs positionally: length, concat, repeat, item, a reserved slot, assign item,
// a reserved slot, contains, in-place concat and in-place repeat. Plain collections thus get len,
// +, * and in, but no indexing and no in-place operators.
PySequenceMethods icol_sequence = {wrpPye_bltp_icol_sq_length, wrpPye_bltp_icol_sq_concat,
                                   wrpPye_bltp_icol_sq_repeat,  nullptr,
                                   nullptr,                     nullptr,
                                   nullptr,                     wrpPye_bltp_icol_sq_contains,
                                   nullptr,                     nullptr};

// The Python-visible list methods; sort is the only one that takes keywords, hence KWARGS and
// METH_KEYWORDS.
PyMethodDef ilist_methods[] = {
    {"append", wrpPye_bltp_ilist_append, METH_O, nullptr},
    {"insert", wrpPye_bltp_ilist_insert, METH_VARARGS, nullptr},
    {"extend", wrpPye_bltp_ilist_extend, METH_O, nullptr},
    {"remove", wrpPye_bltp_ilist_remove, METH_O, nullptr},
    {"pop", wrpPye_bltp_ilist_pop, METH_VARARGS, nullptr},
    {"clear", wrpPye_bltp_ilist_clear, METH_NOARGS, nullptr},
    {"index", wrpPye_bltp_ilist_index_by, METH_VARARGS, nullptr},
    {"count", wrpPye_bltp_ilist_count, METH_O, nullptr},
    {"contains", wrpPye_bltp_ilist_contains, METH_O, nullptr},
    {"sort", KWARGS(wrpPye_bltp_ilist_sort), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"reverse", wrpPye_bltp_ilist_reverse, METH_NOARGS, nullptr},
    {"copy", wrpPye_bltp_ilist_copy, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// The full list table: the item slots give obj[i] and obj[i] = v, and the in-place slots give +=
// and *=. Length reuses the collection entry.
PySequenceMethods ilist_sequence = {wrpPye_bltp_icol_sq_length,
                                    wrpPye_bltp_ilist_sq_concat,
                                    wrpPye_bltp_ilist_sq_repeat,
                                    wrpPye_bltp_ilist_sq_item,
                                    nullptr,
                                    wrpPye_bltp_ilist_sq_ssitem,
                                    nullptr,
                                    wrpPye_bltp_ilist_sq_contains,
                                    wrpPye_bltp_ilist_sq_inplace_concat,
                                    wrpPye_bltp_ilist_sq_inplace_repeat};

// Mapping order is length, subscript, assign subscript; slice keys arrive here, so obj[1:3] and
// del obj[::2] go through mp_subscript and mp_ass_subscript.
PyMappingMethods ilist_mapping = {wrpPye_bltp_icol_sq_length, wrpPye_bltp_ilist_mp_subscript,
                                  wrpPye_bltp_ilist_mp_ssubscript};

// Adapts a ListProto's length_get to the getter signature, so each Ops family gets its own length
// property.
template <typename P>
PyObject* length_getter(PyObject* s, void* c) { return P::length_get(s, c); }

PyGetSetDef arrlist_getset[] = {
    {const_cast<char*>("length"), length_getter<ArrListProto>, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};
PyGetSetDef array_getset[] = {{const_cast<char*>("length"), length_getter<ArrayProto>, nullptr, nullptr, nullptr},
                              {nullptr, nullptr, nullptr, nullptr, nullptr}};

// This method table takes ListProto<ArrListOps> members directly, with no named forwarding
// functions like the IList family's.
PyMethodDef arrlist_methods[] = {
    {"extend", ArrListProto::extend, METH_O, nullptr},
    {"append", ArrListProto::append, METH_O, nullptr},
    {"insert", ArrListProto::insert, METH_VARARGS, nullptr},
    {"remove", ArrListProto::remove, METH_O, nullptr},
    {"pop", ArrListProto::pop, METH_VARARGS, nullptr},
    {"clear", ArrListProto::clear, METH_NOARGS, nullptr},
    {"index", ArrListProto::index, METH_VARARGS, nullptr},
    {"count", ArrListProto::count, METH_O, nullptr},
    {"sort", KWARGS(ArrListProto::sort), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"reverse", ArrListProto::reverse, METH_NOARGS, nullptr},
    {"copy", ArrListProto::copy, METH_NOARGS, nullptr},
    {"contains", ArrListProto::contains, METH_O, nullptr},
    {nullptr, nullptr, 0, nullptr}};

PySequenceMethods arrlist_sequence = {ArrListProto::sq_length,   ArrListProto::sq_concat,
                                      ArrListProto::sq_repeat,   ArrListProto::sq_item,
                                      nullptr,                   ArrListProto::sq_ass_item,
                                      nullptr,                   ArrListProto::sq_contains,
                                      ArrListProto::sq_inplace_concat, ArrListProto::sq_inplace_repeat};

PyMappingMethods arrlist_mapping = {ArrListProto::sq_length, ArrListProto::mp_subscript,
                                    ArrListProto::mp_ass_subscript};

// Arrays offer only reading and reordering methods, with no append, insert, extend, remove, pop or
// clear, which matches ArrayOps.
PyMethodDef array_methods[] = {
    {"index", ArrayProto::index, METH_VARARGS, nullptr},
    {"count", ArrayProto::count, METH_O, nullptr},
    {"sort", KWARGS(ArrayProto::sort), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"reverse", ArrayProto::reverse, METH_NOARGS, nullptr},
    {"copy", ArrayProto::copy, METH_NOARGS, nullptr},
    {"contains", ArrayProto::contains, METH_O, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// With no in-place concat or repeat slots, += and *= on an array fall back to the plain concat and
// repeat slots, and the name is rebound to their result.
PySequenceMethods array_sequence = {ArrayProto::sq_length, ArrayProto::sq_concat,   ArrayProto::sq_repeat,
                                    ArrayProto::sq_item,   nullptr,                 ArrayProto::sq_ass_item,
                                    nullptr,               ArrayProto::sq_contains, nullptr,
                                    nullptr};

PyMappingMethods array_mapping = {ArrayProto::sq_length, ArrayProto::mp_subscript, ArrayProto::mp_ass_subscript};

// Installs the shared tables and sets tp_iter to the enumerator-based iterable slot, so every
// list-like type iterates through the Iterable proxy; this is why their states include it.
void list_like(PyTypeObject& t, PyMethodDef* methods, PySequenceMethods* seq, PyMappingMethods* map,
               PyGetSetDef* getset) {
    t.tp_methods = methods;
    t.tp_as_sequence = seq;
    t.tp_as_mapping = map;
    t.tp_getset = getset;
    t.tp_iter = wrpPye_bltp_iterable_iter;
}

// For each type, init_adapter_type runs first because it sets the common slots, and the
// type-specific tables are written after it. _RoColBaseWrapper reuses the collection tables and
// _ColBaseWrapper the IList tables, and both get the collection length getter.
bool fill_types() {
    using adapters::init_adapter_type;
    init_adapter_type(wrpPye_tyds_IDisposableWrapper, "vextra.diagram._bindkit._interop._IDisposableWrapper",
                      gate_new<disposable_state>, same_type_compare<&wrpPye_tyds_IDisposableWrapper>);
    wrpPye_tyds_IDisposableWrapper.tp_methods = disposable_methods;

    init_adapter_type(wrpPye_tyds_IterableWrapper, "vextra.diagram._bindkit._interop._IterableWrapper",
                      gate_new<iterable_state>, same_type_compare<&wrpPye_tyds_IterableWrapper>);
    wrpPye_tyds_IterableWrapper.tp_iter = wrpPye_bltp_iterable_iter;

    init_adapter_type(wrpPye_tyds_IterWrapper, "vextra.diagram._bindkit._interop._IterWrapper",
                      gate_new<iter_state>, same_type_compare<&wrpPye_tyds_IterWrapper>);
    wrpPye_tyds_IterWrapper.tp_iter = wrpPye_bltp_iter_iter;
    wrpPye_tyds_IterWrapper.tp_iternext = wrpPye_bltp_iter_iternext;

    init_adapter_type(wrpPye_tyds_IColWrapper, "vextra.diagram._bindkit._interop._IColWrapper", gate_new<icol_state>,
                      same_type_compare<&wrpPye_tyds_IColWrapper>);
    list_like(wrpPye_tyds_IColWrapper, icol_methods, &icol_sequence, nullptr, icol_getset);

    init_adapter_type(wrpPye_tyds_RoColBaseWrapper, "vextra.diagram._bindkit._interop._RoColBaseWrapper",
                      gate_new<rocolbase_state>, same_type_compare<&wrpPye_tyds_RoColBaseWrapper>);
    list_like(wrpPye_tyds_RoColBaseWrapper, icol_methods, &icol_sequence, nullptr,
                                             icol_getset);

    init_adapter_type(wrpPye_tyds_IListWrapper, "vextra.diagram._bindkit._interop._IListWrapper",
                      gate_new<ilist_state>, same_type_compare<&wrpPye_tyds_IListWrapper>);
    list_like(wrpPye_tyds_IListWrapper, ilist_methods, &ilist_sequence, &ilist_mapping,
                                         icol_getset);

    init_adapter_type(wrpPye_tyds_ColBaseWrapper, "vextra.diagram._bindkit._interop._ColBaseWrapper",
                      gate_new<colbase_state>, same_type_compare<&wrpPye_tyds_ColBaseWrapper>);
    list_like(wrpPye_tyds_ColBaseWrapper, ilist_methods, &ilist_sequence,
                                           &ilist_mapping, icol_getset);

    init_adapter_type(wrpPye_tyds_ArrListWrapper, "vextra.diagram._bindkit._interop._ArrListWrapper",
                      gate_new<arrlist_state>, same_type_compare<&wrpPye_tyds_ArrListWrapper>);
    list_like(wrpPye_tyds_ArrListWrapper, arrlist_methods, &arrlist_sequence,
                                           &arrlist_mapping, arrlist_getset);

    init_adapter_type(wrpPye_tyds_ArrayWrapper, "vextra.diagram._bindkit._interop._ArrayWrapper",
                      gate_new<array_state>, same_type_compare<&wrpPye_tyds_ArrayWrapper>);
    list_like(wrpPye_tyds_ArrayWrapper, array_methods, &array_sequence, &array_mapping,
                                         array_getset);
    return true;
}

// Runs fill_types during static initialization of this translation unit; the flag is always true
// and exists only to make the call happen.
const bool types_filled = fill_types();

}  // namespace

// Common setup: every adapter instance is a PyClrObject and is deallocated, hashed and initialized
// through the wrapClrObject functions, and Py_TPFLAGS_DEFAULT without Py_TPFLAGS_BASETYPE keeps
// Python code from subclassing these types.
void adapters::init_adapter_type(PyTypeObject& t, const char* name, newfunc tp_new, richcmpfunc compare) {
    t.tp_name = name;
    t.tp_basicsize = sizeof(PyClrObject);
    t.tp_itemsize = 0;
    t.tp_flags = Py_TPFLAGS_DEFAULT;
    t.tp_dealloc = wrapClrObject_tp_dealloc;
    t.tp_hash = wrapClrObject_hash;
    t.tp_init = wrapClrObject_tp_init_fault;
    t.tp_new = tp_new;
    t.tp_richcompare = compare;
}
