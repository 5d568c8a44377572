/*
 * Carries errors between the managed side and Python. on_clr_exception turns a managed failure
 * into a pending RuntimeError. fn_catch_and_clear_py_error goes the other way: it takes the
 * pending Python error, formats it with the traceback module or, failing that, by hand, and gives
 * the text to the managed side as a string view. Errors raised while formatting are never left
 * pending.
 */
#include "runtime/host_start/error_bridge.h"

#include "runtime/convert/strings.h"
#include "runtime/core/errors.h"
#include "runtime/core/identifiers.h"

namespace {

// Returns a borrowed reference: the text itself if it is a str, else PyWrpIdTraceBack_Unknown, so
// a null or non-string part never reaches %U.
PyObject* shown(PyObject* text) { return text != nullptr && PyUnicode_Check(text) ? text : PyWrpIdTraceBack_Unknown; }

// traceback.format_exception(...) joined; null with an error when the module cannot be used.
PyObject* full_text(PyObject* type, PyObject* value, PyObject* tb) {
    PyObject* module = PyImport_ImportModule("traceback");
    if (module == nullptr) {
        if (!PyErr_Occurred()) PyShlErr_UnableToImportModule("traceback");
        return nullptr;
    }
    // With a traceback, the full formatter is called with three arguments; without one, the
    // PyWrpIdTraceBack_FormatExceptionOnly function is called with two.
    PyObject* format = PyObject_GetAttr(
        module, tb != nullptr ? PyWrpIdTraceBack_FormatException : PyWrpIdTraceBack_FormatExceptionOnly);
    Py_DECREF(module);
    if (format == nullptr) return nullptr;
    if (!PyCallable_Check(format)) {
        PyErr_Format(PyExc_TypeError, "'%s' object is not callable", Py_TYPE(format)->tp_name);
        Py_DECREF(format);
        return nullptr;
    }
    PyObject* lines = tb != nullptr ? PyObject_CallFunctionObjArgs(format, type, value, tb, nullptr)
                                    : PyObject_CallFunctionObjArgs(format, type, value, nullptr);
    Py_DECREF(format);
    if (lines == nullptr) return nullptr;
    PyObject* text = PyUnicode_Join(PyWrpIdStr_Empty, lines);
    Py_DECREF(lines);
    return text;
}

// Falls back to str(type) when the attribute is missing or not a str, after clearing the lookup
// error.
PyObject* name_of(PyObject* type) {
    PyObject* name = PyObject_GetAttr(type, PyWrpIdType_Qualname);
    if (name != nullptr && PyUnicode_Check(name)) return name;
    Py_XDECREF(name);
    PyErr_Clear();
    return PyObject_Str(type);
}

// "<name>: <value>\n<traceback>" without the traceback module; null with an error on failure.
PyObject* short_text(PyObject* type, PyObject* value, PyObject* tb) {
    PyObject* name = name_of(type);
    if (name == nullptr) return nullptr;
    if (value == nullptr) {
        PyObject* text = PyUnicode_FromFormat("%U:", name);
        Py_DECREF(name);
        return text;
    }
    PyObject* value_text = PyObject_Str(value);
    if (value_text == nullptr) {
        Py_DECREF(name);
        return nullptr;
    }
    // A traceback that cannot be turned into text, or that is empty, is left out: a type named E
    // with the value 'bad' and no usable traceback gives "E: bad".
    PyObject* tb_text = tb != nullptr ? PyObject_Str(tb) : nullptr;
    Py_ssize_t tb_length = tb_text != nullptr ? PyObject_Length(tb_text) : 0;
    if (tb_text == nullptr || tb_length < 0) {
        PyErr_Clear();
        tb_length = 0;
    }
    PyObject* text = tb_length > 0 ? PyUnicode_FromFormat("%U: %U\n%U", name, value_text, tb_text)
                                   : PyUnicode_FromFormat("%U: %U", name, value_text);
    Py_XDECREF(tb_text);
    Py_DECREF(value_text);
    Py_DECREF(name);
    return text;
}

}  // namespace

void on_clr_exception(PyObject* first, PyObject* second) {
    PyErr_Format(PyExc_RuntimeError, "Proxy error(%U): %U", shown(first), shown(second));
    // Steals both references: they are released after formatting, whatever was passed.
    Py_XDECREF(first);
    Py_XDECREF(second);
}

int32_t fn_catch_and_clear_py_error(PyObject** out_text, PyStringArg* out_view) {
    // Returns -1 when no error is pending, and no outputs are written.
    if (!PyErr_Occurred()) return -1;
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    PyErr_NormalizeException(&type, &value, &tb);

    PyObject* text = nullptr;
    PyObject *sec_type = nullptr, *sec_value = nullptr, *sec_tb = nullptr;
    bool secondary = false;
    if (value != nullptr) {
        text = full_text(type, value, tb);
        if (text == nullptr) {
            // A failed full format is set aside so that short_text starts with no pending error.
            PyErr_Fetch(&sec_type, &sec_value, &sec_tb);
            secondary = true;
        }
    }
    if (text == nullptr && type != nullptr) text = short_text(type, value, tb);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(tb);

    int32_t result = -1;
    if (text != nullptr) {
        if (fn_conv_py_string_to_clr_string_value(text, out_view) == 1) {
            *out_text = text;
            result = 0;
        } else {
            Py_DECREF(text);
        }
    }
    if (secondary) {
        // A newer error from short_text or from the conversion takes precedence, and the stashed
        // error is then dropped; otherwise the stashed error is restored so that it is reported
        // below.
        if (PyErr_Occurred()) {
            Py_XDECREF(sec_type);
            Py_XDECREF(sec_value);
            Py_XDECREF(sec_tb);
        } else {
            PyErr_Restore(sec_type, sec_value, sec_tb);
        }
    }
    // Problems of the formatting itself never reach the caller as a pending error.
    if (PyErr_Occurred()) PyErr_WriteUnraisable(PyWrpIdTraceBack_FormatExceptionWarning);
    return result;
}
