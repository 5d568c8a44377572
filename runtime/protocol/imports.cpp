/*
 * Imports sibling modules after checking their version objects. A module passes when its
 * BACKWARD_COMPATIBILITY_THRESHOLD <= reference <= its VERSION, with both attributes read by
 * layout only. On success the caller gets the import's reference. Every failure releases what was
 * taken and leaves an ImportError or a PyShlErr error set. The file also imports a named attribute
 * from a module, adds readied static types to a module, and tests whether objects support len() or
 * iteration.
 */
#include "runtime/protocol/imports.h"

#include "runtime/core/errors.h"
#include "runtime/core/identifiers.h"
#include "runtime/protocol/version.h"

namespace {


// Reads a version attribute of a sibling. Anything that is not laid out as a version object
// counts as missing: reading it by layout would run past the object.
PyObject* version_attr(PyObject* module, PyObject* attr, const char* shown_name, const char* module_name) {
    PyObject* value = PyObject_GetAttr(module, attr);
    if (value != nullptr && PyShVersionAttr_HasLayout(value)) return value;
    Py_XDECREF(value);
    // The AttributeError, if any, is cleared so that the ImportError below is the one reported.
    PyErr_Clear();
    PyErr_Format(PyExc_ImportError,
                 "Unable to import module dependencies. Cannot import the %s module. The %s module found does "
                 "not have '%s' attribute to check version compatibility.",
                 module_name, module_name, shown_name);
    return nullptr;
}

}  // namespace

PyObject* PyShImport_ImportRefModule(const char* importer, const char* module_name, const int32_t reference[4]) {
    PyObject* module = PyImport_ImportModule(module_name);
    if (module == nullptr) {
        PyShlErr_DependencyImportError(module_name);
        return nullptr;
    }
    PyObject* version = version_attr(module, PyWrpIdOwn_Version, "VERSION", module_name);
    if (version == nullptr) {
        Py_DECREF(module);
        return nullptr;
    }
    if (PyShVersionAttr_Compare(reference, version) > 0) {
        PyErr_Format(PyExc_ImportError,
                     "Unable to import module dependencies. Cannot import the %s module. The %s module found has a "
                     "version ('%U') that is lower than the referenced version of that module ('%i.%i.%i.%i').",
                     module_name, module_name, PyShVersionAttr_GetView(version), reference[0], reference[1],
                     reference[2], reference[3]);
        // The view used by '%U' is borrowed from version, so version is released only after the
        // message is formatted.
        Py_DECREF(version);
        Py_DECREF(module);
        return nullptr;
    }
    PyObject* threshold = version_attr(module, PyWrpIdOwn_BackwardCompatibilityThreshold,
                                       "BACKWARD_COMPATIBILITY_THRESHOLD", module_name);
    if (threshold == nullptr) {
        Py_DECREF(version);
        Py_DECREF(module);
        return nullptr;
    }
    if (PyShVersionAttr_Compare(reference, threshold) < 0) {
        PyErr_Format(PyExc_ImportError,
                     "Unable to import module dependencies. Cannot import the %s module. The installed version of "
                     "the module ('%U') is not compatible with the referenced vesion of the module "
                     "('%i.%i.%i.%i'). The installed version of the module is not compatible with the module "
                     "versions < '%U'. Update dendend module '%s' to a latest version.",
                     module_name, PyShVersionAttr_GetView(version), reference[0], reference[1], reference[2],
                     reference[3], PyShVersionAttr_GetView(threshold), importer);
        Py_DECREF(threshold);
        Py_DECREF(version);
        Py_DECREF(module);
        return nullptr;
    }
    // Only the version objects are released; the module's reference passes to the caller.
    Py_DECREF(threshold);
    Py_DECREF(version);
    return module;
}

PyObject* PyShImport_ImportType(const char* module_name, PyObject* attr_name) {
    PyObject* module = PyImport_ImportModule(module_name);
    if (module == nullptr) {
        PyShlErr_UnableToImportModule(module_name);
        return nullptr;
    }
    PyObject* attr = PyObject_GetAttr(module, attr_name);
    // The module reference is dropped at once; the attribute holds its own reference.
    Py_DECREF(module);
    if (attr == nullptr) PyShlErr_UnableToImportType(attr_name, module_name);
    return attr;
}

int PyShModule_AddType(PyObject* module, PyTypeObject* type, const char* name) {
    if (PyType_Ready(type) < 0) {
        PyShlErr_TypeInitializationInternalError(-1015, type->tp_name);
        return -1;
    }
    // PyModule_AddObject steals a reference only on success, so one is added first and taken back
    // on failure.
    Py_INCREF(type);
    if (PyModule_AddObject(module, name, reinterpret_cast<PyObject*>(type)) < 0) {
        const char* module_name = PyModule_GetName(module);
        // The name lookup's own error is cleared so that the type error reported below replaces
        // it, with "?" standing in for the name.
        if (module_name == nullptr) {
            PyErr_Clear();
            module_name = "?";
        }
        PyShlErr_TypeInitializationInternalError(-1014, module_name, type->tp_name);
        Py_DECREF(type);
        return -1;
    }
    return 0;
}

bool PyShlObject_HasLength(PyObject* obj) {
    PyTypeObject* type = Py_TYPE(obj);
    // Only the presence of a length slot is tested; len() is not called, so it can still fail at
    // run time.
    if (type->tp_as_sequence != nullptr && type->tp_as_sequence->sq_length != nullptr) return true;
    return type->tp_as_mapping != nullptr && type->tp_as_mapping->mp_length != nullptr;
}

bool PyShlObject_HasIter(PyObject* obj) {
    // Besides tp_iter, an object that PySequence_Check accepts can be iterated through item
    // access.
    return Py_TYPE(obj)->tp_iter != nullptr || PySequence_Check(obj);
}
