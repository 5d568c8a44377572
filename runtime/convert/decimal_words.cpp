// The 96-bit arithmetic of DecimalArgOutBuilder and DecimalArgInBuilder (no Python involved).
#include <cstring>

#include "runtime/convert/decimal.h"

static_assert(TenPow::pow(9) == 1000000000u, "groups of nine digits");

// 792281625142643375935439503 (the first 27 digits of 2^96 - 1) and the last two digits, 35.
const uint32_t DecimalArgOutBuilder::est_max_value[4] = {0x28f5c28fu, 0xf5c28f5cu, 0x028f5c28u, 35u};

// Multiplies the three magnitude words by a 32-bit factor, least significant word first. The
// 64-bit temporary holds word * mul + carry without loss, since (2^32 - 1)^2 + 2^32 - 1 < 2^64.
// The flags word is not touched.
bool DecimalArgOutBuilder::imul_and_add(uint32_t* words, uint32_t mul, uint32_t add) {
    uint64_t carry = add;
    for (int i = 0; i < 3; ++i) {
        uint64_t t = static_cast<uint64_t>(words[i]) * mul + carry;
        words[i] = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
    return carry != 0;
}

uint32_t DecimalArgOutBuilder::round_last(uint32_t group, uint32_t kept_last) {
    uint32_t q = group / 10, dropped = group % 10;
    // Rounds half to even on the dropped digit: 125 with kept_last 2 gives 12, 135 with kept_last
    // 3 gives 14, and 126 gives 13.
    if (dropped > 5 || (dropped == 5 && (kept_last & 1) != 0)) ++q;
    return q;
}

bool DecimalArgOutBuilder::is_overflow_estimated(uint32_t group) const {
    // Compares the magnitude so far with the 27-digit prefix, from the most significant word down;
    // only on a tie does the two-digit group decide.
    for (int i = 2; i >= 0; --i) {
        if (m_out[i] != est_max_value[i]) return m_out[i] > est_max_value[i];
    }
    return group > est_max_value[3];
}

void DecimalArgOutBuilder::begin_accept_decimal(int32_t sign, int64_t exponent, int32_t round_position) {
    m_sign = sign;
    m_exponent = exponent;
    m_round_position = round_position;
    m_count = 0;
    m_overflow = false;
    m_last_digit = 0;
}

void DecimalArgOutBuilder::accept_decimal_mantissa(uint32_t group, int32_t length) {
    if (m_overflow) return;
    if (m_round_position > 0 && m_count + length == m_round_position) {
        // The digit before the dropped one is inside this group, or, for a one-digit group, it is
        // the last digit of the previous group.
        uint32_t kept_last = length > 1 ? (group / 10) % 10 : m_last_digit;
        group = round_last(group, kept_last);
        --length;
    }
    // 29 digits fit only below 2^96: otherwise give up the last one and a place of scale.
    if (m_count + length == 29 && m_exponent < 0 && length == 2 && is_overflow_estimated(group)) {
        group = round_last(group, (group / 10) % 10);
        --length;
        ++m_exponent;
    }
    if (length > 0) m_last_digit = group % 10;
    // Shifts the running value left by length digits and adds the group. After a one-digit group
    // is rounded away, length is 0, so pow(0) = 1 and only the rounding carry is added. A carry
    // out of 96 bits marks overflow for end_accept_decimal.
    if (imul_and_add(m_out, static_cast<uint32_t>(TenPow::pow(static_cast<uint32_t>(length))), group))
        m_overflow = true;
    m_count += length;
}

bool DecimalArgOutBuilder::move_exponent_to_mantissa() {
    // Stops at the first overflow: the exponent may be huge.
    while (m_exponent > 0) {
        // 10^9 is the largest power of ten that fits the 32-bit multiplier.
        int64_t step = m_exponent < 9 ? m_exponent : 9;
        if (imul_and_add(m_out, static_cast<uint32_t>(TenPow::pow(static_cast<uint32_t>(step))), 0)) {
            m_overflow = true;
            return false;
        }
        m_exponent -= step;
    }
    return true;
}

bool DecimalArgOutBuilder::end_accept_decimal() {
    if (m_overflow) return false;
    const uint32_t sign_bit = m_sign ? 0x80000000u : 0u;
    // A zero gets flags 0, so neither its sign nor its scale is kept.
    if (is_zero()) {
        m_out[3] = 0;
        return true;
    }
    if (m_exponent <= 0) {
        // A negative exponent becomes the scale in bits 16-23: exponent -2 gives 0x00020000, plus
        // the sign bit.
        m_out[3] = (static_cast<uint32_t>(-m_exponent) << 16) | sign_bit;
        return true;
    }
    if (!move_exponent_to_mantissa()) return false;
    m_out[3] = sign_bit;
    return true;
}

bool DecimalArgOutBuilder::accept_long(uint64_t magnitude, bool negative) {
    m_out[0] = static_cast<uint32_t>(magnitude);
    m_out[1] = static_cast<uint32_t>(magnitude >> 32);
    m_out[2] = 0;
    m_out[3] = negative ? 0x80000000u : 0u;
    return true;
}

int DecimalArgOutBuilder::accept_double(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    uint32_t exponent_field = static_cast<uint32_t>((bits >> 52) & 0x7FF);
    // An all-ones exponent with a non-zero fraction is a NaN; with a zero fraction it is an
    // infinity and falls to the next test.
    if (exponent_field == 0x7FF && (bits & ((UINT64_C(1) << 52) - 1)) != 0) return 1;
    if (exponent_field > 1118) return 2;  // |x| >= 2^96, infinities included
    m_out[0] = static_cast<uint32_t>(bits);
    m_out[1] = static_cast<uint32_t>(bits >> 32);
    m_out[2] = 0;
    m_out[3] = 1;
    return 0;
}

DecimalArgInBuilder::DecimalArgInBuilder(const uint32_t* words)
    : m_exponent(static_cast<int32_t>((words[3] >> 16) & 0xFF)), m_sign(static_cast<int32_t>(words[3] >> 31)) {
    uint32_t magnitude[3] = {words[0], words[1], words[2]};
    // Repeated long division by 10, from the top word down, yields digits least significant first,
    // and they are reversed afterwards. 2^96 - 1 has 29 digits, the size of m_digits.
    while (magnitude[0] != 0 || magnitude[1] != 0 || magnitude[2] != 0) {
        uint64_t remainder = 0;
        for (int i = 2; i >= 0; --i) {
            uint64_t t = (remainder << 32) | magnitude[i];
            magnitude[i] = static_cast<uint32_t>(t / 10);
            remainder = t % 10;
        }
        m_digits[m_length++] = static_cast<uint8_t>(remainder);
    }
    // A zero magnitude still yields one digit, 0.
    if (m_length == 0) m_digits[m_length++] = 0;
    for (int32_t i = 0, j = m_length - 1; i < j; ++i, --j) {
        uint8_t t = m_digits[i];
        m_digits[i] = m_digits[j];
        m_digits[j] = t;
    }
}
