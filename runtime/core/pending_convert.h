// TEMPORARY until the converters land: the few converter declarations the object model uses.
#pragma once
#include <Python.h>
#include <cstdint>
#include "runtime/core/clr_object.h"

struct VariantArg {
    int32_t code;
    void* value;
};
int fn_conv_py_variant_to_clr_variant(PyObject* obj, VariantArg* arg);
// True only for static types whose instances are at least sizeof(PyClrObject) bytes and have no
// variable-size part. Such types have room for the handle field.
inline bool fn_is_clr_record_layout(PyTypeObject* type) {
    return !(type->tp_flags & Py_TPFLAGS_HEAPTYPE) &&
           type->tp_basicsize >= static_cast<Py_ssize_t>(sizeof(PyClrObject)) && type->tp_itemsize == 0;
}
int fn_conv_py_bool_to_clr_bool(PyObject* obj, uint8_t* value);
int fn_conv_py_long_to_clr_int32(PyObject* obj, int32_t* value);
int fn_conv_py_long_to_clr_int64(PyObject* obj, int64_t* value);
struct PyStringArg {
    int32_t length;
    int32_t kind;
    const void* data;
};
// PyUnicode_READY returns 0 on success. data points into the str's own storage, so arg stays
// usable only while obj is alive. kind is the width of one code point in bytes: 1, 2 or 4.
inline int fn_conv_py_string_to_clr_string_value(PyObject* obj, PyStringArg* arg) {
    if (PyUnicode_READY(obj) != 0) return 0;
    arg->length = static_cast<int32_t>(PyUnicode_GET_LENGTH(obj));
    arg->kind = PyUnicode_KIND(obj);
    arg->data = PyUnicode_DATA(obj);
    return 1;
}
#include <string>
PyObject* fn_conv_clr_string_to_py_string(const char16_t* units, int32_t count);
PyObject* fn_conv_clr_string_to_py_unraisable(const char16_t* units, int32_t count);
std::u16string* fn_create_u16_buffer(const char16_t* units, int32_t count);
PyObject* fn_conv_clr_bytes_to_py_bytes(const void* bytes, int32_t length);
