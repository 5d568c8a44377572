// Names of the object model, the converters and the argument helpers that the adapters call.
#pragma once
#include <Python.h>
#include <cstdint>

#include "runtime/core/clr_object.h"
#include "runtime/core/errors.h"

struct VariantArg {
    int32_t code;
    void* value;
};

struct PyStringArg {
    int32_t length;
    int32_t kind;
    const void* data;
};

// Shared wrapper slots.
void wrapClrObject_tp_dealloc(PyObject* self);
Py_hash_t wrapClrObject_hash(PyObject* self);
int wrapClrObject_tp_init_fault(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* wrapClrObject_tp_richcompare(void* left, void* right, int op);

// Value converters ("O&" shape: 1 success, 0 with an error set).
int fn_conv_py_variant_to_clr_variant(PyObject* obj, VariantArg* out);
int fn_conv_py_string_to_clr_string(PyObject* obj, PyStringArg* out);
int fn_conv_py_long_to_clr_int32(PyObject* obj, int32_t* out);
int fn_conv_py_long_to_clr_int64(PyObject* obj, int64_t* out);
template <typename T>
int fn_conv_py_float_to_clr_float(PyObject* obj, T* out);
int fn_conv_py_bool_to_clr_bool(PyObject* obj, uint8_t* out);

// Argument helpers.
bool fn_check_args_count_out_of_range(int64_t given, const char* name, int64_t minimum, int64_t maximum);
int fn_conv_py_obj_to_ssize_t(PyObject* obj, int64_t* out);
int fn_conv_py_optional_to_ssize_t(PyObject* args, int64_t* out);
PyObject* PyShImport_ImportType(const char* module_name, PyObject* attr_name);
bool PyShlObject_HasLength(PyObject* obj);
bool PyShlObject_HasIter(PyObject* obj);
