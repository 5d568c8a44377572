// Errors across the boundary: a managed exception becomes a pending RuntimeError; a pending
// Python error becomes a text for the managed side.
#pragma once
#include <Python.h>
#include <cstdint>

struct PyStringArg;

// Takes over both references; either may be null.
void on_clr_exception(PyObject* first, PyObject* second);
// Consumes the pending error: 0 with a new str in *out_text (viewed by *out_view), or -1 without.
int32_t fn_catch_and_clear_py_error(PyObject** out_text, PyStringArg* out_view);
