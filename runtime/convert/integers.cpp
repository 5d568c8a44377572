/*
 * Converts Python ints, floats, Decimals and DecimalTuples to the managed integer widths, and
 * Python numbers to float and double, along with bool and a few value-callback reads and writes.
 * Each integer converter dispatches through from_number to the int, float or decimal step. Ints
 * are range-checked against the target, floats are truncated through a wider intermediate, and
 * decimal tuples are accumulated digit by digit in a 64-bit value with bound checks before every
 * multiply. Converters return 1 on success or 0 with a Python error set.
 */
#include "runtime/convert/integers.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "runtime/convert/decimal_tuple.h"
#include "runtime/convert/imported_types.h"
#include "runtime/core/identifiers.h"

namespace {

// Maps each C integer type to the managed type name used in error messages.
template <typename T> struct ClrInt;
template <> struct ClrInt<int8_t> { static constexpr const char* name = "SByte"; };
template <> struct ClrInt<uint8_t> { static constexpr const char* name = "Byte"; };
template <> struct ClrInt<int16_t> { static constexpr const char* name = "Int16"; };
template <> struct ClrInt<uint16_t> { static constexpr const char* name = "UInt16"; };
template <> struct ClrInt<int32_t> { static constexpr const char* name = "Int32"; };
template <> struct ClrInt<uint32_t> { static constexpr const char* name = "UInt32"; };
template <> struct ClrInt<int64_t> { static constexpr const char* name = "Int64"; };
template <> struct ClrInt<uint64_t> { static constexpr const char* name = "UInt64"; };

// bool is an int subclass, so it is excluded here and refused separately in from_number.
inline bool is_int(PyObject* obj) { return PyLong_Check(obj) && !PyBool_Check(obj); }

int raise_too_big(const char* name) {
    PyErr_Format(PyExc_OverflowError, "%s too big to convert to '%s'", "value", name);
    return 0;
}

int raise_too_small(const char* name) {
    PyErr_Format(PyExc_OverflowError, "%s too small to convert to '%s'", "value", name);
    return 0;
}

int raise_cant_build(const char* name, PyObject* obj) {
    PyErr_Format(PyExc_TypeError, "can't build '%s' from '%s'", name, Py_TYPE(obj)->tp_name);
    return 0;
}

// The int step: read with the interpreter's long conversion (long long for the 64-bit types),
// whose own texts report an int beyond 64 bits or a negative one for an unsigned type; then
// test the target width.
template <typename T>
int from_int(PyObject* obj, T* value) {
    if (std::is_signed<T>::value) {
        // The types narrower than 64 bits read through a C long, which is at least 32 bits wide
        // and so holds their range.
        long long v = sizeof(T) < 8 ? PyLong_AsLong(obj) : PyLong_AsLongLong(obj);
        if (v == -1 && PyErr_Occurred()) return 0;
        if (v < static_cast<long long>(std::numeric_limits<T>::min())) return raise_too_small(ClrInt<T>::name);
        if (v > static_cast<long long>(std::numeric_limits<T>::max())) return raise_too_big(ClrInt<T>::name);
        *value = static_cast<T>(v);
    } else {
        unsigned long long v = sizeof(T) < 8 ? PyLong_AsUnsignedLong(obj) : PyLong_AsUnsignedLongLong(obj);
        // The all-ones return is also a valid value, so only a pending error means failure.
        if (v == static_cast<unsigned long long>(sizeof(T) < 8 ? static_cast<unsigned long>(-1) : -1ull) &&
            PyErr_Occurred())
            return 0;
        if (v > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
            return raise_too_big(ClrInt<T>::name);
        *value = static_cast<T>(v);
    }
    return 1;
}

// The float step: truncation toward zero into the intermediate integer (64 bits for UInt32,
// Int64 and UInt64, else 32 bits), then the low bits of the target width. Values the
// intermediate cannot hold are refused rather than left to an undefined conversion.
template <typename T>
int from_float(PyObject* obj, T* value) {
    double d = PyFloat_AS_DOUBLE(obj);
    if (std::isnan(d)) {
        PyErr_SetString(PyExc_ValueError, "cannot convert float NaN to integer");
        return 0;
    }
    // Int32 and the narrower types pass through int32, and the exclusive bounds keep every
    // truncation defined. For Byte, 300.7 truncates to 300, whose low 8 bits give 44.
    if (sizeof(T) < 4 || std::is_same<T, int32_t>::value) {
        if (!(d > -2147483649.0)) return raise_too_small(ClrInt<T>::name);
        if (!(d < 2147483648.0)) return raise_too_big(ClrInt<T>::name);
        *value = static_cast<T>(static_cast<int32_t>(d));
    } else if (std::is_same<T, uint64_t>::value) {
        if (!(d >= -9223372036854775808.0)) return raise_too_small(ClrInt<T>::name);
        if (!(d < 18446744073709551616.0)) return raise_too_big(ClrInt<T>::name);
        *value = d >= 9223372036854775808.0 ? static_cast<T>(static_cast<uint64_t>(d))
                                            : static_cast<T>(static_cast<int64_t>(d));
    } else {
        // UInt32 lands here as well: -1.0 becomes int64 -1 and then 4294967295.
        if (!(d >= -9223372036854775808.0)) return raise_too_small(ClrInt<T>::name);
        if (!(d < 9223372036854775808.0)) return raise_too_big(ClrInt<T>::name);
        *value = static_cast<T>(static_cast<int64_t>(d));
    }
    return 1;
}

template <typename T>
int from_decimal_object(PyObject* obj, T* value) {
    PyObject* tuple = PyObject_CallMethodObjArgs(obj, PyWrpIdDecimal_AsTuple, nullptr);
    if (tuple == nullptr) return 0;
    int ok = fn_conv_py_decimal_tuple_to_clr_int<T>(tuple, value);
    Py_DECREF(tuple);
    return ok;
}

template <typename T>
int from_number(PyObject* obj, T* value) {
    if (is_int(obj)) return from_int<T>(obj, value);
    // Reached only for bool, since is_int has already taken every other int.
    if (PyBool_Check(obj)) return raise_cant_build(ClrInt<T>::name, obj);
    if (PyFloat_Check(obj)) return from_float<T>(obj, value);
    // The decimal tests come last because each may import its class; -1 passes the import error
    // on.
    int r = fn_conv_is_instance(obj, fn_conv_decimal_tuple_type);
    if (r < 0) return 0;
    if (r > 0) return fn_conv_py_decimal_tuple_to_clr_int<T>(obj, value);
    r = fn_conv_is_instance(obj, fn_conv_decimal_type);
    if (r < 0) return 0;
    if (r > 0) return from_decimal_object<T>(obj, value);
    return raise_cant_build(ClrInt<T>::name, obj);
}

}  // namespace

template <typename T>
int fn_conv_py_decimal_tuple_to_clr_int(PyObject* tuple, T* value) {
    using Wide = typename std::conditional<std::is_signed<T>::value, int64_t, uint64_t>::type;
    const char* name = ClrInt<T>::name;
    PyDecimalTupleParts parts;
    switch (fn_read_decimal_tuple_parts(tuple, name, &parts)) {
    case DecimalTupleRead::ok: break;
    case DecimalTupleRead::failed: return 0;
    case DecimalTupleRead::malformed: return raise_cant_build(name, tuple);
    }
    // For unsigned targets a sign of 1 is refused before any digit is read.
    if (!std::is_signed<T>::value && parts.sign == 1) {
        PyErr_Format(PyExc_OverflowError, "value too small for '%s'", name);
        return 0;
    }
    constexpr Wide max = std::numeric_limits<T>::max();
    constexpr Wide min = std::numeric_limits<T>::min();
    const int64_t n = parts.count;
    const int64_t e = parts.exponent;
    Wide v = 0;
    // When -e >= n every digit is fractional, and the truncated result stays 0.
    if (-e < n) {
        // A negative exponent drops the fractional digits, truncating toward zero: digits (1, 2,
        // 3) with exponent -1 give 12.
        const int64_t last = e < 0 ? n + e : n;
        for (int64_t i = 0; i < last; ++i) {
            Wide g = static_cast<Wide>(parts.digit(i));
            // Each digit takes the value's sign so that negatives build downward to min, whose
            // magnitude may exceed max. For Int8, min / 10 is -12 and min % 10 is -8, so -128
            // passes both tests.
            if (parts.sign == 1) g = static_cast<Wide>(-static_cast<int64_t>(g));
            // Both bounds are tested before v * 10 + g, so the 64-bit accumulator never overflows.
            if (v > max / 10 || (v == max / 10 && g > max % 10)) {
                PyErr_Format(PyExc_OverflowError, "value too large for '%s'", name);
                return 0;
            }
            if (std::is_signed<T>::value && (v < min / 10 || (v == min / 10 && g < min % 10))) {
                PyErr_Format(PyExc_OverflowError, "value too small for '%s'", name);
                return 0;
            }
            v = v * 10 + g;
        }
        // Scaling a zero would never trip a bound, however large the exponent.
        for (int64_t k = 0; v != 0 && k < e; ++k) {
            if (v > max / 10) {
                PyErr_Format(PyExc_OverflowError, "value too large for '%s'", name);
                return 0;
            }
            if (std::is_signed<T>::value && v < min / 10) {
                PyErr_Format(PyExc_OverflowError, "value too small for '%s'", name);
                return 0;
            }
            v *= 10;
        }
    }
    *value = static_cast<T>(v);
    return 1;
}

#define VEXTRA_INT_CONVERTER(fn, T)                                                     \
    template int fn_conv_py_decimal_tuple_to_clr_int<T>(PyObject*, T*);                 \
    int fn(PyObject* obj, T* value) { return from_number<T>(obj, value); }
// Each line instantiates the decimal-tuple reader for the type and defines the named converter
// over from_number.
VEXTRA_INT_CONVERTER(fn_conv_py_long_to_clr_int8, int8_t)
VEXTRA_INT_CONVERTER(fn_conv_py_ulong_to_clr_uint8, uint8_t)
VEXTRA_INT_CONVERTER(fn_conv_py_long_to_clr_int16, int16_t)
VEXTRA_INT_CONVERTER(fn_conv_py_ulong_to_clr_uint16, uint16_t)
VEXTRA_INT_CONVERTER(fn_conv_py_long_to_clr_int32_general, int32_t)
VEXTRA_INT_CONVERTER(fn_conv_py_ulong_to_clr_uint32, uint32_t)
VEXTRA_INT_CONVERTER(fn_conv_py_long_to_clr_int64, int64_t)
VEXTRA_INT_CONVERTER(fn_conv_py_ulong_to_clr_uint64, uint64_t)
#undef VEXTRA_INT_CONVERTER

int fn_conv_py_bool_to_clr_bool(PyObject* obj, uint8_t* value) {
    // Only the two bool singletons are accepted; ints such as 0 or 1 are refused.
    if (obj == Py_True) { *value = 1; return 1; }
    if (obj == Py_False) { *value = 0; return 1; }
    PyErr_Format(PyExc_TypeError, "can't build bool from '%s'", Py_TYPE(obj)->tp_name);
    return 0;
}

namespace {

// A double to T as the managed conversion does it: the nearest value, overflow to an infinity of
// the same sign, NaN stays NaN. (A plain cast of an out-of-range double to float is undefined.)
template <typename T>
T narrow(double d) {
    if (std::is_same<T, double>::value || std::isnan(d) || std::fabs(d) <= std::numeric_limits<T>::max())
        return static_cast<T>(d);
    // Beyond the largest float, values below it plus half a unit in the last place still round
    // down to it; from that point on (ties go to the even infinity) they overflow.
    const double max = std::numeric_limits<T>::max();
    // For float, max_exponent 128 and digits 24 give 2^103, which is half a unit in the last place
    // of the largest float.
    const double limit = max + std::ldexp(1.0, std::numeric_limits<T>::max_exponent - std::numeric_limits<T>::digits - 1);
    const T out = std::fabs(d) < limit ? static_cast<T>(max) : std::numeric_limits<T>::infinity();
    return d < 0 ? -out : out;
}

}  // namespace

template <typename T>
int fn_conv_py_float_to_clr_float(PyObject* obj, T* value) {
    if (PyFloat_Check(obj)) {
        *value = narrow<T>(PyFloat_AS_DOUBLE(obj));
        return 1;
    }
    if (is_int(obj)) {
        int64_t v = 0;
        uint64_t u = 0;
        switch (fn_conv_read_int64_or_uint64(obj, &v, &u)) {
        // The int path reads a 64-bit value and lets the cast round it to the target precision.
        case 1: *value = static_cast<T>(v); return 1;
        case 2: *value = static_cast<T>(u); return 1;
        default: return 0;
        }
    }
    return raise_cant_build(std::is_same<T, float>::value ? "Single" : "Double", obj);
}
template int fn_conv_py_float_to_clr_float<float>(PyObject*, float*);
template int fn_conv_py_float_to_clr_float<double>(PyObject*, double*);

bool fn_read_py_bool(PyObject* obj) {
    return PyObject_IsTrue(obj) != 0;  // a failing truth test counts as true, its error pending
}

int fn_read_py_vers_long(PyObject* obj, int64_t* value) {
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(obj, &overflow);
    if (overflow == 0 && !(v == -1 && PyErr_Occurred())) {
        *value = v;
        // Returns 1 for a value in Int32 range and 2 for the rest of the Int64 range; both store
        // v.
        return (v >= INT32_MIN && v <= INT32_MAX) ? 1 : 2;
    }
    // The signed read's error is cleared so the unsigned read starts clean. A value such as 2^63
    // lands there, is stored as its bit pattern and is reported as 3.
    PyErr_Clear();
    unsigned long long u = PyLong_AsUnsignedLongLong(obj);
    if (!(u == static_cast<unsigned long long>(-1) && PyErr_Occurred())) {
        *value = static_cast<int64_t>(u);
        return 3;
    }
    PyErr_Clear();
    PyErr_Format(PyExc_TypeError, "can't build integer value from '%s'", Py_TYPE(obj)->tp_name);
    return 0;
}

int fn_read_py_double(PyObject* obj, double* value) {
    double d = PyFloat_AsDouble(obj);
    // Since -1.0 is also an ordinary result, failure is told apart only by a pending error.
    if (d == -1.0 && PyErr_Occurred()) return 0;
    *value = d;
    return 1;
}

PyObject* fn_write_py_bool(uint8_t value) { return PyBool_FromLong(value); }
PyObject* fn_write_py_long(int32_t value) { return PyLong_FromLong(value); }
PyObject* fn_write_py_ulong(uint32_t value) { return PyLong_FromUnsignedLong(value); }
PyObject* fn_write_py_longlong(int64_t value) { return PyLong_FromLongLong(value); }
PyObject* fn_write_py_ulonglong(uint64_t value) { return PyLong_FromUnsignedLongLong(value); }
PyObject* fn_write_py_double(double value) { return PyFloat_FromDouble(value); }
