/*
 * Wrap null-tolerant reference counting, and a new reference to None, as plain functions.
 */
#include "runtime/callbacks/object_callbacks.h"

void fn_xinc_ref(PyObject* obj) { Py_XINCREF(obj); }
void fn_xdec_ref(PyObject* obj) { Py_XDECREF(obj); }
PyObject* fn_get_py_none() { Py_RETURN_NONE; }
