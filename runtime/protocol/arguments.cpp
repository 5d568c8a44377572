/*
 * Helpers that generated call code uses to check how many arguments it got and to convert Python
 * arguments. Converters follow the "O&" protocol: they return 1 on success and 0 with a Python
 * error set. A by-ref argument arrives as a list whose first item carries the value in, and
 * fn_push_parbyref_outvalue carries the value back out. A nullable argument sets has_value only
 * when something other than None was converted.
 */
#include "runtime/protocol/arguments.h"

bool fn_check_args_count_out_of_range(int64_t given, const char* name, int64_t minimum, int64_t maximum) {
    if (minimum <= given && given <= maximum) return false;
    // For example, given 3 with bounds 1 and 2 gives "f() takes at most 2 arguments (3 given)".
    // With a null name the text starts with "function" and has no "()".
    const char* how = minimum == maximum ? "exactly" : (given < minimum ? "at least" : "at most");
    const int64_t bound = given < minimum ? minimum : maximum;
    PyErr_Format(PyExc_TypeError, "%.150s%s takes %s %d argument%s (%zd given)", name != nullptr ? name : "function",
                 name != nullptr ? "()" : "", how, static_cast<int>(bound), bound == 1 ? "" : "s",
                 static_cast<Py_ssize_t>(given));
    return true;
}

int fn_conv_py_obj_to_ssize_t(PyObject* obj, void* out) {
    if (!PyIndex_Check(obj)) {
        PyErr_Format(PyExc_TypeError, "argument should be integer or None, not '%.200s'", Py_TYPE(obj)->tp_name);
        return 0;
    }
    // Values outside Py_ssize_t raise OverflowError here instead of being clipped.
    Py_ssize_t value = PyNumber_AsSsize_t(obj, PyExc_OverflowError);
    if (value == -1 && PyErr_Occurred()) return 0;
    *static_cast<int64_t*>(out) = value;
    return 1;
}

// The caller must pass a tuple with at least one item; its size is not checked. For None, *out
// keeps whatever default it held.
int fn_conv_py_optional_to_ssize_t(PyObject* args, int64_t* out) {
    PyObject* first = PyTuple_GET_ITEM(args, 0);
    if (first == Py_None) return 1;
    return fn_conv_py_obj_to_ssize_t(first, out);
}

int fn_conv_py_parbyref_to_clr_parbyref(PyObject* obj, void* out) {
    auto* arg = static_cast<PyParamByRef*>(out);
    // Only an exact list is accepted; list subclasses are refused too.
    if (Py_TYPE(obj) != &PyList_Type) {
        PyErr_Format(PyExc_TypeError, "argument should be empty list or list contains default value, not '%.200s'",
                     Py_TYPE(obj)->tp_name);
        return 0;
    }
    arg->list = obj;
    // An empty list or a leading None leaves arg->out at its default, and the converter is not
    // called.
    if (PyList_GET_SIZE(obj) == 0 || PyList_GET_ITEM(obj, 0) == Py_None) return 1;
    return arg->converter(PyList_GET_ITEM(obj, 0), arg->out) == 1 ? 1 : 0;
}

int fn_push_parbyref_outvalue(PyObject* list, PyObject* value) {
    // PyList_SetItem steals value even when it fails. PyList_Append does not steal, so the DECREF
    // below keeps the "steals value" contract on both paths.
    if (PyList_GET_SIZE(list) != 0) return PyList_SetItem(list, 0, value);
    int rc = PyList_Append(list, value);
    Py_DECREF(value);
    return rc;
}

int fn_conv_py_nullable_to_clr_nullable(PyObject* obj, void* out) {
    auto* arg = static_cast<PyNullableArg*>(out);
    // None leaves has_value untouched, so the caller must set it to 0 beforehand.
    if (obj == Py_None) return 1;
    if (arg->converter(obj, arg->out) != 1) return 0;
    arg->has_value = 1;
    return 1;
}
