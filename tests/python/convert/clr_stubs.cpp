// Test-only stand-ins for the object model's recognition and mark tests, used until the object
// model is linked in; a real definition replaces these weak ones.
#include "runtime/core/clr_object.h"
#include "runtime/core/identifiers.h"

__attribute__((weak)) bool fn_is_this_module_clr_instance(PyObject*, int32_t*) { return false; }

__attribute__((weak)) bool fn_is_instance_has_host_markattr(PyObject* obj, int32_t* kind) {
    PyObject* dict = Py_TYPE(obj)->tp_dict;
    PyObject* mark = dict ? PyDict_GetItem(dict, PyWrpIdMarkattr_VextraClrHost) : nullptr;
    if (mark == Py_None) { *kind = 0; return true; }
    if (mark == Py_Ellipsis) { *kind = 1; return true; }
    return false;
}
