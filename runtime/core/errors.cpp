/*
 * Raises the module's own ImportError reports and links each one to any error already pending.
 * Every public report except PyShlErr_ChainFormat goes through raise_format and raise_vformat,
 * which chain when an error is pending and otherwise raise plainly. PyShlErr_ChainFormat always
 * chains. PyShlErr_EnumTypeInitialization first sets a TypeError itself so that the ImportError
 * that follows has something to chain to.
 */
#include "runtime/core/errors.h"

#include <cstdarg>

namespace {

// Moves the pending error onto the new exception as both __cause__ and __context__. With nothing
// pending, prev_value stays null and the new error stands alone.
void chain_vformat(PyObject* exc_type, const char* format, va_list args) {
    PyObject *prev_type, *prev_value, *prev_tb;
    PyErr_Fetch(&prev_type, &prev_value, &prev_tb);
    PyErr_NormalizeException(&prev_type, &prev_value, &prev_tb);
    // The old traceback goes onto the instance because the separate prev_tb reference is dropped
    // just below. Without this, the chained error would lose its traceback.
    if (prev_tb != nullptr && prev_value != nullptr) PyException_SetTraceback(prev_value, prev_tb);
    Py_XDECREF(prev_type);
    Py_XDECREF(prev_tb);

    PyErr_FormatV(exc_type, format, args);

    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    PyErr_NormalizeException(&type, &value, &tb);
    // PyException_SetCause and PyException_SetContext each steal one reference, so prev_value
    // needs two: the fetched one and the added one.
    if (value != nullptr && prev_value != nullptr) {
        Py_INCREF(prev_value);
        PyException_SetCause(value, prev_value);      // steals the new reference
        PyException_SetContext(value, prev_value);    // steals the fetched reference
    } else {
        Py_XDECREF(prev_value);
    }
    // The traceback is attached before PyErr_Restore hands type, value and traceback back to the
    // interpreter.
    if (tb != nullptr && value != nullptr) PyException_SetTraceback(value, tb);
    PyErr_Restore(type, value, tb);
}

// Chains when an error is pending, else raises plainly.
void raise_vformat(PyObject* exc_type, const char* format, va_list args) {
    // The same text is raised whether or not an error is pending; only the chaining differs.
    if (PyErr_Occurred())
        chain_vformat(exc_type, format, args);
    else
        PyErr_FormatV(exc_type, format, args);
}

void raise_format(PyObject* exc_type, const char* format, ...) {
    va_list args;
    va_start(args, format);
    raise_vformat(exc_type, format, args);
    va_end(args);
}

}  // namespace

void PyShlErr_ChainFormat(PyObject* exc_type, const char* format, ...) {
    va_list args;
    va_start(args, format);
    chain_vformat(exc_type, format, args);
    va_end(args);
}

// For example, code 3 with name "X" gives "Module initialization internal error (3) <X>".
void PyShlErr_ModuleInitializationInternalError(int code) {
    raise_format(PyExc_ImportError, "Module initialization internal error (%i)", code);
}

void PyShlErr_ModuleInitializationInternalError(int code, const char* name) {
    raise_format(PyExc_ImportError, "Module initialization internal error (%i) <%s>", code, name);
}

void PyShlErr_ModuleInitializationInternalError(int code, const char* parent, const char* child) {
    raise_format(PyExc_ImportError, "Module initialization internal error (%i) <%s,%s>", code, parent, child);
}

void PyShlErr_TypeInitializationInternalError(int code, const char* name) {
    raise_format(PyExc_ImportError, "Type initialization internal error (%i) <%s>", code, name);
}

void PyShlErr_TypeInitializationInternalError(int code, const char* first, const char* second) {
    raise_format(PyExc_ImportError, "Type initialization internal error (%i) <%s,%s>", code, first, second);
}

void PyShlErr_ModulePyInitError(const char* module_name, int code) {
    raise_format(PyExc_ImportError, "One or more errors occurred while loading the module '%s' (%i)",
                 module_name, code);
}

void PyShlErr_DependencyImportError(const char* module_name) {
    raise_format(PyExc_ImportError,
                 "Unable to import module dependencies. Cannot import the %s module. The module not found "
                 "or errors occurred while initializing it.",
                 module_name);
}

void PyShlErr_UnableToImportModule(const char* module_name) {
    raise_format(PyExc_ImportError,
                 "Unable to import the specified module %s. The module not found or errors occurred while "
                 "initializing it.",
                 module_name);
}

// %U needs type_name to be a str object.
void PyShlErr_UnableToImportType(PyObject* type_name, const char* module_name) {
    raise_format(PyExc_ImportError,
                 "Unable to import the specified type %U from the module %s. The type not found or errors "
                 "occurred while initializing it.",
                 type_name, module_name);
}

void PyShlErr_CapsuleImportError(const char* capsule_name) {
    raise_format(PyExc_ImportError, "can't import capsule '%s'", capsule_name);
}

// The text is passed as the argument of "%s", so any percent sign in it is kept verbatim, for
// example "100% done".
void PyShlErr_ChainOrFormat(PyObject* exc_type, const char* text) {
    raise_format(exc_type, "%s", text);
}

void PyShlErr_EnumTypeInitialization(const char* binding_text, const char* enum_name) {
    // PyErr_SetString replaces any error already pending. The ImportError raised next therefore
    // chains only to this TypeError.
    PyErr_SetString(PyExc_TypeError, binding_text);
    PyShlErr_ChainFormat(PyExc_ImportError, "enum type '%s' is not initialized", enum_name);
}
