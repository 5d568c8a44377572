/*
 * Turns an object exposing the buffer protocol into a pointer and length that managed code reads
 * during a call, and managed bytes back into a bytearray. The view is released by the
 * PyBytesArgBuilder destructor or, where managed code keeps the Py_buffer record itself, by
 * fn_release_py_buffer.
 */
#include "runtime/convert/bytes.h"

#include <cstring>

int fn_read_py_buffer(PyObject* obj, Py_buffer* view, PyBytesArg* info) {
    if (PyObject_GetBuffer(obj, view, PyBUF_SIMPLE) != 0) {
        // Whatever error the buffer request raised is replaced by this BufferError.
        PyErr_Clear();
        PyErr_SetString(PyExc_BufferError, "can't get internal buffer");
        return 0;
    }
    // Set before the checks below so a view they reject is still released by its owner.
    info->acquired = 1;
    if (!PyBuffer_IsContiguous(view, 'C')) {
        PyErr_SetString(PyExc_BufferError, "buffer is not contiguous");
        return 0;
    }
    // The managed length is int32, so a larger buffer fails.
    if (view->len > INT32_MAX) {
        PyErr_SetString(PyExc_BufferError, "buffer is too long");
        return 0;
    }
    info->length = static_cast<int32_t>(view->len);
    info->data = view->buf;
    return 1;
}

int fn_conv_py_bytes_to_clr_bytes_value(PyObject* obj, PyBytesArgBuilder* builder) {
    return fn_read_py_buffer(obj, builder->get_view(), builder->get_info());
}

int fn_conv_py_bytes_to_clr_bytes(PyObject* obj, PyBytesArgBuilder* builder) {
    if (obj == Py_None) {
        // None gives length -1 with no view acquired.
        builder->get_info()->length = -1;
        return 1;
    }
    if (!PyObject_CheckBuffer(obj)) {
        PyErr_Format(PyExc_TypeError, "can't build byte[] from '%s'", Py_TYPE(obj)->tp_name);
        return 0;
    }
    return fn_conv_py_bytes_to_clr_bytes_value(obj, builder);
}

PyObject* fn_conv_clr_bytes_to_py_bytes(const void* bytes, int32_t count) {
    // A negative count yields an empty bytearray.
    return PyByteArray_FromStringAndSize(static_cast<const char*>(bytes), count < 0 ? 0 : count);
}

int32_t fn_get_sizeof_py_byffer() { return static_cast<int32_t>(sizeof(Py_buffer)); }

void fn_create_py_byffer(Py_buffer* view) { std::memset(view, 0, sizeof(Py_buffer)); }

int fn_read_py_buffer_view(PyObject* obj, Py_buffer* view, PyBytesArg* info) {
    return fn_read_py_buffer(obj, view, info);
}

void fn_release_py_buffer(Py_buffer* view) {
    if (view->obj != nullptr) PyBuffer_Release(view);  // a zero-filled record holds nothing
}
