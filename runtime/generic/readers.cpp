// Typed list and sequence readers: managed code reads the elements of a Python list or sequence
// given for a typed array, converted by the element converter of the id.
#include "runtime/generic/elements.h"
#include "runtime/generic/generic.h"

namespace {

int32_t no_item() { return PyErr_ExceptionMatches(PyExc_IndexError) ? -2 : -1; }

template <typename Out, int (*Convert)(PyObject*, Out*)>
int32_t list_item(PyObject* list, int32_t index, Out* out) {
    // Borrowed: the list keeps the item (and a string view into it) alive.
    PyObject* item = PyList_GetItem(list, index);
    if (item == nullptr) return no_item();
    return Convert(item, out) ? 0 : -1;
}

template <typename Out, int (*Convert)(PyObject*, Out*)>
int32_t sequence_item(PyObject* seq, int32_t index, PyObject** item_out, Out* out) {
    PyObject* item = PySequence_GetItem(seq, index);
    if (item == nullptr) return no_item();
    if (!Convert(item, out)) {
        Py_DECREF(item);
        return -1;
    }
    // The reference keeps the converted value valid until the caller releases it.
    *item_out = item;
    return 0;
}

int to_string(PyObject* obj, PyStringArg* out) { return generic::StringElement::to_clr(obj, out); }
int to_font_source(PyObject* obj, void** out) { return generic::FontSourceElement::to_clr(obj, out); }
int to_double(PyObject* obj, double* out) { return fn_conv_py_float_to_clr_float<double>(obj, out); }

int to_shape(PyObject* obj, void** out) {
    if (wrpPy_conv_py_to_clr_24568091_Shape == nullptr) {
        if (obj == Py_None) {
            *out = nullptr;
            return 1;
        }
        return generic::refuse_element("Shape", obj);
    }
    return wrpPy_conv_py_to_clr_24568091_Shape(obj, out);
}

// The drawing module's converter writes the managed PointF value; it is there once start-up has
// imported the capsule.
int to_point(PyObject* obj, void* out) {
    if (&wrpPyl_convcaps_py_to_clr_EDE1485C_PointF == nullptr || wrpPyl_convcaps_py_to_clr_EDE1485C_PointF == nullptr) {
        PyErr_SetString(PyExc_SystemError, "the PointF converter is not imported");
        return 0;
    }
    return wrpPyl_convcaps_py_to_clr_EDE1485C_PointF(obj, out);
}

}  // namespace

int32_t fn_clbk_pylist_CBE911FC_get_item(PyObject* l, int32_t i, PyStringArg* out) {
    return list_item<PyStringArg, to_string>(l, i, out);
}
int32_t fn_clbk_pylist_487D88D9_get_item(PyObject* l, int32_t i, void** out) {
    return list_item<void*, to_font_source>(l, i, out);
}
int32_t fn_clbk_pylist_1BA766B5_get_item(PyObject* l, int32_t i, double* out) {
    return list_item<double, to_double>(l, i, out);
}
int32_t fn_clbk_pylist_2A1D6ECF_get_item(PyObject* l, int32_t i, void* out) {
    return list_item<void, to_point>(l, i, out);
}
int32_t fn_clbk_pylist_242040B0_get_item(PyObject* l, int32_t i, void** out) {
    return list_item<void*, to_shape>(l, i, out);
}
int32_t fn_clbk_pyseq_CBE911FC_get_item(PyObject* s, int32_t i, PyObject** item, PyStringArg* out) {
    return sequence_item<PyStringArg, to_string>(s, i, item, out);
}
int32_t fn_clbk_pyseq_487D88D9_get_item(PyObject* s, int32_t i, PyObject** item, void** out) {
    return sequence_item<void*, to_font_source>(s, i, item, out);
}
int32_t fn_clbk_pyseq_1BA766B5_get_item(PyObject* s, int32_t i, PyObject** item, double* out) {
    return sequence_item<double, to_double>(s, i, item, out);
}
int32_t fn_clbk_pyseq_2A1D6ECF_get_item(PyObject* s, int32_t i, PyObject** item, void* out) {
    return sequence_item<void, to_point>(s, i, item, out);
}
int32_t fn_clbk_pyseq_242040B0_get_item(PyObject* s, int32_t i, PyObject** item, void** out) {
    return sequence_item<void*, to_shape>(s, i, item, out);
}
