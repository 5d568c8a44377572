// byte[] arguments: a view of the object's own buffer, held for the managed call.
#pragma once
#include <Python.h>
#include <cstdint>

struct PyBytesArg {
    uint32_t acquired;  // 1 once a view is held (it must then be released)
    int32_t length;     // -1 for None
    void* data;
};

static_assert(sizeof(Py_buffer) == 80, "the managed side reserves 80 bytes for a buffer view");

// Lives on the caller's stack for one managed call; releases the view it holds.
class PyBytesArgBuilder {
public:
    PyBytesArgBuilder() : m_view(), m_info{0, -1, nullptr} {}
    ~PyBytesArgBuilder() {
        if (m_info.acquired) PyBuffer_Release(&m_view);
    }
    PyBytesArgBuilder(const PyBytesArgBuilder&) = delete;
    PyBytesArgBuilder& operator=(const PyBytesArgBuilder&) = delete;

    PyBytesArg* get_info() { return &m_info; }
    Py_buffer* get_view() { return &m_view; }

private:
    Py_buffer m_view;
    PyBytesArg m_info;
};

int fn_conv_py_bytes_to_clr_bytes(PyObject* obj, PyBytesArgBuilder* builder);
int fn_conv_py_bytes_to_clr_bytes_value(PyObject* obj, PyBytesArgBuilder* builder);
int fn_read_py_buffer(PyObject* obj, Py_buffer* view, PyBytesArg* info);
PyObject* fn_conv_clr_bytes_to_py_bytes(const void* bytes, int32_t count);

// Buffer-view callbacks of the managed side, which holds the record itself.
int32_t fn_get_sizeof_py_byffer();
void fn_create_py_byffer(Py_buffer* view);
int fn_read_py_buffer_view(PyObject* obj, Py_buffer* view, PyBytesArg* info);
void fn_release_py_buffer(Py_buffer* view);
