// Booleans, the eight managed integer types and the two floating-point types.
#pragma once
#include <Python.h>
#include <cstdint>

// An int read as signed 64-bit or, beyond that, as unsigned 64-bit: 1 signed (in *s),
// 2 unsigned (in *u), 0 with the interpreter's error (ints outside -2^63 .. 2^64-1 included).
inline int fn_conv_read_int64_or_uint64(PyObject* obj, int64_t* s, uint64_t* u) {
    long long v = PyLong_AsLongLong(obj);
    if (!(v == -1 && PyErr_Occurred())) {
        *s = v;
        return 1;
    }
    if (!PyErr_ExceptionMatches(PyExc_OverflowError)) return 0;
    PyErr_Clear();
    unsigned long long w = PyLong_AsUnsignedLongLong(obj);
    if (w == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return 0;
    *u = w;
    return 2;
}

// Python to managed ("O&" converters: 1, or 0 with an exception set).
int fn_conv_py_bool_to_clr_bool(PyObject* obj, uint8_t* value);
int fn_conv_py_long_to_clr_int8(PyObject* obj, int8_t* value);
int fn_conv_py_ulong_to_clr_uint8(PyObject* obj, uint8_t* value);
int fn_conv_py_long_to_clr_int16(PyObject* obj, int16_t* value);
int fn_conv_py_ulong_to_clr_uint16(PyObject* obj, uint16_t* value);
int fn_conv_py_long_to_clr_int32_general(PyObject* obj, int32_t* value);
// The most common argument of all inline: an exact int within Int32; the rest (errors included)
// takes the general path, which reads it again.
__attribute__((always_inline)) inline int fn_conv_py_long_to_clr_int32(PyObject* obj, int32_t* value) {
    if (PyLong_CheckExact(obj)) {
        int overflow = 0;
        long v = PyLong_AsLongAndOverflow(obj, &overflow);
        if (overflow == 0 && v >= INT32_MIN && v <= INT32_MAX) {
            *value = static_cast<int32_t>(v);
            return 1;
        }
    }
    return fn_conv_py_long_to_clr_int32_general(obj, value);
}
int fn_conv_py_ulong_to_clr_uint32(PyObject* obj, uint32_t* value);
int fn_conv_py_long_to_clr_int64(PyObject* obj, int64_t* value);
int fn_conv_py_ulong_to_clr_uint64(PyObject* obj, uint64_t* value);

// T is float (Single) or double (Double).
template <typename T>
int fn_conv_py_float_to_clr_float(PyObject* obj, T* value);
extern template int fn_conv_py_float_to_clr_float<float>(PyObject*, float*);
extern template int fn_conv_py_float_to_clr_float<double>(PyObject*, double*);

// A decimal tuple to an integer of type T (one of the eight above).
template <typename T>
int fn_conv_py_decimal_tuple_to_clr_int(PyObject* tuple, T* value);

// Value callbacks.
bool fn_read_py_bool(PyObject* obj);
int fn_read_py_vers_long(PyObject* obj, int64_t* value);
int fn_read_py_double(PyObject* obj, double* value);
PyObject* fn_write_py_bool(uint8_t value);
PyObject* fn_write_py_long(int32_t value);
PyObject* fn_write_py_ulong(uint32_t value);
PyObject* fn_write_py_longlong(int64_t value);
PyObject* fn_write_py_ulonglong(uint64_t value);
PyObject* fn_write_py_double(double value);
