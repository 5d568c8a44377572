// Reading the parts of a `decimal.DecimalTuple` (or anything with sign, digits and exponent),
// shared by the integer and the decimal converters.
#pragma once
#include <Python.h>
#include <cstdint>

// Exponent check: true (refused, error set) for a special value or a non-int exponent.
bool is_non_convertable_py_decimal(PyObject* exponent, const char* name);

// The validated parts. Digits are read in place from the tuple (no copy for a tuple or list).
struct PyDecimalTupleParts {
    int32_t sign = 0;
    int64_t exponent = 0;  // clamped to +-2^62: beyond that every result is fixed anyway
    Py_ssize_t count = 0;
    PyObject* digits = nullptr;  // owned fast sequence
    PyObject** items = nullptr;

    PyDecimalTupleParts() = default;
    PyDecimalTupleParts(const PyDecimalTupleParts&) = delete;
    PyDecimalTupleParts& operator=(const PyDecimalTupleParts&) = delete;
    ~PyDecimalTupleParts() { Py_XDECREF(digits); }

    // Only after a successful read: every digit is an int of 0..9.
    uint32_t digit(Py_ssize_t i) const { return static_cast<uint32_t>(PyLong_AsLong(items[i])); }
};

enum class DecimalTupleRead { ok, failed, malformed };

// Reads and checks exponent (with `name` for its messages), sign (0 or 1) and digits (ints 0..9).
// failed: an error is set; malformed: nothing is set, the caller raises its "can't build" text.
DecimalTupleRead fn_read_decimal_tuple_parts(PyObject* tuple, const char* name,
                                             PyDecimalTupleParts* parts);
