// Imports of the family's modules and types, and adding static types to modules.
#pragma once
#include <Python.h>
#include <cstdint>

// Imports a sibling module and accepts it when its threshold <= reference <= its VERSION.
PyObject* PyShImport_ImportRefModule(const char* importer, const char* module_name, const int32_t reference[4]);
PyObject* PyShImport_ImportType(const char* module_name, PyObject* attr_name);
int PyShModule_AddType(PyObject* module, PyTypeObject* type, const char* name);

bool PyShlObject_HasLength(PyObject* obj);
bool PyShlObject_HasIter(PyObject* obj);
