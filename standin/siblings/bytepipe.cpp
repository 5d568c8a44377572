// Stand-in of vextra.bytepipe: BufferStream, a file object over an in-memory byte buffer that
// does not derive from io, so vextra.diagram has to recognise it by its own type.
#include <Python.h>

#include <cstring>

#include "sibling_module.h"

namespace {

// Handed to create_sibling_module when the module is built.
const vextra_standin::SiblingInfo info = {"vextra.bytepipe", "BYTEPIPE", {22, 6, 1, 0},
                                          {22, 6, 0, 0}};

// Instance layout: the bytes live in a growable PyMem block, and one cursor serves both reading
// and writing.
struct BufferStreamObject {
    PyObject_HEAD
    char* data;  // PyMem-allocated; null while empty
    // Count of bytes that hold content; capacity is never smaller once data is allocated.
    Py_ssize_t size;
    Py_ssize_t capacity;
    Py_ssize_t pos;  // may lie beyond size after a seek; a write there fills the gap with zeros
    // Set by close and cleared again by __init__; while set, every method but close and the closed
    // getter raises ValueError.
    int closed;
};

// Only the header is set here; ready_stream_type fills the slots on first module import.
PyTypeObject buffer_stream_type = {PyVarObject_HEAD_INIT(nullptr, 0)};

BufferStreamObject* as_stream(PyObject* self) {
    return reinterpret_cast<BufferStreamObject*>(self);
}

bool refuse_closed(BufferStreamObject* s) {
    if (!s->closed) return false;
    PyErr_SetString(PyExc_ValueError, "I/O operation on closed file.");
    return true;
}

// PyMem_Free accepts null, so this can run on a never-filled or already closed stream.
void release_data(BufferStreamObject* s) {
    PyMem_Free(s->data);
    s->data = nullptr;
    s->size = s->capacity = s->pos = 0;
}

// Grows by at least half the current capacity and to no less than 64 bytes. For example, capacity
// 64 and needed 70 gives grown 96, so 96 is allocated. PyMem_Realloc of null data allocates fresh.
// On failure the old block and capacity are kept.
int reserve(BufferStreamObject* s, Py_ssize_t needed) {
    if (needed <= s->capacity) return 0;
    Py_ssize_t grown = s->capacity + s->capacity / 2;
    Py_ssize_t capacity = needed > grown ? needed : grown;
    if (capacity < 64) capacity = 64;
    char* data = static_cast<char*>(PyMem_Realloc(s->data, static_cast<size_t>(capacity)));
    if (!data) {
        PyErr_NoMemory();
        return -1;
    }
    s->data = data;
    s->capacity = capacity;
    return 0;
}

// Writes at the position; the stream's bytes never alias `bytes` (it exports no buffer).
Py_ssize_t write_bytes(BufferStreamObject* s, const char* bytes, Py_ssize_t count) {
    // Checked before adding, since pos + count itself could overflow Py_ssize_t.
    if (s->pos > PY_SSIZE_T_MAX - count) {
        PyErr_SetString(PyExc_OverflowError, "new position too large");
        return -1;
    }
    Py_ssize_t end = s->pos + count;
    if (reserve(s, end) < 0) return -1;
    // Writing past the end zero-fills the gap first. For example, size 4, pos 10 and 3 bytes:
    // bytes 4 to 9 become zero, 10 to 12 take the data, and size becomes 13.
    if (s->pos > s->size) std::memset(s->data + s->size, 0, static_cast<size_t>(s->pos - s->size));
    if (count) std::memcpy(s->data + s->pos, bytes, static_cast<size_t>(count));
    s->pos = end;
    if (end > s->size) s->size = end;
    return count;
}

// Zero rather than negative when a seek has put pos beyond size.
Py_ssize_t available(const BufferStreamObject* s) {
    return s->pos < s->size ? s->size - s->pos : 0;
}

int stream_init(PyObject* self, PyObject* args, PyObject* kwargs) {
    static const char* kwlist[] = {"initial_bytes", nullptr};
    Py_buffer initial = {};
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|y*:BufferStream",
                                     const_cast<char**>(kwlist), &initial))
        return -1;
    BufferStreamObject* s = as_stream(self);
    // A second __init__ on a live object drops its old content instead of appending to it.
    release_data(s);
    s->closed = 0;
    // Without initial_bytes the zeroed Py_buffer keeps buf and obj null, so nothing is written or
    // released.
    Py_ssize_t written = initial.buf ? write_bytes(s, static_cast<const char*>(initial.buf),
                                                   initial.len)
                                     : 0;
    if (initial.obj) PyBuffer_Release(&initial);
    // write_bytes left the cursor after the initial bytes; it is rewound so reading starts at the
    // beginning.
    s->pos = 0;
    return written < 0 ? -1 : 0;
}

void stream_dealloc(PyObject* self) {
    PyMem_Free(as_stream(self)->data);
    Py_TYPE(self)->tp_free(self);
}

// read([size]): None or a negative size reads to the end.
PyObject* stream_read(PyObject* self, PyObject* args) {
    PyObject* size_arg = Py_None;
    if (!PyArg_ParseTuple(args, "|O:read", &size_arg)) return nullptr;
    BufferStreamObject* s = as_stream(self);
    if (refuse_closed(s)) return nullptr;
    Py_ssize_t size = -1;
    if (size_arg != Py_None) {
        size = PyNumber_AsSsize_t(size_arg, PyExc_OverflowError);
        // -1 is a valid size here, so only a set exception marks failure.
        if (size == -1 && PyErr_Occurred()) return nullptr;
    }
    Py_ssize_t n = available(s);
    if (size >= 0 && size < n) n = size;
    // Passing null for an empty result avoids arithmetic on data while it is still null.
    PyObject* result = PyBytes_FromStringAndSize(n ? s->data + s->pos : nullptr, n);
    // The cursor only moves once the bytes object exists, so a failed read consumes nothing.
    if (result) s->pos += n;
    return result;
}

PyObject* stream_readinto(PyObject* self, PyObject* target) {
    BufferStreamObject* s = as_stream(self);
    if (refuse_closed(s)) return nullptr;
    Py_buffer view;
    // w* requires a writable buffer; the copy is bounded by both its length and what remains.
    if (!PyArg_Parse(target, "w*:readinto", &view)) return nullptr;
    Py_ssize_t n = available(s);
    if (view.len < n) n = view.len;
    if (n) std::memcpy(view.buf, s->data + s->pos, static_cast<size_t>(n));
    s->pos += n;
    PyBuffer_Release(&view);
    return PyLong_FromSsize_t(n);
}

PyObject* stream_write(PyObject* self, PyObject* data) {
    BufferStreamObject* s = as_stream(self);
    if (refuse_closed(s)) return nullptr;
    Py_buffer view;
    // y* accepts any bytes-like object and holds it until released.
    if (!PyArg_Parse(data, "y*:write", &view)) return nullptr;
    Py_ssize_t n = write_bytes(s, static_cast<const char*>(view.buf), view.len);
    PyBuffer_Release(&view);
    return n < 0 ? nullptr : PyLong_FromSsize_t(n);
}

// seek(offset[, whence]) as io.BytesIO does it: a relative seek before the start stops at 0.
PyObject* stream_seek(PyObject* self, PyObject* args) {
    Py_ssize_t offset;
    int whence = 0;
    if (!PyArg_ParseTuple(args, "n|i:seek", &offset, &whence)) return nullptr;
    BufferStreamObject* s = as_stream(self);
    if (refuse_closed(s)) return nullptr;
    // Order matters: whence is validated before offset so a bad whence is reported as such.
    if (whence < 0 || whence > 2) {
        PyErr_Format(PyExc_ValueError, "invalid whence (%i, should be 0, 1 or 2)", whence);
        return nullptr;
    }
    if (whence == 0 && offset < 0) {
        PyErr_Format(PyExc_ValueError, "negative seek value %zd", offset);
        return nullptr;
    }
    Py_ssize_t base = whence == 0 ? 0 : whence == 1 ? s->pos : s->size;
    // Only positive offsets can overflow, since base is never negative.
    if (offset > 0 && base > PY_SSIZE_T_MAX - offset) {
        PyErr_SetString(PyExc_OverflowError, "new position too large");
        return nullptr;
    }
    Py_ssize_t pos = base + offset;
    // Example: pos 5 and seek(-8, 1) give -3, stored as 0. With whence 2, size 10 and offset 5 the
    // cursor goes to 15, past the end.
    s->pos = pos < 0 ? 0 : pos;
    return PyLong_FromSsize_t(s->pos);
}

PyObject* stream_tell(PyObject* self, PyObject*) {
    BufferStreamObject* s = as_stream(self);
    return refuse_closed(s) ? nullptr : PyLong_FromSsize_t(s->pos);
}

PyObject* stream_flush(PyObject* self, PyObject*) {
    if (refuse_closed(as_stream(self))) return nullptr;
    Py_RETURN_NONE;
}

// close needs no open check: it can be called again and simply re-releases the empty buffer.
PyObject* stream_close(PyObject* self, PyObject*) {
    BufferStreamObject* s = as_stream(self);
    release_data(s);
    s->closed = 1;
    Py_RETURN_NONE;
}

// readable(), writable() and seekable() all hold for an open buffer.
PyObject* stream_capable(PyObject* self, PyObject*) {
    if (refuse_closed(as_stream(self))) return nullptr;
    Py_RETURN_TRUE;
}

// Returns the whole content whatever the cursor position.
PyObject* stream_getvalue(PyObject* self, PyObject*) {
    BufferStreamObject* s = as_stream(self);
    if (refuse_closed(s)) return nullptr;
    return PyBytes_FromStringAndSize(s->size ? s->data : nullptr, s->size);
}

// Exactly a bool: readers of `closed` accept nothing else.
PyObject* stream_get_closed(PyObject* self, void*) {
    return PyBool_FromLong(as_stream(self)->closed);
}

PyMethodDef stream_methods[] = {
    {"read", stream_read, METH_VARARGS, nullptr},
    {"readinto", stream_readinto, METH_O, nullptr},
    {"write", stream_write, METH_O, nullptr},
    {"seek", stream_seek, METH_VARARGS, nullptr},
    {"tell", stream_tell, METH_NOARGS, nullptr},
    {"flush", stream_flush, METH_NOARGS, nullptr},
    {"close", stream_close, METH_NOARGS, nullptr},
    {"readable", stream_capable, METH_NOARGS, nullptr},
    {"writable", stream_capable, METH_NOARGS, nullptr},
    {"seekable", stream_capable, METH_NOARGS, nullptr},
    {"getvalue", stream_getvalue, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

PyGetSetDef stream_getset[] = {
    {const_cast<char*>("closed"), stream_get_closed, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};

// The flag test lets the module be initialised more than once without readying the static type
// twice.
int ready_stream_type() {
    PyTypeObject& t = buffer_stream_type;
    if (t.tp_flags & Py_TPFLAGS_READY) return 0;
    t.tp_name = "vextra.bytepipe.BufferStream";
    t.tp_basicsize = sizeof(BufferStreamObject);
    // No Py_TPFLAGS_BASETYPE, so the type cannot be subclassed from Python.
    t.tp_flags = Py_TPFLAGS_DEFAULT;
    t.tp_new = PyType_GenericNew;
    t.tp_init = stream_init;
    t.tp_dealloc = stream_dealloc;
    t.tp_methods = stream_methods;
    t.tp_getset = stream_getset;
    return PyType_Ready(&t);
}

PyModuleDef bytepipe_def = {PyModuleDef_HEAD_INIT, "vextra.bytepipe",
                            "In-memory byte streams of the family.", -1, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit_bytepipe(void) {
    if (ready_stream_type() < 0) return nullptr;
    PyObject* module = vextra_standin::create_sibling_module(&bytepipe_def, info);
    if (!module) return nullptr;
    // PyModule_AddObject steals a reference only on success, so one is added for it and taken back
    // on failure.
    Py_INCREF(&buffer_stream_type);
    if (PyModule_AddObject(module, "BufferStream",
                           reinterpret_cast<PyObject*>(&buffer_stream_type)) < 0) {
        Py_DECREF(&buffer_stream_type);
        Py_CLEAR(module);
    }
    return module;
}
