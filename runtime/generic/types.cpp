// The typed array and enumerator types of `_generic`, their gates and validity checks. Each array
// type runs the array algorithms of `_ArrayWrapper` over its own typed class, with the element
// converter of its id in place of the variant converter.
#include "runtime/adapters/adapters.h"
#include "runtime/adapters/host_proxies.h"
#include "runtime/adapters/host_state.h"
#include "runtime/generic/generic.h"
#include "runtime/generic/proxies.h"
#include "runtime/host_start/generic_callbacks.h"

using adapters::handle_of;

// Zeroed type objects with only a header; Family::fill sets their slots during the static
// initialization of this file.
PyTypeObject wrpPygn_tyds_ArrayWrapper_CBE911FC = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject wrpPygn_tyds_ArrayWrapper_487D88D9 = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject wrpPygn_tyds_ArrayWrapper_E7C32114 = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject wrpPygn_tyds_IterWrapper_CBE911FC = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject wrpPygn_tyds_IterWrapper_487D88D9 = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject wrpPygn_tyds_IterWrapper_E7C32114 = {PyVarObject_HEAD_INIT(nullptr, 0)};

namespace generic {
namespace {

// The array algorithms of ListProto over a typed array class.
template <typename Element, typename Proxy>
struct ArrayOps {
    using Arg = typename Element::Arg;
    using R = typename Element::R;
    static constexpr bool kResizable = false;
    // The proxy is looked up through get_instance on every call rather than cached.
    static Proxy* P() { return Proxy::get_instance(); }

    static int to_clr(PyObject* obj, Arg* arg) { return Element::to_clr(obj, arg); }
    static int32_t length(void* h) { return P()->sq_length(h); }
    // A delivered element that cannot be converted fails the read like a managed error.
    static int32_t get_item(void* h, int32_t i, PyObject** out) {
        // R is value-initialized so a path that writes nothing still leaves a defined value; a
        // nonzero rc goes up exactly as the managed code gave it.
        R value{};
        int32_t rc = P()->sq_item(h, i, &value);
        if (rc != 0) return rc;
        *out = Element::to_py(value);
        return *out != nullptr ? 0 : -1;
    }
    static PyObject* get_item_nocheck(void* h, int32_t i) {
        // The unchecked read has no status: a failure shows only as a pending Python error, and
        // the value is then released through Element::drop instead of being converted.
        R value = P()->sq_item_nocheck(h, i);
        if (PyErr_Occurred()) {
            Element::drop(value);
            return nullptr;
        }
        return Element::to_py(value);
    }
    // Element::pass turns the converted Arg into the element type E that the proxy expects.
    static int32_t set_item(void* h, int32_t i, Arg* a) { return P()->sq_ssitem(h, i, Element::pass(a)); }
    static void set_item_nocheck(void* h, int32_t i, Arg* a) { P()->sq_ssitem_nocheck(h, i, Element::pass(a)); }
    // Slice assignment passes the variant source straight through; a, n and st are start, count
    // and step.
    static int32_t set_items(void* h, VariantArg* s, int32_t a, int32_t n, int32_t st) {
        return P()->mp_subscript(h, s, a, n, st);
    }
    static int32_t contains(void* h, Arg* a) { return P()->sq_contains(h, Element::pass(a)); }
    static int32_t count_of(void* h, Arg* a) { return P()->count_of(h, Element::pass(a)); }
    static int32_t index_by(void* h, int32_t hs, int32_t s, int32_t he, int32_t e, Arg* a) {
        return P()->index_by(h, hs, s, he, e, Element::pass(a));
    }
    static void sort(void* h, int32_t r) { P()->sort(h, r); }
    static void reverse(void* h) { P()->reverse(h); }
};

// Instantiated once per Proto, which gives a plain function pointer for the getset table.
template <typename Proto>
PyObject* length_getter(PyObject* self, void* closure) {
    return Proto::length_get(self, closure);
}

// One typed family: array type, enumerator type, their states and slot tables.
template <typename Element, typename ArrayP, typename IterableP, typename IterP, PyTypeObject* ArrayType,
          PyTypeObject* IterType>
struct Family {
    using Proto = adapters::ListProto<ArrayOps<Element, ArrayP>>;

    // Built once, on first use, from three checks: the typed array proxy, the shared array wrapper
    // and the iterable proxy. An array type is therefore refused when its iteration cannot be
    // bound.
    static const PyHostState& array_state() {
        static const PyHostState state = compute_host_state(
            {&proxy_not_valid<ArrayP>, &wrpPye_is_not_valid_array, &proxy_not_valid<IterableP>});
        return state;
    }
    // The enumerator state combines the iterator proxy with the IDisposable check, because the
    // enumerator type offers __enter__ and __exit__.
    static const PyHostState& iter_state() {
        static const PyHostState state =
            compute_host_state({&proxy_not_valid<IterP>, &wrpPye_is_not_valid_idisposable});
        return state;
    }

    // Arguments are ignored; creation goes through adapter_gate_new with the family's state.
    static PyObject* array_new(PyTypeObject* type, PyObject*, PyObject*) { return adapter_gate_new(type, array_state()); }
    static PyObject* iter_new(PyTypeObject* type, PyObject*, PyObject*) { return adapter_gate_new(type, iter_state()); }

    template <PyTypeObject* Type>
    static PyObject* compare(PyObject* left, PyObject* right, int op) {
        // Both sides must be instances of Type or of a subtype; otherwise NotImplemented lets
        // Python try the reflected comparison, for example a typed string array compared with a
        // list.
        if (!PyObject_TypeCheck(left, Type) || !PyObject_TypeCheck(right, Type)) Py_RETURN_NOTIMPLEMENTED;
        return wrapClrObject_tp_richcompare(handle_of(left), handle_of(right), op);
    }

    static PyObject* array_iter(PyObject* self) {
        // out starts empty and only a negative status counts as failure, in which case
        // ensure_error runs before null is returned; the managed enumerator is wrapped as
        // IterType.
        PyObjectOutArg out{nullptr, 0};
        if (IterableP::get_instance()->get_enumerator(handle_of(self), &out) < 0) {
            adapters::ensure_error();
            return nullptr;
        }
        return fn_conv_clr_ifcimpl_to_py_ifcimpl(&out, IterType);
    }

    static PyObject* iter_next(PyObject* self) {
        typename Element::R value{};
        int32_t rc = IterP::get_instance()->move_next(handle_of(self), &value);
        // Example: a move_next result of 1 raises StopIteration, while 2 or -1 both go to
        // ensure_error.
        if (rc == 0) return Element::to_py(value);
        if (rc == 1) PyErr_SetNone(PyExc_StopIteration);
        else adapters::ensure_error();
        return nullptr;
    }

    static inline PyMethodDef array_methods[] = {
        {"index", Proto::index, METH_VARARGS, nullptr},
        {"count", Proto::count, METH_O, nullptr},
        {"sort", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(Proto::sort)),
         METH_VARARGS | METH_KEYWORDS, nullptr},
        {"reverse", Proto::reverse, METH_NOARGS, nullptr},
        {"copy", Proto::copy, METH_NOARGS, nullptr},
        {"contains", Proto::contains, METH_O, nullptr},
        {nullptr, nullptr, 0, nullptr}};
    static inline PyGetSetDef array_getset[] = {
        {const_cast<char*>("length"), length_getter<Proto>, nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr, nullptr, nullptr}};
    // Positional slots: length, concat, repeat, item, the unused slice slot, ass_item, the unused
    // slice-assign slot and contains. There is no in-place concat or repeat, so a += b falls back
    // to concat and binds a new object.
    static inline PySequenceMethods array_sequence = {
        Proto::sq_length, Proto::sq_concat, Proto::sq_repeat,   Proto::sq_item, nullptr,
        Proto::sq_ass_item, nullptr,        Proto::sq_contains, nullptr,        nullptr};
    // Integer and slice subscripts go through the mapping protocol, which uses the same length
    // function.
    static inline PyMappingMethods array_mapping = {Proto::sq_length, Proto::mp_subscript, Proto::mp_ass_subscript};
    // The enumerator works as a context manager through the shared IDisposable enter and exit
    // functions.
    static inline PyMethodDef iter_methods[] = {
        {"__enter__", wrpPye_bltp_idisposable_enter, METH_NOARGS, nullptr},
        {"__exit__", wrpPye_bltp_idisposable_exit, METH_VARARGS, nullptr},
        {nullptr, nullptr, 0, nullptr}};

    static void fill(const char* array_name, const char* iter_name) {
        // Only the array type gets the shared array wrapper as its base; the enumerator type keeps
        // the base that init_adapter_type gives it.
        adapters::init_adapter_type(*ArrayType, array_name, array_new, compare<ArrayType>);
        ArrayType->tp_base = &wrpPye_tyds_ArrayWrapper;
        ArrayType->tp_methods = array_methods;
        ArrayType->tp_getset = array_getset;
        ArrayType->tp_as_sequence = &array_sequence;
        ArrayType->tp_as_mapping = &array_mapping;
        ArrayType->tp_iter = array_iter;

        adapters::init_adapter_type(*IterType, iter_name, iter_new, compare<IterType>);
        IterType->tp_methods = iter_methods;
        IterType->tp_iter = wrpPye_bltp_iter_iter;
        IterType->tp_iternext = iter_next;
    }
};

using Strings = Family<StringElement, PyHost_gn_Array_CBE911FC, PyHost_gn_Iterable_CBE911FC,
                       PyHost_gn_Iter_CBE911FC, &wrpPygn_tyds_ArrayWrapper_CBE911FC, &wrpPygn_tyds_IterWrapper_CBE911FC>;
using FontSources = Family<FontSourceElement, PyHost_gn_Array_487D88D9, PyHost_gn_Iterable_487D88D9,
                           PyHost_gn_Iter_487D88D9, &wrpPygn_tyds_ArrayWrapper_487D88D9,
                           &wrpPygn_tyds_IterWrapper_487D88D9>;
using Int64s = Family<Int64Element, PyHost_gn_Array_E7C32114, PyHost_gn_Iterable_E7C32114,
                      PyHost_gn_Iter_E7C32114, &wrpPygn_tyds_ArrayWrapper_E7C32114, &wrpPygn_tyds_IterWrapper_E7C32114>;

// Adjacent literals join at compile time: GN_NAME("Array", "CBE911FC") gives
// "vextra.diagram._bindkit._generic._ArrayWrapper_CBE911FC".
#define GN_NAME(kind, id) "vextra.diagram._bindkit._generic._" kind "Wrapper_" id

// Returns true only so that it can initialize types_filled; every fill call runs, in this order.
bool fill_types() {
    Strings::fill(GN_NAME("Array", "CBE911FC"), GN_NAME("Iter", "CBE911FC"));
    FontSources::fill(GN_NAME("Array", "487D88D9"), GN_NAME("Iter", "487D88D9"));
    Int64s::fill(GN_NAME("Array", "E7C32114"), GN_NAME("Iter", "E7C32114"));
    return true;
}

// The readers go into the generic table before the host starts, which hands the table over.
bool register_readers() {
    using G = GenericElement;
    // Five entries, each pairing an element id with its list and sequence readers. Shape, Double
    // and PointF have readers but no typed array family here, and Int64 has a family but no
    // reader.
    const struct {
        G element;
        void* list_reader;
        void* sequence_reader;
    } readers[] = {
        {G::FontSourceBase_487D88D9, reinterpret_cast<void*>(fn_clbk_pylist_487D88D9_get_item),
         reinterpret_cast<void*>(fn_clbk_pyseq_487D88D9_get_item)},
        {G::Shape_242040B0, reinterpret_cast<void*>(fn_clbk_pylist_242040B0_get_item),
         reinterpret_cast<void*>(fn_clbk_pyseq_242040B0_get_item)},
        {G::Double_1BA766B5, reinterpret_cast<void*>(fn_clbk_pylist_1BA766B5_get_item),
         reinterpret_cast<void*>(fn_clbk_pyseq_1BA766B5_get_item)},
        {G::PointF_2A1D6ECF, reinterpret_cast<void*>(fn_clbk_pylist_2A1D6ECF_get_item),
         reinterpret_cast<void*>(fn_clbk_pyseq_2A1D6ECF_get_item)},
        {G::String_CBE911FC, reinterpret_cast<void*>(fn_clbk_pylist_CBE911FC_get_item),
         reinterpret_cast<void*>(fn_clbk_pyseq_CBE911FC_get_item)},
    };
    // Both readers of each entry are registered, and the function pointers travel as void*.
    for (const auto& r : readers) {
        vextra_set_generic_list_reader(r.element, r.list_reader);
        vextra_set_generic_sequence_reader(r.element, r.sequence_reader);
    }
    return true;
}

// Namespace-scope initializers in one file run in declaration order, so the types are filled
// before the readers are registered.
const bool types_filled = fill_types();
const bool readers_registered = register_readers();

}  // namespace
}  // namespace generic

// Array checks report the cached family state through report_host_state.
bool wrpPygn_is_not_valid_array_CBE911FC(std::string& m) { return report_host_state(generic::Strings::array_state(), m); }
bool wrpPygn_is_not_valid_array_487D88D9(std::string& m) {
    return report_host_state(generic::FontSources::array_state(), m);
}
bool wrpPygn_is_not_valid_array_E7C32114(std::string& m) { return report_host_state(generic::Int64s::array_state(), m); }
// Iterable and iterator checks look only at their single proxy; unlike iter_state, the iterator
// check leaves out the IDisposable check.
bool wrpPygn_is_not_valid_iterable_CBE911FC(std::string& m) {
    return proxy_not_valid<PyHost_gn_Iterable_CBE911FC>(m);
}
bool wrpPygn_is_not_valid_iterable_487D88D9(std::string& m) {
    return proxy_not_valid<PyHost_gn_Iterable_487D88D9>(m);
}
bool wrpPygn_is_not_valid_iterable_E7C32114(std::string& m) {
    return proxy_not_valid<PyHost_gn_Iterable_E7C32114>(m);
}
bool wrpPygn_is_not_valid_iter_CBE911FC(std::string& m) { return proxy_not_valid<PyHost_gn_Iter_CBE911FC>(m); }
bool wrpPygn_is_not_valid_iter_487D88D9(std::string& m) { return proxy_not_valid<PyHost_gn_Iter_487D88D9>(m); }
bool wrpPygn_is_not_valid_iter_E7C32114(std::string& m) { return proxy_not_valid<PyHost_gn_Iter_E7C32114>(m); }
