// DateTime, DateTimeOffset and TimeSpan exchange.
// DateTime: 100-ns ticks since 0001-01-01 in bits 0-61, the kind (0 unspecified, 1 UTC,
// 2 local) in bits 62-63. A DateTime result and a DateTimeOffset carry a second word: the offset
// in ticks. TimeSpan: signed ticks.
#pragma once
#include <Python.h>
#include <cstdint>

constexpr int64_t clr_ticks_per_day = INT64_C(864000000000);
constexpr int64_t clr_max_datetime_ticks = INT64_C(3155378975999999999);

class DateTimeArgBuilder {
public:
    int32_t kind = 0;
    int32_t year = 1;
    int32_t month = 1;
    int32_t day = 1;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t microsecond = 0;

    static const int32_t m_days_to_month365[13];
    static const int32_t m_days_to_month366[13];

    DateTimeArgBuilder() = default;
    explicit DateTimeArgBuilder(int64_t ticks) { from_ticks(ticks); }

    static bool is_leap_year(int32_t year) {
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    }
    bool to_ticks_non_kind(int64_t& ticks) const;
    bool to_ticks(int64_t& ticks) const;
    bool to_utc_ticks(int64_t offset, int64_t& ticks) const;
    void to_time_ticks(int64_t offset, int64_t& ticks) const;
    void from_ticks(int64_t ticks);
    void add_shift(int64_t& ticks) const {
        ticks = static_cast<int64_t>(static_cast<uint64_t>(ticks) | (static_cast<uint64_t>(kind) << 62));
    }
};

class TimeSpanArgBuilder {
public:
    int32_t days = 0;
    int32_t seconds = 0;
    int32_t microseconds = 0;

    TimeSpanArgBuilder() = default;
    explicit TimeSpanArgBuilder(int64_t ticks) { from_ticks(ticks); }

    bool to_ticks(int64_t& ticks);
    void from_ticks(int64_t ticks);
    void normalize();
    static bool is_overflow(int64_t seconds, int64_t microseconds);
};

// Imports the datetime C interface; idempotent. False with an error set on failure.
bool fn_conv_import_datetime_api();

// The variant code of a datetime value: 13 timedelta, 10 datetime, 11 date, 12 time, else 0;
// -1 with an error when the C interface cannot be imported.
int fn_conv_datetime_variant_code(PyObject* obj);

// Python to managed ("O&" converters).
int fn_conv_py_datetime_to_clr_datetime(PyObject* obj, int64_t* ticks);
int fn_conv_py_datetime_to_clr_datetimeoffset(PyObject* obj, int64_t* value);
int fn_conv_py_datetimedelta_to_clr_timespan(PyObject* obj, int64_t* ticks);
int fn_conv_py_datetimedelta_to_clr_timespan_value(PyObject* obj, int64_t* ticks);
int fn_conv_py_date_to_clr_datetime(PyObject* obj, int64_t* ticks);
int fn_conv_py_datetime_ex_to_clr_datetime(PyObject* obj, int64_t* ticks);
int fn_conv_py_time_to_clr_datetime(PyObject* obj, int64_t* ticks);
int fn_conv_py_date_to_clr_datetimeoffset(PyObject* obj, int64_t* value);
int fn_conv_py_datetime_ex_to_clr_datetimeoffset(PyObject* obj, int64_t* value);
int fn_conv_py_time_to_clr_datetimeoffset(PyObject* obj, int64_t* value);

// Managed to Python.
PyObject* fn_conv_clr_datetime_to_py_datetime(const int64_t* value);
PyObject* fn_conv_clr_datetimeoffset_to_py_datetime(const int64_t* value);
PyObject* fn_conv_clr_timespan_to_py_datetimedelta(int64_t ticks);

// Value callbacks.
int fn_read_py_vers_datetime(PyObject* obj, int64_t* value);
int fn_read_py_vers_date(PyObject* obj, int64_t* ticks);
int fn_read_py_vers_time(PyObject* obj, int64_t* value);
int fn_read_py_datetimedelta(PyObject* obj, int64_t* ticks);
PyObject* fn_write_py_date_time(const int64_t* value);
PyObject* fn_write_py_date_time_offset(const int64_t* value);
PyObject* fn_write_py_datetimedelta(int64_t ticks);
