// Rules shared by the argument converters of the adapters and of the typed arrays.
#pragma once
#include <Python.h>
#include <cstdint>

#include "runtime/adapters/list_protocol.h"

namespace adapters::rules {

enum InterfaceArgKind : int32_t { kObject = 0, kStruct = 1, kPyObject = 2, kPySequence = 3 };

inline int set(VariantArg* out, int32_t kind, void* value) {
    out->code = kind;
    out->value = value;
    return 1;
}

inline int refuse(const char* text, PyObject* obj) {
    PyErr_Format(PyExc_TypeError, text, Py_TYPE(obj)->tp_name);
    return 0;
}

inline bool is_sized_sequence(PyObject* obj) {
    return PySequence_Check(obj) && Py_TYPE(obj)->tp_as_sequence->sq_length != nullptr;
}

// The host-mark rule: the managed side decides whether the object can be used as the interface.
// An unbound class cannot answer: its binding text is raised instead.
template <typename Proxy>
bool not_bound(Proxy* proxy) {
    if (!proxy->is_not_valid()) return false;
    PyErr_SetString(PyExc_TypeError, proxy->error_msg().c_str());
    return true;
}

// The array-family rule: None; an instance of `adapter` or a subtype (skipped when null); a
// host-marked object the class accepts; a list (kind 2) or other sized sequence (kind 3).
template <typename Proxy>
int convert_concrete(PyObject* obj, VariantArg* out, PyTypeObject* adapter, const char* text) {
    if (obj == Py_None) return set(out, kObject, nullptr);
    if (adapter != nullptr && PyObject_TypeCheck(obj, adapter)) return set(out, kObject, handle_of(obj));
    if (fn_is_clr_record_layout(Py_TYPE(obj)) && fn_is_object_has_host_markattr(obj)) {
        Proxy* proxy = Proxy::get_instance();
        if (not_bound(proxy)) return 0;
        if (proxy->is_assignable_to(handle_of(obj))) return set(out, kObject, handle_of(obj));
        if (PyErr_Occurred()) return 0;   // the check's own managed error
        return refuse(text, obj);
    }
    if (PyList_Check(obj)) return set(out, kPyObject, obj);
    if (is_sized_sequence(obj)) return set(out, kPySequence, obj);
    return refuse(text, obj);
}

}  // namespace adapters::rules
