// Strings and characters: a str passes to managed code as a view of its own storage.
#pragma once
#include <Python.h>
#include <cstdint>
#include <string>

struct PyStringArg {
    int32_t length;    // characters of the storage width; -1 for None
    int32_t kind;      // bytes per character: 1, 2 or 4
    const void* data;  // the str's canonical buffer, valid while the str lives
};

// The longest str that fits the 32-bit length: true when `length` does, else OverflowError.
inline bool fn_conv_string_length_fits(Py_ssize_t length) {
    if (length <= INT32_MAX) return true;
    PyErr_SetString(PyExc_OverflowError, "string is too long");
    return false;
}

// A str (or subclass) to its view, without the None and type tests.
__attribute__((always_inline)) inline int fn_conv_py_string_to_clr_string_value(PyObject* obj, PyStringArg* arg) {
    if (PyUnicode_READY(obj) != 0) {
        PyErr_SetString(PyExc_TypeError, "unicode object is not ready");
        return 0;
    }
    Py_ssize_t length = PyUnicode_GET_LENGTH(obj);
    if (!fn_conv_string_length_fits(length)) return 0;
    int kind = PyUnicode_KIND(obj);
    if (kind != PyUnicode_1BYTE_KIND && kind != PyUnicode_2BYTE_KIND && kind != PyUnicode_4BYTE_KIND) {
        PyErr_Format(PyExc_TypeError, "unknown unicode encoding '%i'", kind);
        return 0;
    }
    arg->length = static_cast<int32_t>(length);
    arg->kind = kind;
    arg->data = PyUnicode_DATA(obj);
    return 1;
}

// Python to managed. The string converter is inline: after the ints, the most common argument.
int fn_conv_refuse_string(PyObject* obj);   // "can't build String from '%s'"
__attribute__((always_inline)) inline int fn_conv_py_string_to_clr_string(PyObject* obj, PyStringArg* arg) {
    if (obj == Py_None) {
        arg->length = -1;
        return 1;
    }
    if (!PyUnicode_Check(obj)) return fn_conv_refuse_string(obj);
    return fn_conv_py_string_to_clr_string_value(obj, arg);
}
int fn_conv_py_string_to_clr_char(PyObject* obj, uint16_t* value);
int fn_read_py_string(PyObject* obj, PyStringArg* arg);

// Managed to Python: UTF-16 code units with a count.
PyObject* fn_conv_clr_string_to_py_string(const char16_t* units, int32_t count);
PyObject* fn_conv_clr_string_to_py_unraisable(const char16_t* units, int32_t count);
std::u16string* fn_create_u16_buffer(const char16_t* units, int32_t count);
PyObject* fn_conv_clr_char_to_py_string(uint16_t unit);
PyObject* fn_write_py_char(uint16_t unit);
