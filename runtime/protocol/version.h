// Version attribute objects (`_ModuleVersionType`) and the version protocol of the family's
// modules.
#pragma once
#include <Python.h>
#include <cstdint>

// Every module of the family lays its version objects out this way, each with its own type.
struct PyShVersionObject {
    PyObject_HEAD
    int32_t major;
    int32_t minor;
    int32_t patch;
    int32_t sub;
    PyObject* view;
};

extern PyTypeObject PyShVersionAttr_Type;

PyObject* PyShVersionAttr_Create(int32_t major, int32_t minor, int32_t patch, int32_t sub, const char* text);
// Read another module's version object by layout alone; callers check the layout first.
PyObject* PyShVersionAttr_GetView(PyObject* obj);
int PyShVersionAttr_Compare(const int32_t reference[4], PyObject* obj);
// True when the object is laid out as a version object: a fixed-size instance that covers the
// four numbers and the view, and a view that is a str.
bool PyShVersionAttr_HasLayout(PyObject* obj);
