// Interface converters: Python arguments for parameters typed as managed disposables,
// enumerables, enumerators, collections, lists, arrays, array lists and collection bases.
#include "runtime/adapters/adapters.h"
#include "runtime/adapters/host_proxies.h"
#include "runtime/adapters/converter_rules.h"

using adapters::handle_of;

namespace {

using namespace adapters::rules;

// A slot set to _PyObject_NextNotImplemented counts as absent, so only types with a working next
// step are treated as iterators.
bool is_iterator(PyObject* obj) {
    iternextfunc next = Py_TYPE(obj)->tp_iternext;
    return next != nullptr && next != &_PyObject_NextNotImplemented;
}

// Tries each source in turn. None becomes a null object of kind 0. Next comes the exact adapter
// type; subtypes are not matched here, unlike convert_concrete. Then comes a generated instance
// whose additional-interface mark holds `adapter`, keeping the kind that instance reports. Then a
// host-marked object is checked by the managed side. Last, the fallback passes the Python object
// itself.
template <typename Proxy>
int convert_interface(PyObject* obj, VariantArg* out, PyTypeObject* adapter, const char* text,
                      int32_t (*fallback)(PyObject*)) {
    if (obj == Py_None) return set(out, kObject, nullptr);
    if (Py_TYPE(obj) == adapter) return set(out, kObject, handle_of(obj));
    int32_t kind = 0;
    if (fn_is_this_module_clr_instance(obj, &kind) && fn_contains_additional_ifc_markattr(obj, adapter))
        return set(out, kind, handle_of(obj));
    if (fn_is_instance_has_sound_host_markattr(obj, &kind)) {
        Proxy* proxy = Proxy::get_instance();
        if (not_bound(proxy)) return 0;
        set(out, kind, handle_of(obj));
        if (proxy->is_assignable_to(out)) return 1;
        if (PyErr_Occurred()) return 0;   // the check's own managed error
        return refuse(text, obj);
    }
    // A fallback returns the kind to pass for a plain Python object, or -1 to refuse it with
    // `text`.
    int32_t fallback_kind = fallback(obj);
    if (fallback_kind >= 0) return set(out, fallback_kind, obj);
    return refuse(text, obj);
}

int32_t no_fallback(PyObject*) { return -1; }
// Anything with tp_iter or the sequence protocol becomes kind 2. A tuple passes; an int has
// neither, so it gets -1 and a TypeError.
int32_t iterable_fallback(PyObject* o) { return Py_TYPE(o)->tp_iter != nullptr || PySequence_Check(o) ? kPyObject : -1; }
int32_t iter_fallback(PyObject* o) { return is_iterator(o) ? kPyObject : -1; }
// Both a length and an iterator are required. A set passes, but a generator, which has no length,
// is refused.
int32_t icollection_fallback(PyObject* o) {
    return PyShlObject_HasLength(o) && PyShlObject_HasIter(o) ? kPyObject : -1;
}
// A list gives kind 2 and another sized sequence, such as a tuple, gives kind 3. A dict fails
// PySequence_Check, so it gets -1.
int32_t ilist_fallback(PyObject* o) {
    if (PyList_Check(o)) return kPyObject;
    return is_sized_sequence(o) ? kPySequence : -1;
}

}  // namespace

// There is no fallback, so only wrapped, marked or host-marked objects and None are accepted.
int wrpPye_conv_py_to_clr_idisposable(PyObject* o, VariantArg* out) {
    return convert_interface<PyHost_ph_Disposable>(o, out, &wrpPye_tyds_IDisposableWrapper,
                                                   "can't build IDisposable value from '%s'", no_fallback);
}
int wrpPye_conv_py_to_clr_iterable(PyObject* o, VariantArg* out) {
    return convert_interface<PyHost_ph_Iterable>(o, out, &wrpPye_tyds_IterableWrapper,
                                                 "can't build IEnumerable value from '%s'", iterable_fallback);
}
int wrpPye_conv_py_to_clr_iter(PyObject* o, VariantArg* out) {
    return convert_interface<PyHost_ph_Iter>(o, out, &wrpPye_tyds_IterWrapper,
                                             "can't build IEnumerator value from '%s'", iter_fallback);
}
int wrpPye_conv_py_to_clr_icollection(PyObject* o, VariantArg* out) {
    return convert_interface<PyHost_ph_ICol>(o, out, &wrpPye_tyds_IColWrapper, "can't build List value from '%s'",
                                             icollection_fallback);
}
int wrpPye_conv_py_to_clr_ilist(PyObject* o, VariantArg* out) {
    return convert_interface<PyHost_ph_IList>(o, out, &wrpPye_tyds_IListWrapper, "can't build List value from '%s'",
                                              ilist_fallback);
}
// The array family goes through convert_concrete. It accepts subtypes of the adapter and asks the
// managed side with the handle alone.
int wrpPye_conv_py_to_clr_array(PyObject* o, VariantArg* out) {
    return convert_concrete<PyHost_ph_Array>(o, out, &wrpPye_tyds_ArrayWrapper, "can't build Array value from '%s'");
}
int wrpPye_conv_py_to_clr_arrlist(PyObject* o, VariantArg* out) {
    return convert_concrete<PyHost_ph_ArrList>(o, out, &wrpPye_tyds_ArrListWrapper,
                                               "can't build ArrayList value from '%s'");
}
int wrpPye_conv_py_to_clr_colbase(PyObject* o, VariantArg* out) {
    return convert_concrete<PyHost_ph_ColBase>(o, out, &wrpPye_tyds_ColBaseWrapper,
                                               "can't build CollectionBase value from '%s'");
}
int wrpPye_conv_py_to_clr_rocolbase(PyObject* o, VariantArg* out) {
    return convert_concrete<PyHost_ph_RoColBase>(o, out, &wrpPye_tyds_RoColBaseWrapper,
                                                 "can't build ReadOnlyCollectionBase value from '%s'");
}
