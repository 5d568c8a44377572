// Reference counting and None for the managed side (object table).
#pragma once
#include <Python.h>

void fn_xinc_ref(PyObject* obj);
void fn_xdec_ref(PyObject* obj);
PyObject* fn_get_py_none();
