// The wrapper record shared by every wrapped managed object, the out-records of object results,
// the recognition tests and the mark attributes.
#pragma once
#include <Python.h>
#include <cstdint>

// Layout of every wrapper instance: header and the owned managed handle.
struct PyClrObject {
    PyObject_HEAD
    void* handle;
};

// Result of an interface-typed member.
struct PyObjectOutArg {
    void* handle;
    int64_t type_key;
};

// Result of a base-, abstract- or stream-typed member.
struct PyCollectionArg {
    uint32_t kind;   // 0 object handle, 1 struct handle, 2 already a Python object
    void* value;
    int64_t type_key;
};

// Recognition tests.
bool fn_is_this_module_clr_object(PyObject* obj);
bool fn_is_this_module_clr_instance(PyObject* obj, int32_t* kind);

// Mark attributes (kept in the type's own dictionary).
bool fn_set_obj_type_host_markattr(PyTypeObject* type);
bool fn_set_stc_type_host_markattr(PyTypeObject* type);
bool fn_is_object_has_host_markattr(PyObject* obj);
bool fn_is_instance_has_host_markattr(PyObject* obj, int32_t* kind);
bool fn_set_external_ancestor_markattr(PyTypeObject* type, PyTypeObject* ancestor);
bool fn_has_external_ancestor_markattr(PyObject* obj, PyTypeObject* ancestor);
bool fn_set_additional_ifcs_markattr(PyTypeObject* type, int count, ...);
bool fn_set_implicit_ifcs_markattr(PyTypeObject* type, int count, ...);
bool fn_contains_additional_ifc_markattr(PyObject* obj, PyTypeObject* ifc);
bool fn_contains_implicit_ifc_markattr(PyTypeObject* type, PyTypeObject* declared);
