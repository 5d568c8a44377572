// Managed decimal exchange: four 32-bit words (low, middle, high of the 96-bit magnitude, then
// flags: scale in bits 16-23, sign in bit 31). A float given for a decimal crosses as its
// IEEE-754 bits in the low and middle words with flags 1; the managed side converts it.
#pragma once
#include <Python.h>
#include <cstdint>

struct TenPow {
    // 10^n for n up to 19, by squaring.
    static constexpr uint64_t pow(uint32_t n) {
        uint64_t result = 1, base = 10;
        while (n != 0) {
            if (n & 1) result *= base;
            base *= base;
            n >>= 1;
        }
        return result;
    }
};

// Builds the managed words from decimal digits fed in groups of up to nine.
class DecimalArgOutBuilder {
public:
    explicit DecimalArgOutBuilder(uint32_t* out) : m_out(out) { m_out[0] = m_out[1] = m_out[2] = m_out[3] = 0; }

    void begin_accept_decimal(int32_t sign, int64_t exponent, int32_t round_position);
    void accept_decimal_mantissa(uint32_t group, int32_t length);
    bool end_accept_decimal();  // false: the value does not fit (overflow)
    bool accept_long(uint64_t magnitude, bool negative);
    int accept_double(double value);  // 0 accepted, 1 NaN, 2 too large

    // magnitude = magnitude * mul + add; true when it carried out of 96 bits.
    static bool imul_and_add(uint32_t* words, uint32_t mul, uint32_t add);
    // The group without its last digit, rounded half to even; `kept_last` is the digit before.
    static uint32_t round_last(uint32_t group, uint32_t kept_last);
    bool is_overflow_estimated(uint32_t group) const;
    bool move_exponent_to_mantissa();
    bool is_zero() const { return m_out[0] == 0 && m_out[1] == 0 && m_out[2] == 0; }

    int64_t exponent() const { return m_exponent; }

private:
    static const uint32_t est_max_value[4];
    uint32_t* m_out;
    bool m_overflow = false;
    int32_t m_round_position = -1;
    int64_t m_exponent = 0;
    int32_t m_sign = 0;
    int32_t m_count = 0;
    uint32_t m_last_digit = 0;
};

// Reads managed words into decimal digits. Works on its own copy: the caller's words stay intact.
class DecimalArgInBuilder {
public:
    explicit DecimalArgInBuilder(const uint32_t* words);
    const uint8_t* mantissa_cbegin() const { return m_digits; }
    int32_t mantissa_length() const { return m_length; }
    int32_t exponent() const { return m_exponent; }
    int32_t sign() const { return m_sign; }

private:
    uint8_t m_digits[29];
    int32_t m_length = 0;
    int32_t m_exponent;
    int32_t m_sign;
};

// Python to managed ("O&" converters).
int fn_conv_py_decimal_to_clr_decimal(PyObject* obj, uint32_t* words);
int fn_conv_py_decimal_tuple_to_clr_decimal(PyObject* tuple, uint32_t* words);
int fn_conv_py_decimal_obj_to_clr_decimal(PyObject* obj, uint32_t* words);
int fn_conv_py_long_to_clr_decimal(PyObject* obj, uint32_t* words);
int fn_conv_py_float_to_clr_decimal(PyObject* obj, uint32_t* words);

// Managed to Python.
PyObject* fn_conv_clr_decimal_to_py_decimal(const uint32_t* words);

// Value callbacks.
int fn_read_py_decimal(PyObject* obj, uint32_t* words);
int fn_read_py_decimal_tuple(PyObject* obj, uint32_t* words);
PyObject* fn_write_py_decimal(const uint32_t* words);
