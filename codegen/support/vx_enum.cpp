#include "vx_enum.h"

#include <cstdint>

#include "runtime/core/errors.h"
#include "runtime/core/identifiers.h"
#include "runtime/protocol/imports.h"

namespace {

// The module every enumeration names, with the path below it as the qualified name: the
// submodules are attributes of vextra.diagram, never entries of sys.modules, so only this
// gives pickle a way back to the class.
const char kPickleModule[] = "vextra.diagram";

// (name, value) of member k; null with an error set.
PyObject* member_pair(const char* name, int32_t value) {
    PyObject* number = PyLong_FromLong(value);
    if (!number)
        return nullptr;
    PyObject* text = PyUnicode_FromString(name);
    if (!text) {
        Py_DECREF(number);
        return nullptr;
    }
    PyObject* pair = PyTuple_New(2);
    if (!pair) {
        Py_DECREF(text);
        Py_DECREF(number);
        return nullptr;
    }
    PyTuple_SET_ITEM(pair, 0, text);
    PyTuple_SET_ITEM(pair, 1, number);
    return pair;
}

PyObject* call_int_enum(PyObject* base, PyObject* pairs, const VxEnumSpec& spec) {
    PyObject* result = nullptr;
    PyObject* args = Py_BuildValue("(sO)", spec.name, pairs);
    PyObject* kwargs = args ? Py_BuildValue("{ssss}", "module", kPickleModule, "qualname",
                                            spec.qualname)
                            : nullptr;
    if (kwargs)
        result = PyObject_Call(base, args, kwargs);
    Py_XDECREF(kwargs);
    Py_XDECREF(args);
    return result;
}

}  // namespace

PyObject* vx_make_enum(const VxHostProxyBase& proxy, void* const* getters, const VxEnumSpec& spec) {
    if (proxy.is_not_valid()) {
        PyShlErr_EnumTypeInitialization(proxy.error_msg().c_str(), spec.dotted);
        return nullptr;
    }
    PyObject* base = PyShImport_ImportType("enum", PyWrpIdTypeName_IntEnum);
    if (!base)
        return nullptr;
    PyObject* pairs = PyTuple_New(spec.count);
    if (!pairs) {
        Py_DECREF(base);
        return nullptr;
    }
    for (int k = 0; k < spec.count; ++k) {
        int32_t value = reinterpret_cast<int32_t (*)()>(getters[k])();
        // A managed exception arrives as a pending error next to a default value: a class
        // built on that value would be wrong, and returning it with the error set is worse.
        PyObject* pair = PyErr_Occurred() ? nullptr : member_pair(spec.members[k], value);
        if (!pair) {
            Py_DECREF(pairs);
            Py_DECREF(base);
            return nullptr;
        }
        PyTuple_SET_ITEM(pairs, k, pair);
    }
    PyObject* result = call_int_enum(base, pairs, spec);
    Py_DECREF(pairs);
    Py_DECREF(base);
    return result;
}
