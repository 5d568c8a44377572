// How each element type crosses: the Python-to-managed converter (Arg, passed to managed members
// as E), and what managed code delivers (R) turned into a Python object.
#pragma once
#include <Python.h>
#include <cstdint>

#include "runtime/adapters/list_protocol.h"
#include "runtime/convert/integers.h"
#include "runtime/convert/strings.h"
#include "runtime/core/managed_services.h"

// Conversions of the generated FontSourceBase and Shape wrappers and the PointF converter that
// start-up takes from the drawing module's capsule. Weak: a build without them links, and their
// elements are then refused (see the traits below).
int wrpPy_conv_py_to_clr_48237040_FontSourceBase(PyObject* obj, void** out) __attribute__((weak));
PyObject* wrpPy_conv_clr_to_py_48237040_FontSourceBase(void* handle) __attribute__((weak));
int wrpPy_conv_py_to_clr_24568091_Shape(PyObject* obj, void** out) __attribute__((weak));
extern int (*wrpPyl_convcaps_py_to_clr_EDE1485C_PointF)(PyObject* obj, void* out) __attribute__((weak));

namespace generic {

inline int refuse_element(const char* element, PyObject* obj) {
    PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'", element, Py_TYPE(obj)->tp_name);
    return 0;
}

// CBE911FC: a view of the str's storage in; a new str out (null means failure).
struct StringElement {
    using Arg = PyStringArg;
    using E = const PyStringArg*;
    using R = PyObject*;
    static int to_clr(PyObject* obj, Arg* arg) { return fn_conv_py_string_to_clr_string(obj, arg); }
    static E pass(Arg* arg) { return arg; }
    static PyObject* to_py(R value) {
        if (value == nullptr) adapters::ensure_error();
        return value;
    }
    static void drop(R value) { Py_XDECREF(value); }
};

// 487D88D9: managed handles both ways; a delivered handle is owned by the new wrapper.
struct FontSourceElement {
    using Arg = void*;
    using E = void*;
    using R = void*;
    static int to_clr(PyObject* obj, Arg* arg) {
        if (wrpPy_conv_py_to_clr_48237040_FontSourceBase == nullptr) {
            if (obj == Py_None) {
                *arg = nullptr;
                return 1;
            }
            return refuse_element("FontSourceBase", obj);
        }
        return wrpPy_conv_py_to_clr_48237040_FontSourceBase(obj, arg);
    }
    static E pass(Arg* arg) { return *arg; }
    static PyObject* to_py(R handle) {
        if (handle == nullptr) Py_RETURN_NONE;
        if (wrpPy_conv_clr_to_py_48237040_FontSourceBase == nullptr) {
            release_unwrapped_handle(handle);
            PyErr_SetString(PyExc_TypeError, "FontSourceBase wrapper is not available");
            return nullptr;
        }
        return wrpPy_conv_clr_to_py_48237040_FontSourceBase(handle);
    }
    static void drop(R handle) { release_unwrapped_handle(handle); }
};

// E7C32114: 64-bit integers both ways.
struct Int64Element {
    using Arg = int64_t;
    using E = int64_t;
    using R = int64_t;
    static int to_clr(PyObject* obj, Arg* arg) { return fn_conv_py_long_to_clr_int64(obj, arg); }
    static E pass(Arg* arg) { return *arg; }
    static PyObject* to_py(R value) { return PyLong_FromLongLong(value); }
    static void drop(R) {}
};

}  // namespace generic
