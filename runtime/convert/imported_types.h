// Python classes the converters test against or build: imported on first use and kept for the
// life of the process, so that a conversion costs no import and no attribute lookup.
#pragma once
#include <Python.h>

// Each returns a borrowed reference, or null with ImportError (chained to the cause).
PyTypeObject* fn_conv_decimal_type();
PyTypeObject* fn_conv_decimal_tuple_type();
PyTypeObject* fn_conv_uuid_type();
PyObject* fn_conv_timezone_type();
PyObject* fn_conv_timezone_utc();

// Instance test against an imported class: 1, 0, or -1 with the import error.
inline int fn_conv_is_instance(PyObject* obj, PyTypeObject* (*type_getter)()) {
    PyTypeObject* type = type_getter();
    if (type == nullptr) return -1;
    return PyObject_TypeCheck(obj, type) ? 1 : 0;
}
