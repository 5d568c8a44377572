/*
 * Converts Python Decimals, DecimalTuples, ints and floats into the four managed decimal words,
 * and converts managed words back into a decimal.Decimal. Tuple input is validated by
 * fn_read_decimal_tuple_parts. Its digits are then fed in groups of up to nine to
 * DecimalArgOutBuilder between begin_accept_decimal and end_accept_decimal, and a Decimal object
 * takes the same path through its tuple form. Each Python-to-managed converter returns 1 on
 * success, or 0 with a Python error set. The reverse direction reads digits through
 * DecimalArgInBuilder and calls the imported Decimal type with a (sign, digits, exponent) tuple.
 */
#include "runtime/convert/decimal.h"

#include "runtime/convert/decimal_tuple.h"
#include "runtime/convert/imported_types.h"
#include "runtime/convert/integers.h"
#include "runtime/core/identifiers.h"

namespace {

int raise_too_large() {
    PyErr_SetString(PyExc_OverflowError, "value too large for .Net decimal");
    return 0;
}

int raise_cant_build(PyObject* obj) {
    PyErr_Format(PyExc_TypeError, "can't build Decimal from '%s'", Py_TYPE(obj)->tp_name);
    return 0;
}

// The number written by digits i to j-1.
uint32_t get_mantissa_group(const PyDecimalTupleParts& parts, int64_t i, int64_t j) {
    uint32_t group = 0;
    for (; i < j; ++i) group = group * 10 + parts.digit(i);
    return group;
}

}  // namespace

int fn_conv_py_decimal_tuple_to_clr_decimal(PyObject* tuple, uint32_t* words) {
    DecimalArgOutBuilder out(words);
    PyDecimalTupleParts parts;
    switch (fn_read_decimal_tuple_parts(tuple, "Decimal", &parts)) {
    case DecimalTupleRead::ok: break;
    case DecimalTupleRead::failed: return 0;
    case DecimalTupleRead::malformed: return raise_cant_build(tuple);
    }
    const int64_t n = parts.count;
    const int64_t e = parts.exponent;
    // More than 29 places before the point cannot fit, e.g. 30 digits with exponent 0. A single
    // digit is let through since it may be 0 with any exponent; end_accept_decimal catches the
    // rest.
    if (n > 1 && n + e > 29) return raise_too_large();
    int64_t m, exponent;
    int32_t round_position = -1;
    // Scale is capped at 28. Digits below that place are dropped, and round_position marks the
    // first dropped digit (counting from 1) so that it decides the rounding.
    if (e < -28) {
        int64_t k = -28 - e;  // digits beyond the 28th decimal place
        // Every digit lies below the 28th place, and the builder's constructor has already zeroed
        // the words. When n equals k, e.g. digits (6,) with exponent -29, m is 0 and the one digit
        // fed rounds up to 1 at scale 28.
        if (n < k) return 1;  // zero
        m = n - k;
        exponent = -28;
        round_position = static_cast<int32_t>(m + 1);
    } else {
        m = n;
        exponent = e;
    }
    // A mantissa keeps at most 29 digits and the extra ones raise the exponent: 31 digits with
    // exponent -5 become 29 digits with exponent -3, rounded on digit 30.
    if (m > 29) {
        exponent += m - 29;
        m = 29;
        round_position = 30;
    }
    // When rounding, one extra digit is fed so the builder sees the digit it drops.
    const int64_t fed = m + (round_position > 0 ? 1 : 0);
    out.begin_accept_decimal(parts.sign, exponent, round_position);
    for (int64_t i = 0; i < fed; i += 9) {
        int64_t j = i + 9 < fed ? i + 9 : fed;
        out.accept_decimal_mantissa(get_mantissa_group(parts, i, j), static_cast<int32_t>(j - i));
    }
    return out.end_accept_decimal() ? 1 : raise_too_large();
}

int fn_conv_py_decimal_obj_to_clr_decimal(PyObject* obj, uint32_t* words) {
    PyObject* tuple = PyObject_CallMethodObjArgs(obj, PyWrpIdDecimal_AsTuple, nullptr);
    if (tuple == nullptr) return 0;
    int ok = fn_conv_py_decimal_tuple_to_clr_decimal(tuple, words);
    Py_DECREF(tuple);
    return ok;
}

int fn_conv_py_long_to_clr_decimal(PyObject* obj, uint32_t* words) {
    DecimalArgOutBuilder out(words);
    int64_t v = 0;
    uint64_t u = 0;
    switch (fn_conv_read_int64_or_uint64(obj, &v, &u)) {
    // Negating v + 1 and adding 1 back avoids overflow for INT64_MIN, whose magnitude 2^63 fits
    // only unsigned. Case 1 is taken here as a signed result and case 2 as an unsigned one.
    case 1: return out.accept_long(v < 0 ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v), v < 0);
    case 2: return out.accept_long(u, false);
    default: return 0;
    }
}

int fn_conv_py_float_to_clr_decimal(PyObject* obj, uint32_t* words) {
    DecimalArgOutBuilder out(words);
    switch (out.accept_double(PyFloat_AS_DOUBLE(obj))) {
    case 0: return 1;
    case 1:
        PyErr_SetString(PyExc_TypeError, "can't build Decimal from NaN");
        return 0;
    default: return raise_too_large();
    }
}

int fn_conv_py_decimal_to_clr_decimal(PyObject* obj, uint32_t* words) {
    // DecimalTuple is tested before Decimal, and bool is kept off the int path because bool is an
    // int subclass.
    int r = fn_conv_is_instance(obj, fn_conv_decimal_tuple_type);
    if (r < 0) return 0;
    if (r > 0) return fn_conv_py_decimal_tuple_to_clr_decimal(obj, words);
    r = fn_conv_is_instance(obj, fn_conv_decimal_type);
    if (r < 0) return 0;
    if (r > 0) return fn_conv_py_decimal_obj_to_clr_decimal(obj, words);
    if (PyLong_Check(obj) && !PyBool_Check(obj)) return fn_conv_py_long_to_clr_decimal(obj, words);
    if (PyFloat_Check(obj)) return fn_conv_py_float_to_clr_decimal(obj, words);
    return raise_cant_build(obj);
}

PyObject* fn_conv_clr_decimal_to_py_decimal(const uint32_t* words) {
    PyObject* decimal = reinterpret_cast<PyObject*>(fn_conv_decimal_type());
    if (decimal == nullptr) return nullptr;
    DecimalArgInBuilder in(words);
    PyObject* digits = PyTuple_New(in.mantissa_length());
    if (digits == nullptr) return nullptr;
    const uint8_t* d = in.mantissa_cbegin();
    for (int32_t i = 0; i < in.mantissa_length(); ++i) {
        PyObject* digit = PyLong_FromLong(d[i]);
        if (digit == nullptr) {
            Py_DECREF(digits);
            return nullptr;
        }
        PyTuple_SET_ITEM(digits, i, digit);
    }
    // Scale counts places after the point, so the Decimal exponent is its negative; "N" hands the
    // digits reference over to the new tuple.
    PyObject* tuple = Py_BuildValue("(iNi)", in.sign(), digits, -in.exponent());
    if (tuple == nullptr) return nullptr;
    PyObject* result = PyObject_CallFunctionObjArgs(decimal, tuple, nullptr);
    Py_DECREF(tuple);
    return result;
}

int fn_read_py_decimal(PyObject* obj, uint32_t* words) { return fn_conv_py_decimal_to_clr_decimal(obj, words); }

int fn_read_py_decimal_tuple(PyObject* obj, uint32_t* words) {
    return fn_conv_py_decimal_tuple_to_clr_decimal(obj, words);
}

PyObject* fn_write_py_decimal(const uint32_t* words) { return fn_conv_clr_decimal_to_py_decimal(words); }
