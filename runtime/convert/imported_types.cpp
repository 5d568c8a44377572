/*
 * Caches the decimal, DecimalTuple, uuid and timezone classes and the UTC timezone object in
 * file-level slots. Each is imported on first request, and later calls return the same borrowed
 * reference. fn_conv_timezone_utc builds on the timezone slot, so a failure there surfaces as its
 * failure too.
 */
#include "runtime/convert/imported_types.h"

#include "runtime/core/errors.h"
#include "runtime/core/identifiers.h"

namespace {

// Imports module.name once; the strong reference is kept for good.
PyObject* import_once(PyObject*& slot, const char* module_name, PyObject* name, bool must_be_type) {
    if (slot != nullptr) return slot;
    PyObject* module = PyImport_ImportModule(module_name);
    if (module == nullptr) {
        PyShlErr_UnableToImportModule(module_name);
        return nullptr;
    }
    PyObject* value = PyObject_GetAttr(module, name);
    Py_DECREF(module);
    if (value == nullptr) {
        PyShlErr_UnableToImportType(name, module_name);
        return nullptr;
    }
    // Only a class may fill a type slot, because callers reinterpret the result as a PyTypeObject.
    if (must_be_type && !PyType_Check(value)) {
        Py_DECREF(value);
        PyErr_Format(PyExc_TypeError, "%U is not a type", name);
        PyShlErr_UnableToImportType(name, module_name);
        return nullptr;
    }
    // The reference from PyObject_GetAttr is stored rather than released, which keeps the object
    // alive for the cached pointer; a failure before this point leaves the slot null, so the next
    // call retries.
    slot = value;
    return slot;
}

PyObject* g_decimal = nullptr;
PyObject* g_decimal_tuple = nullptr;
PyObject* g_uuid = nullptr;
PyObject* g_timezone = nullptr;
PyObject* g_utc = nullptr;

}  // namespace

PyTypeObject* fn_conv_decimal_type() {
    return reinterpret_cast<PyTypeObject*>(
        import_once(g_decimal, "decimal", PyWrpIdTypeName_Decimal, true));
}

PyTypeObject* fn_conv_decimal_tuple_type() {
    return reinterpret_cast<PyTypeObject*>(
        import_once(g_decimal_tuple, "decimal", PyWrpIdTypeName_DecimalTuple, true));
}

PyTypeObject* fn_conv_uuid_type() {
    return reinterpret_cast<PyTypeObject*>(import_once(g_uuid, "uuid", PyWrpIdTypeName_Uuid, true));
}

PyObject* fn_conv_timezone_type() {
    return import_once(g_timezone, "datetime", PyWrpIdTypeName_TimeZone, true);
}

PyObject* fn_conv_timezone_utc() {
    if (g_utc != nullptr) return g_utc;
    PyObject* timezone = fn_conv_timezone_type();
    if (timezone == nullptr) return nullptr;
    // A failed lookup stores null, so g_utc stays unset and the lookup repeats on the next call.
    g_utc = PyObject_GetAttr(timezone, PyWrpIdDateTime_Utc);
    return g_utc;
}
