/*
 * Reads the exponent, sign and digits of a DecimalTuple-like object, in that order, for both the
 * decimal and the integer converters. It separates a set Python error (failed) from a shape
 * problem that the caller reports with its own text (malformed). A string exponent, which the
 * decimal module uses for infinities and NaNs, is refused before any digit is read.
 */
#include "runtime/convert/decimal_tuple.h"

#include "runtime/core/identifiers.h"

bool is_non_convertable_py_decimal(PyObject* exponent, const char* name) {
    if (PyLong_Check(exponent)) return false;
    if (PyUnicode_Check(exponent)) {
        // "F" marks an infinity in a decimal tuple and "n" or "N" a NaN; any other string is
        // reported as an unknown exponent.
        if (PyUnicode_CompareWithASCIIString(exponent, "F") == 0)
            PyErr_Format(PyExc_OverflowError, "value too large for .Net '%s'", name);
        else if (PyUnicode_CompareWithASCIIString(exponent, "n") == 0 ||
                 PyUnicode_CompareWithASCIIString(exponent, "N") == 0)
            PyErr_SetString(PyExc_OverflowError, "value is not a number");
        else
            PyErr_Format(PyExc_TypeError, "can't build '%s' from exponent value '%U'", name, exponent);
        return true;
    }
    PyErr_Format(PyExc_TypeError, "unknown exponent type '%s'", Py_TYPE(exponent)->tp_name);
    return true;
}

namespace {

// Clamping to 2^62 keeps sums such as digit count plus exponent, and negations of the exponent,
// far from int64 overflow.
constexpr int64_t exponent_clamp = INT64_C(1) << 62;

// 0..9 for an int digit, -1 for anything else.
int small_int(PyObject* item, long low, long high) {
    if (!PyLong_Check(item)) return -1;
    int overflow = 0;
    long v = PyLong_AsLongAndOverflow(item, &overflow);
    if (overflow != 0 || v < low || v > high) return -1;
    return static_cast<int>(v);
}

}  // namespace

DecimalTupleRead fn_read_decimal_tuple_parts(PyObject* tuple, const char* name,
                                             PyDecimalTupleParts* parts) {
    PyObject* exponent = PyObject_GetAttr(tuple, PyWrpIdDecimal_Exponent);
    if (exponent == nullptr) return DecimalTupleRead::failed;
    if (is_non_convertable_py_decimal(exponent, name)) {
        Py_DECREF(exponent);
        return DecimalTupleRead::failed;
    }
    int overflow = 0;
    long long e = PyLong_AsLongLongAndOverflow(exponent, &overflow);
    Py_DECREF(exponent);
    // When there is no overflow, -1 is also a valid value, so only a pending error means failure.
    if (e == -1 && PyErr_Occurred()) return DecimalTupleRead::failed;
    if (overflow > 0 || e > exponent_clamp) e = exponent_clamp;
    if (overflow < 0 || e < -exponent_clamp) e = -exponent_clamp;
    parts->exponent = e;

    PyObject* sign = PyObject_GetAttr(tuple, PyWrpIdDecimal_Sign);
    if (sign == nullptr) return DecimalTupleRead::failed;
    int s = small_int(sign, 0, 1);
    Py_DECREF(sign);
    if (s < 0) return DecimalTupleRead::malformed;
    parts->sign = s;

    PyObject* digits = PyObject_GetAttr(tuple, PyWrpIdDecimal_Digits);
    if (digits == nullptr) return DecimalTupleRead::failed;
    if (!PyTuple_Check(digits) && !PyList_Check(digits)) {
        Py_DECREF(digits);
        return DecimalTupleRead::malformed;
    }
    // parts now owns this reference, and its destructor releases it on every return below,
    // malformed ones included.
    parts->digits = PySequence_Fast(digits, "");  // a new reference to the same tuple or list
    Py_DECREF(digits);
    if (parts->digits == nullptr) return DecimalTupleRead::failed;
    parts->count = PySequence_Fast_GET_SIZE(parts->digits);
    parts->items = PySequence_Fast_ITEMS(parts->digits);
    // Every item is checked here so that digit() can later read it without error checks.
    for (Py_ssize_t i = 0; i < parts->count; ++i)
        if (small_int(parts->items[i], 0, 9) < 0) return DecimalTupleRead::malformed;
    return DecimalTupleRead::ok;
}
