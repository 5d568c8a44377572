// `_ShlBufferView`: lends memory that the caller owns to Python code through the buffer protocol,
// for the length of one call.
#pragma once
#include <Python.h>
#include <cstdint>

struct PyShlBufferView {
    PyObject_HEAD
    void* buffer;
    int64_t length;
    int32_t readonly;
};

extern PyTypeObject PyShlBufferView_Type;

PyObject* fn_create_shlbuffer_view(void* buffer, Py_ssize_t length, int readonly);
int wrpPye_tybm_bf_getbuffer(PyObject* self, Py_buffer* view, int flags);
// After the call that lent the memory: later buffer requests are refused. Buffers already
// exported stay the callee's responsibility.
void fn_detach_shlbuffer_view(PyObject* view);
