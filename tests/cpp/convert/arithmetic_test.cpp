/*
 * Unit tests for the runtime's conversion builders: date-time and time-span ticks, decimals fed in
 * as digit groups or read back as digits, powers of ten, and the 32-bit string-length guard. The
 * date-time cases check the packed result: ticks of 100 ns sit in the low 62 bits and the kind in
 * the top two bits. Table tests list inputs next to expected words or ticks, so each row is a
 * worked example of one rule of the builders.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>

#include "runtime/convert/datetime.h"
#include "runtime/convert/decimal.h"
#include "runtime/convert/strings.h"

// Weak stand-ins, so that the runtime library links without the object model.
__attribute__((weak)) bool fn_is_this_module_clr_instance(PyObject*, int32_t*) { return false; }
// Weak definitions give way to strong ones wherever the object model is linked in.
__attribute__((weak)) bool fn_is_instance_has_host_markattr(PyObject*, int32_t*) { return false; }

namespace {

DateTimeArgBuilder fields(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int us = 0, int kind = 0) {
    DateTimeArgBuilder b;
    b.kind = kind, b.year = y, b.month = mo, b.day = d, b.hour = h, b.minute = mi, b.second = s, b.microsecond = us;
    return b;
}

// Ticks count 100 ns units from 0001-01-01 00:00, so that date gives 0.
TEST(DateTimeArgBuilder, FieldsToTicks) {
    struct Case { DateTimeArgBuilder b; bool ok; int64_t ticks; };
    // Second 60 lands on midnight plus 59 s (590000000 ticks). 1900-02-29 is refused while
    // 2000-02-29 is accepted. Years 0 and 10000 are out of range. The 9999 case sits 9 ticks below
    // the maximum because only microseconds can be given.
    const Case cases[] = {
        {fields(1, 1, 1), true, 0},
        {fields(2020, 1, 1, 12), true, INT64_C(637134768000000000)},
        {fields(9999, 12, 31, 23, 59, 59, 999999), true, clr_max_datetime_ticks - 9},
        {fields(2000, 2, 29), true, INT64_C(630873792000000000)},
        {fields(2020, 1, 1, 0, 0, 60), true, INT64_C(637134336000000000) + 590000000},
        {fields(1900, 2, 29), false, 0},
        {fields(0, 1, 1), false, 0},
        {fields(10000, 1, 1), false, 0},
        {fields(2020, 13, 1), false, 0},
        {fields(2021, 4, 31), false, 0},
    };
    for (const Case& c : cases) {
        int64_t ticks = -1;
        // The ticks are compared only for accepted inputs; a refused input may leave them
        // unchanged or not.
        EXPECT_EQ(c.b.to_ticks_non_kind(ticks), c.ok) << c.b.year << "-" << c.b.month << "-" << c.b.day;
        if (c.ok) {
            EXPECT_EQ(ticks, c.ticks);
        }
    }
}

TEST(DateTimeArgBuilder, KindsAndOffsets) {
    int64_t ticks = 0;
    // Kind 2 goes into the top two bits, so shifting by 62 recovers it and masking leaves the
    // plain ticks.
    ASSERT_TRUE(fields(2020, 1, 1, 12, 0, 0, 0, 2).to_ticks(ticks));
    EXPECT_EQ(static_cast<uint64_t>(ticks) >> 62, 2u);
    EXPECT_EQ(ticks & ((INT64_C(1) << 62) - 1), INT64_C(637134768000000000));

    const int64_t hour = INT64_C(36000000000);
    // The 2 h offset is subtracted: 12:00 becomes 10:00, 637134696000000000 ticks, with kind 1
    // marked by bit 62.
    ASSERT_TRUE(fields(2020, 1, 1, 12, 0, 0, 0, 1).to_utc_ticks(2 * hour, ticks));
    EXPECT_EQ(ticks, INT64_C(637134696000000000) | (INT64_C(1) << 62));
    // 00:30 on the first day minus 1 h falls before the minimum, and 23:30 on the last day plus 1
    // h goes past the maximum; both are refused.
    EXPECT_FALSE(fields(1, 1, 1, 0, 30).to_utc_ticks(hour, ticks));
    EXPECT_FALSE(fields(9999, 12, 31, 23, 30).to_utc_ticks(-hour, ticks));

    // Time of day wraps around the day: 01:00 minus 2 h gives 23 h with the kind bit kept, and
    // 23:00 plus 2 h gives 1 h.
    fields(1, 1, 1, 1, 0, 0, 0, 1).to_time_ticks(2 * hour, ticks);
    EXPECT_EQ(ticks, 23 * hour | (INT64_C(1) << 62));
    fields(1, 1, 1, 23).to_time_ticks(-2 * hour, ticks);
    EXPECT_EQ(ticks, hour);
}

TEST(DateTimeArgBuilder, TicksToFieldsRoundTrip) {
    const DateTimeArgBuilder cases[] = {fields(1, 1, 1), fields(4, 2, 29), fields(100, 12, 31),
                                        fields(400, 12, 31, 23, 59, 59, 999999), fields(1900, 3, 1),
                                        fields(2000, 2, 29, 13, 14, 15, 161718), fields(9999, 12, 31, 23, 59, 59, 999999)};
    for (const DateTimeArgBuilder& c : cases) {
        int64_t ticks = 0;
        ASSERT_TRUE(c.to_ticks_non_kind(ticks));
        // Adds 7 ticks below one microsecond plus kind 2 in the top bits; the constructor must
        // split both off and return the original fields.
        DateTimeArgBuilder b(ticks + 7 + (INT64_C(2) << 62));  // sub-microsecond ticks are dropped
        EXPECT_EQ(b.kind, 2);
        EXPECT_EQ(std::make_tuple(b.year, b.month, b.day, b.hour, b.minute, b.second, b.microsecond),
                  std::make_tuple(c.year, c.month, c.day, c.hour, c.minute, c.second, c.microsecond));
    }
}

TEST(TimeSpanArgBuilder, Ticks) {
    struct Case { int32_t days, seconds, microseconds; bool ok; int64_t ticks; };
    // For example -1 day alone is -864000000000, and -1 day plus 86399.999999 s is -1 µs, which is
    // -10 ticks. 9223372036854775800 is the last tick count reachable at microsecond resolution
    // below INT64_MAX; one microsecond more is refused.
    const Case cases[] = {
        {-1, 0, 0, true, -INT64_C(864000000000)},
        {-1, 86399, 999999, true, -10},
        {1, 2, 3, true, INT64_C(864020000030)},
        {106751991, 14454, 775807, false, 0},  // past 922337203685 s
        {10675199, 2 * 3600 + 48 * 60 + 5, 477580, true, INT64_C(9223372036854775800)},
        {10675199, 2 * 3600 + 48 * 60 + 5, 477581, false, 0},
        {999999999, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        TimeSpanArgBuilder b;
        b.days = c.days, b.seconds = c.seconds, b.microseconds = c.microseconds;
        int64_t ticks = 0;
        EXPECT_EQ(b.to_ticks(ticks), c.ok) << c.days;
        if (c.ok) {
            EXPECT_EQ(ticks, c.ticks);
        }
    }
    // -15 ticks is -1.5 µs and becomes -1 µs; each field keeps the sign rather than borrowing a
    // negative day.
    TimeSpanArgBuilder back(-15);
    EXPECT_EQ(std::make_tuple(back.days, back.seconds, back.microseconds), std::make_tuple(0, 0, -1));
    TimeSpanArgBuilder neg(-INT64_C(864000000000) - 10);
    EXPECT_EQ(std::make_tuple(neg.days, neg.seconds, neg.microseconds), std::make_tuple(-1, 0, -1));
}

TEST(TenPow, Powers) {
    uint64_t expected = 1;
    // Stops at 10^19, the largest power of ten that fits in uint64_t.
    for (uint32_t n = 0; n <= 19; ++n, expected *= 10) EXPECT_EQ(TenPow::pow(n), expected) << n;
}

// Feeds decimal digits as the converter does: groups of nine from the most significant end.
bool feed(const char* digits, int sign, int64_t exponent, int32_t round_position, uint32_t* out) {
    DecimalArgOutBuilder b(out);
    b.begin_accept_decimal(sign, exponent, round_position);
    const int n = static_cast<int>(std::strlen(digits));
    // For 30 digits the groups are 9, 9, 9 and 3. Each group's length is passed along, so a short
    // last group is scaled by its own count of digits.
    for (int i = 0; i < n; i += 9) {
        int j = std::min(i + 9, n);
        uint32_t group = 0;
        for (int k = i; k < j; ++k) group = group * 10 + static_cast<uint32_t>(digits[k] - '0');
        b.accept_decimal_mantissa(group, j - i);
    }
    return b.end_accept_decimal();
}

TEST(DecimalArgOutBuilder, HalfEvenAndGuard) {
    struct Case { const char* digits; int64_t exponent; int32_t round; bool ok; uint32_t w[4]; };
    // Half to even on the kept 29th digit: ...2|5 stays 2, ...3|5 goes up to 4, and ...2|6 goes up
    // to 3. The scale sits in bits 16 and up of word 3, so 0x10000 is scale 1 for "15" at exponent
    // -1.
    const Case cases[] = {
        {"15", -1, -1, true, {15, 0, 0, 0x10000}},
        {"0", 5, -1, true, {0, 0, 0, 0}},
        // 30 digits, the 30th rounded away: half to even on the 29th.
        {"100000000000000000000000000025", -28, 30, true, {0x10000002u, 0x3e250261u, 0x204fce5eu, 28u << 16}},
        {"100000000000000000000000000035", -28, 30, true, {0x10000004u, 0x3e250261u, 0x204fce5eu, 28u << 16}},
        {"100000000000000000000000000026", -28, 30, true, {0x10000003u, 0x3e250261u, 0x204fce5eu, 28u << 16}},
        // 29 digits above 2^96 - 1 lose one digit of scale.
        {"79228162514264337593543950336", -28, -1, true, {0x9999999au, 0x99999999u, 0x19999999u, 27u << 16}},
        {"79228162514264337593543950335", -28, -1, true, {0xffffffffu, 0xffffffffu, 0xffffffffu, 28u << 16}},
        {"79228162514264337593543950336", 0, -1, false, {}},
        {"1", 28, -1, true, {0x10000000u, 0x3e250261u, 0x204fce5eu, 0}},
        {"1", 29, -1, false, {}},
        {"1", 999999999, -1, false, {}},  // stops at the first overflow
    };
    for (const Case& c : cases) {
        // Every word is pre-filled with 1, so each accepted case also proves that all four words
        // are written.
        uint32_t out[4] = {1, 1, 1, 1};
        EXPECT_EQ(feed(c.digits, 0, c.exponent, c.round, out), c.ok) << c.digits;
        if (c.ok) {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.w[i]) << c.digits << " word " << i;
        }
    }
}

TEST(DecimalArgOutBuilder, LongAndDouble) {
    uint32_t out[4];
    DecimalArgOutBuilder b(out);
    // 0x123456789 splits into a low word 0x23456789 and a middle word 1; the negative flag sets
    // bit 31 of word 3.
    b.accept_long(UINT64_C(0x123456789), true);
    EXPECT_EQ(out[0], 0x23456789u);
    EXPECT_EQ(out[1], 1u);
    EXPECT_EQ(out[3], 0x80000000u);
    // Words 0 and 1 then hold the IEEE-754 bits of 0.1 (0x3FB999999999999A), and word 3 becomes 1.
    EXPECT_EQ(b.accept_double(0.1), 0);
    EXPECT_EQ(out[0], 0x9999999Au);
    EXPECT_EQ(out[1], 0x3FB99999u);
    EXPECT_EQ(out[3], 1u);
    // The return codes are 0 for accepted, 1 for NaN, and 2 for infinities or magnitudes of 2^96
    // and above.
    EXPECT_EQ(b.accept_double(std::nan("")), 1);
    EXPECT_EQ(b.accept_double(-HUGE_VAL), 2);
    EXPECT_EQ(b.accept_double(79228162514264337593543950336.0), 2);
    EXPECT_EQ(b.accept_double(79228162514264328797450928128.0), 0);  // just below 2^96
}

TEST(DecimalArgInBuilder, DigitsLeaveWordsIntact) {
    const uint32_t words[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, (28u << 16) | 0x80000000u};
    uint32_t copy[4];
    std::memcpy(copy, words, sizeof copy);
    // Reading digits must not alter the caller's words, which is checked byte by byte right after
    // construction.
    DecimalArgInBuilder in(copy);
    EXPECT_EQ(std::memcmp(copy, words, sizeof copy), 0);
    std::string digits;
    for (int i = 0; i < in.mantissa_length(); ++i) digits += static_cast<char>('0' + in.mantissa_cbegin()[i]);
    EXPECT_EQ(digits, "79228162514264337593543950335");
    EXPECT_EQ(in.exponent(), 28);
    EXPECT_EQ(in.sign(), 1);
    const uint32_t zero[4] = {0, 0, 0, 2u << 16};
    // Zero still yields a single digit 0 rather than an empty mantissa.
    DecimalArgInBuilder z(zero);
    EXPECT_EQ(z.mantissa_length(), 1);
    EXPECT_EQ(z.mantissa_cbegin()[0], 0);
}

TEST(StringLength, ThirtyTwoBitGuard) {
    // The interpreter is started because a failing length check raises a Python OverflowError.
    Py_Initialize();
    EXPECT_TRUE(fn_conv_string_length_fits(INT32_MAX));
    EXPECT_FALSE(fn_conv_string_length_fits(static_cast<Py_ssize_t>(INT32_MAX) + 1));
    EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_OverflowError));
    PyErr_Clear();
}

}  // namespace
