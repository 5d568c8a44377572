/*
 * Moves GUIDs between uuid.UUID objects and a 16-byte buffer. In one direction it reads the
 * object's bytes_le attribute; in the other it passes a bytes_le keyword to the imported UUID
 * type. Failures return 0 or null with a Python error set.
 */
#include "runtime/convert/guid.h"

#include <cstring>

#include "runtime/convert/imported_types.h"
#include "runtime/core/identifiers.h"

namespace {

int raise_cant_build(PyObject* obj) {
    PyErr_Format(PyExc_TypeError, "can't build Guid from '%s'", Py_TYPE(obj)->tp_name);
    return 0;
}

}  // namespace

int fn_conv_py_uuid_to_clr_guid_value(PyObject* obj, uint8_t* guid) {
    PyObject* bytes = PyObject_GetAttr(obj, PyWrpIdUuid_BytesLe);
    if (bytes == nullptr) return 0;
    // The type and length are checked before the copy, so a wrong value is reported as a type
    // error rather than read past its end.
    int ok = PyBytes_Check(bytes) && PyBytes_GET_SIZE(bytes) == 16;
    if (ok)
        std::memcpy(guid, PyBytes_AS_STRING(bytes), 16);
    else
        raise_cant_build(obj);
    Py_DECREF(bytes);
    return ok;
}

int fn_conv_py_uuid_to_clr_guid(PyObject* obj, uint8_t* guid) {
    int r = fn_conv_is_instance(obj, fn_conv_uuid_type);
    if (r < 0) return 0;
    if (r == 0) return raise_cant_build(obj);
    return fn_conv_py_uuid_to_clr_guid_value(obj, guid);
}

// Unlike fn_conv_py_uuid_to_clr_guid, this reads any object that has the attribute, with no
// instance test.
int fn_read_py_guid(PyObject* obj, uint8_t* guid) { return fn_conv_py_uuid_to_clr_guid_value(obj, guid); }

PyObject* fn_conv_clr_guid_to_py_uuid(const uint8_t* guid) {
    PyObject* uuid = reinterpret_cast<PyObject*>(fn_conv_uuid_type());
    if (uuid == nullptr) return nullptr;
    PyObject* args = PyTuple_New(0);
    PyObject* bytes = PyBytes_FromStringAndSize(reinterpret_cast<const char*>(guid), 16);
    PyObject* kwargs = PyDict_New();
    PyObject* result = nullptr;
    if (args != nullptr && bytes != nullptr && kwargs != nullptr &&
        PyDict_SetItem(kwargs, PyWrpIdUuid_BytesLe, bytes) == 0)
        result = PyObject_Call(uuid, args, kwargs);
    // Py_XDECREF also covers whichever of the three allocations failed.
    Py_XDECREF(args);
    Py_XDECREF(bytes);
    Py_XDECREF(kwargs);
    return result;
}

PyObject* fn_write_py_guid(const uint8_t* guid) { return fn_conv_clr_guid_to_py_uuid(guid); }
