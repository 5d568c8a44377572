// Trusting the host mark of a type: an object whose type carries `_vextra_clr_host` is read as a
// wrapper record (header + managed handle). A mark is only honoured where that read is sound.
#pragma once
#include <Python.h>
#include <cstdint>

#include "runtime/core/clr_object.h"

// A type whose instances can hold a wrapper record: static (a Python class statement can copy
// the mark into any heap type), at least as large as the record, and of fixed size.
inline bool fn_is_clr_record_layout(PyTypeObject* type) {
    return !(type->tp_flags & Py_TPFLAGS_HEAPTYPE) &&
           type->tp_basicsize >= static_cast<Py_ssize_t>(sizeof(PyClrObject)) &&
           type->tp_itemsize == 0;
}

// The host mark test to use wherever a marked object's handle is read: true with the kind
// (0 class, 1 struct) when the type carries the mark and has the record layout; else false and
// the kind untouched.
inline bool fn_is_instance_has_sound_host_markattr(PyObject* obj, int32_t* kind) {
    return fn_is_clr_record_layout(Py_TYPE(obj)) && fn_is_instance_has_host_markattr(obj, kind);
}
