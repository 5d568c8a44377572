/*
 * Lends caller-owned memory to Python through a buffer-exporting type. fn_create_shlbuffer_view
 * wraps a pointer, a length and a read-only flag, and wrpPye_tybm_bf_getbuffer exports them
 * through PyBuffer_FillInfo. After fn_detach_shlbuffer_view nulls the pointer, further exports
 * fail with BufferError.
 */
#include "runtime/callbacks/buffer_view.h"

namespace {

PyBufferProcs buffer_procs = {wrpPye_tybm_bf_getbuffer, nullptr};

PyTypeObject make_view_type() {
    PyTypeObject t = {PyVarObject_HEAD_INIT(nullptr, 0)};
    t.tp_name = "vextra.diagram._bindkit._interop._ShlBufferView";
    t.tp_basicsize = sizeof(PyShlBufferView);
    t.tp_flags = Py_TPFLAGS_DEFAULT;
    t.tp_as_buffer = &buffer_procs;
    return t;
}

}  // namespace

PyTypeObject PyShlBufferView_Type = make_view_type();

int wrpPye_tybm_bf_getbuffer(PyObject* self, Py_buffer* view, int flags) {
    auto* v = reinterpret_cast<PyShlBufferView*>(self);
    if (v->buffer == nullptr) {
        PyErr_SetString(PyExc_BufferError, "the buffer is no longer available");
        if (view != nullptr) view->obj = nullptr;
        return -1;
    }
    return PyBuffer_FillInfo(view, self, v->buffer, static_cast<Py_ssize_t>(v->length), v->readonly, flags);
}

PyObject* fn_create_shlbuffer_view(void* buffer, Py_ssize_t length, int readonly) {
    // Readies the type on first use, detected by its still-empty tp_dict, so views can be made
    // without the module having been built.
    if (PyShlBufferView_Type.tp_dict == nullptr && PyType_Ready(&PyShlBufferView_Type) < 0) return nullptr;
    auto* v = PyObject_New(PyShlBufferView, &PyShlBufferView_Type);
    if (v == nullptr) return nullptr;
    v->buffer = buffer;
    v->length = length;
    v->readonly = readonly;
    return reinterpret_cast<PyObject*>(v);
}

void fn_detach_shlbuffer_view(PyObject* view) {
    auto* v = reinterpret_cast<PyShlBufferView*>(view);
    v->buffer = nullptr;
    v->length = 0;
}
