// Static field descriptors (`_FieldDescrType`), dual-use method descriptors
// (`_MixMethodDescrType`) and method objects (`_MethodObjectType`).
#pragma once
#include <Python.h>

// Holds a strong reference to owner, released on dealloc, and borrows def.
struct PyShFieldDescrObject {
    PyObject_HEAD
    PyTypeObject* owner;
    PyGetSetDef* def;
};

struct PyShMixMethodDescrObject {
    PyObject_HEAD
    PyTypeObject* owner;
    PyObject* unbound;   // a method object without an instance
    PyMethodDef* def;    // instance-level definition
};

// Each instance keeps strong references to owner and self (when self is present) and borrows def.
struct PyShCMethodObject {
    PyObject_HEAD
    PyMethodDef* def;
    // Null for an unbound method object.
    PyObject* self;
    // Must start as null; dealloc relies on it to know whether weak references exist.
    PyObject* weakreflist;
    PyTypeObject* owner;
#if PY_VERSION_HEX >= 0x03090000
    // Set only for METH_NOARGS defs; otherwise null, and calls fall back to tp_call.
    vectorcallfunc vectorcall;
#else
    // The pre-3.9 counterpart of vectorcall, always set.
    PyObject* (*call)(PyShCMethodObject* method, PyObject* args, PyObject* kwargs);
#endif
};

extern PyTypeObject PyShFieldDescr_Type;
extern PyTypeObject PyShMixMethodDescr_Type;
extern PyTypeObject PyShCMethod_Type;

PyObject* PyShDescr_NewStaticField(PyTypeObject* owner, PyGetSetDef* def);
PyObject* PyShDescr_NewMethod(PyTypeObject* owner, PyMethodDef* type_def, PyMethodDef* instance_def);
PyObject* PyShCMethod_New(PyTypeObject* owner, PyMethodDef* def, PyObject* self);
