// The tick arithmetic of DateTimeArgBuilder and TimeSpanArgBuilder (no Python involved).
#include "runtime/convert/datetime.h"

namespace {

// Ticks are 100-nanosecond units, so a second is 10^7 ticks and an hour is 3600 times that.
constexpr int64_t ticks_per_hour = INT64_C(36000000000);
constexpr int64_t ticks_per_minute = INT64_C(600000000);
constexpr int64_t ticks_per_second = INT64_C(10000000);
// A packed date value keeps its tick count in the low 62 bits and its kind in the top two;
// from_ticks splits them with this mask and a shift by 62.
constexpr int64_t ticks_mask = (INT64_C(1) << 62) - 1;
// is_overflow bounds a span by whole seconds first, and only at exactly this many seconds by the
// microsecond limit in the next constant.
constexpr int64_t max_span_seconds = INT64_C(922337203685);
constexpr int64_t max_span_microseconds = 477580;

}  // namespace

// Cumulative days before each month, indexed 0 to 12, so neighbours differ by a month's length: 59
// - 31 = 28 for February in a common year.
const int32_t DateTimeArgBuilder::m_days_to_month365[13] = {0, 31, 59, 90, 120, 151, 181,
                                                            212, 243, 273, 304, 334, 365};
const int32_t DateTimeArgBuilder::m_days_to_month366[13] = {0, 31, 60, 91, 121, 152, 182,
                                                            213, 244, 274, 305, 335, 366};

bool DateTimeArgBuilder::to_ticks_non_kind(int64_t& ticks) const {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    const int32_t* days_to_month = is_leap_year(year) ? m_days_to_month366 : m_days_to_month365;
    if (day < 1 || day > days_to_month[month] - days_to_month[month - 1]) return false;
    int64_t y = year - 1;
    // Days since 0001-01-01 with Gregorian leap days; for 0002-03-01, y = 1 gives 365 + 0 - 0 + 0
    // + 59 + 1 - 1 = 424.
    int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + days_to_month[month - 1] + day - 1;
    // A leap second (60) is kept inside the minute.
    int64_t second_ticks = second == 60 ? INT64_C(590000000) : second * ticks_per_second;
    ticks = days * clr_ticks_per_day + hour * ticks_per_hour + minute * ticks_per_minute +
            second_ticks + static_cast<int64_t>(microsecond) * 10;
    return ticks <= clr_max_datetime_ticks;
}

bool DateTimeArgBuilder::to_ticks(int64_t& ticks) const {
    if (!to_ticks_non_kind(ticks)) return false;
    add_shift(ticks);
    return true;
}

bool DateTimeArgBuilder::to_utc_ticks(int64_t offset, int64_t& ticks) const {
    int64_t local;
    if (!to_ticks_non_kind(local)) return false;
    int64_t utc = local - offset;
    // The shift can leave the date range at either end; 0001-01-01 00:00 with a positive offset
    // gives a negative UTC count.
    if (utc < 0 || utc > clr_max_datetime_ticks) return false;
    ticks = utc;
    add_shift(ticks);
    return true;
}

void DateTimeArgBuilder::to_time_ticks(int64_t offset, int64_t& ticks) const {
    int64_t local = 0;
    to_ticks_non_kind(local);  // a time of day on 0001-01-01 is always in range
    // Keeps only the time of day moved by the offset, wrapped into one day: local 1 h with offset
    // 2 h gives (1 + 24 - 2) mod 24 = 23 h. Adding a day first keeps the sum positive, because
    // offset % day lies strictly between minus one day and one day.
    ticks = (local + clr_ticks_per_day - offset % clr_ticks_per_day) % clr_ticks_per_day;
    add_shift(ticks);
}

void DateTimeArgBuilder::from_ticks(int64_t value) {
    kind = static_cast<int32_t>(static_cast<uint64_t>(value) >> 62);
    int64_t ticks = value & ticks_mask;
    int64_t n = ticks / clr_ticks_per_day;
    // Splits the day count into 400-year cycles (146097 days), then 100-year cycles (36524),
    // 4-year cycles (1461) and single years (365).
    int64_t y400 = n / 146097;
    n -= y400 * 146097;
    int64_t y100 = n / 36524;
    // The last day of a 400-year cycle, n = 146096, divides into 4 centuries; clamping to 3 keeps
    // it as day 36524 of the fourth century.
    if (y100 == 4) y100 = 3;
    n -= y100 * 36524;
    int64_t y4 = n / 1461;
    n -= y4 * 1461;
    int64_t y1 = n / 365;
    // In the same way, 31 December of a leap year (n = 1460) gives 4 here and stays day 365 of the
    // fourth year.
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    year = static_cast<int32_t>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    const int32_t* days_to_month = is_leap_year(year) ? m_days_to_month366 : m_days_to_month365;
    int32_t m = 1;
    while (m < 12 && n >= days_to_month[m]) ++m;
    month = m;
    day = static_cast<int32_t>(n - days_to_month[m - 1] + 1);
    hour = static_cast<int32_t>((ticks / ticks_per_hour) % 24);
    minute = static_cast<int32_t>((ticks / ticks_per_minute) % 60);
    second = static_cast<int32_t>((ticks / ticks_per_second) % 60);
    microsecond = static_cast<int32_t>((ticks / 10) % 1000000);
}

void TimeSpanArgBuilder::normalize() {
    if (days >= 0) return;
    // Give all three parts the sign of the span.
    days += 1;
    // Borrowing one day turns days -1, seconds 86399, microseconds 0 into days 0, seconds -1,
    // microseconds 0; division truncates toward zero, so both parts come out non-positive.
    int64_t total = static_cast<int64_t>(seconds) * 1000000 + microseconds - INT64_C(86400000000);
    seconds = static_cast<int32_t>(total / 1000000);
    microseconds = static_cast<int32_t>(total % 1000000);
}

bool TimeSpanArgBuilder::is_overflow(int64_t s, int64_t us) {
    int64_t abs_s = s < 0 ? -s : s;
    int64_t abs_us = us < 0 ? -us : us;
    return abs_s > max_span_seconds || (abs_s == max_span_seconds && abs_us > max_span_microseconds);
}

bool TimeSpanArgBuilder::to_ticks(int64_t& ticks) {
    normalize();
    int64_t s = static_cast<int64_t>(days) * 86400 + seconds;
    if (is_overflow(s, microseconds)) return false;
    ticks = (s * 1000000 + microseconds) * 10;
    return true;
}

void TimeSpanArgBuilder::from_ticks(int64_t ticks) {
    // Division truncates toward zero, so a negative count gives parts that are zero or negative:
    // -1 s yields days 0, seconds -1, microseconds 0.
    days = static_cast<int32_t>(ticks / clr_ticks_per_day);
    seconds = static_cast<int32_t>((ticks / ticks_per_second) % 86400);
    microseconds = static_cast<int32_t>((ticks / 10) % 1000000);
}
