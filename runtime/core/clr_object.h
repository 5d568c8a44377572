// The wrapper record shared by every wrapped managed object, the out-records of object results,
// the shared slots, the recognition tests, the mark attributes and the result conversions.
#pragma once
#include <Python.h>
#include <cstdarg>
#include <cstdint>

struct VariantArg;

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

// Shared slots of class wrappers and their struct twins.
void wrapClrObject_tp_dealloc(PyObject* self);
Py_hash_t wrapClrObject_hash(PyObject* self);
PyObject* wrapClrObject_str(PyObject* self);
int wrapClrObject_tp_init_fault(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* wrapClrObject_tp_richcompare(void* left, void* right, int op);
void wrapClrStruct_tp_dealloc(PyObject* self);
Py_hash_t wrapClrStruct_hash(PyObject* self);
PyObject* wrapClrStruct_str(PyObject* self);
PyObject* wrapClrStruct_tp_richcompare(void* left, void* right, int op);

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
bool fn_set_any_ifcs_markattr(PyTypeObject* type, PyObject* key, int count, va_list args);
bool fn_set_additional_ifcs_markattr(PyTypeObject* type, int count, ...);
bool fn_set_implicit_ifcs_markattr(PyTypeObject* type, int count, ...);
bool fn_contains_any_ifc_markattr(PyTypeObject* type, PyObject* key, PyObject* member);
bool fn_contains_additional_ifc_markattr(PyObject* obj, PyTypeObject* ifc);
bool fn_contains_implicit_ifc_markattr(PyTypeObject* type, PyTypeObject* declared);

// Type lookup and result conversions. Each takes over the handle it is given and returns a new
// reference.
PyTypeObject* get_py_type_object_by_obj(void* handle, int64_t type_key);
PyObject* fn_py_clr_type_generic_new(void* handle, PyTypeObject* type);
PyObject* fn_conv_clr_clsobj_to_py_clsobj(void* handle, PyTypeObject* declared);
PyObject* fn_conv_clr_vlarr_to_py_vlarr(const VariantArg* arg, PyTypeObject* obj_type, PyTypeObject* stc_type);
PyObject* fn_conv_clr_ifcimpl_to_py_ifcimpl(const PyObjectOutArg* arg, PyTypeObject* declared);
PyObject* fn_conv_clr_ifcimpl_to_py_ifcimpl_wps(const PyCollectionArg* arg, PyTypeObject* declared);
PyObject* fn_conv_clr_btpobj_to_py_btpobj(const PyCollectionArg* arg, PyTypeObject* declared);
PyObject* fn_conv_clr_absobj_to_py_absobj(const PyCollectionArg* arg, PyTypeObject* declared);

// A ready Python object delivered by a managed member (str, bytearray, object): null with an
// error pending passes through; null with none pending becomes SystemError, never a bare null.
PyObject* fn_take_ready_py_result(PyObject* result, const char* what);

// Objects built by managed code through the write and object tables.
PyObject* fn_write_py_tpo(void* handle, int64_t type_key);
int32_t fn_try_write_py_tpo(void* handle, int64_t type_key, PyObject** out);
int fn_py_unknown_to_clr_unknown(PyObject* obj, void** out);
PyObject* fn_py_return_none();
