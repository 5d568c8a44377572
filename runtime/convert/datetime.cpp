// DateTime, DateTimeOffset and TimeSpan converters. This is the only file that includes the
// datetime C interface, so the interface pointer exists once.
#include "runtime/convert/datetime.h"

#include <datetime.h>

#include "runtime/convert/imported_types.h"
#include "runtime/core/identifiers.h"

// PyDateTime_IMPORT fills the interface pointer; once it is set, later calls return at once, so
// every converter calls this first.
bool fn_conv_import_datetime_api() {
    if (PyDateTimeAPI != nullptr) return true;
    PyDateTime_IMPORT;
    return PyDateTimeAPI != nullptr;
}

int fn_conv_datetime_variant_code(PyObject* obj) {
    if (!fn_conv_import_datetime_api()) return -1;
    // A datetime is also a date, so PyDateTime_Check must come before PyDate_Check or every
    // datetime would get code 11.
    if (PyDelta_Check(obj)) return 13;
    if (PyDateTime_Check(obj)) return 10;
    if (PyDate_Check(obj)) return 11;
    if (PyTime_Check(obj)) return 12;
    return 0;
}

namespace {

const char* const too_large_datetime = "value too large or too small for .Net DateTime";
const char* const too_large_datetimeoffset = "value too large or too small for .Net DateTimeOffset";

// Returns 0 so an "O&" converter can return it directly as its failure result.
int raise_overflow(const char* text) {
    PyErr_SetString(PyExc_OverflowError, text);
    return 0;
}

int raise_cant_build(const char* what, PyObject* obj) {
    PyErr_Format(PyExc_TypeError, "can't build %s from '%s'", what, Py_TYPE(obj)->tp_name);
    return 0;
}

// error means a Python error is pending; has_offset is false for a naive value or a None
// utcoffset(); offset is in ticks.
struct UtcOffset {
    bool error;
    bool has_offset;
    int64_t offset;
};

void copy_py_date(PyObject* obj, DateTimeArgBuilder& b) {
    b.year = PyDateTime_GET_YEAR(obj);
    b.month = PyDateTime_GET_MONTH(obj);
    b.day = PyDateTime_GET_DAY(obj);
}

void copy_py_time(PyObject* obj, DateTimeArgBuilder& b) {
    b.hour = PyDateTime_TIME_GET_HOUR(obj);
    b.minute = PyDateTime_TIME_GET_MINUTE(obj);
    b.second = PyDateTime_TIME_GET_SECOND(obj);
    b.microsecond = PyDateTime_TIME_GET_MICROSECOND(obj);
}

void copy_py_datetime(PyObject* obj, DateTimeArgBuilder& b) {
    copy_py_date(obj, b);
    // A datetime is read through the DATE_GET accessors; the TIME_GET ones in copy_py_time are for
    // time objects.
    b.hour = PyDateTime_DATE_GET_HOUR(obj);
    b.minute = PyDateTime_DATE_GET_MINUTE(obj);
    b.second = PyDateTime_DATE_GET_SECOND(obj);
    b.microsecond = PyDateTime_DATE_GET_MICROSECOND(obj);
}

// Fields as timedelta stores them: days may be negative while seconds (0..86399) and microseconds
// (0..999999) never are.
void copy_py_datetimedelta(PyObject* obj, TimeSpanArgBuilder& b) {
    b.days = PyDateTime_DELTA_GET_DAYS(obj);
    b.seconds = PyDateTime_DELTA_GET_SECONDS(obj);
    b.microseconds = PyDateTime_DELTA_GET_MICROSECONDS(obj);
}

UtcOffset get_utc_offset(PyObject* obj) {
    UtcOffset r{false, false, 0};
    PyObject* tzinfo = PyObject_GetAttr(obj, PyWrpIdDateTime_Tzinfo);
    if (tzinfo == nullptr) {
        r.error = true;
        return r;
    }
    // A None tzinfo marks a naive value, and utcoffset() is then not called.
    bool naive = tzinfo == Py_None;
    Py_DECREF(tzinfo);
    if (naive) return r;
    PyObject* delta = PyObject_CallMethodObjArgs(obj, PyWrpIdDateTime_UtcOffset, nullptr);
    if (delta == nullptr) {
        r.error = true;
    } else if (delta != Py_None) {
        // An offset of two hours becomes 72000000000 ticks at 100 ns each.
        if (PyDelta_Check(delta)) {
            TimeSpanArgBuilder span;
            copy_py_datetimedelta(delta, span);
            if (span.to_ticks(r.offset)) {
                r.has_offset = true;
            } else {
                raise_overflow("value too large or too small utc offset");
                r.error = true;
            }
        } else {
            PyErr_SetString(PyExc_TypeError, "instance utcoffset() return wrong value");
            r.error = true;
        }
    }
    // delta may be null here, hence the X-variant.
    Py_XDECREF(delta);
    return r;
}

PyObject* create_py_datetime_from_zone(const DateTimeArgBuilder& b, PyObject* zone) {
    return PyDateTimeAPI->DateTime_FromDateAndTime(b.year, b.month, b.day, b.hour, b.minute, b.second,
                                                   b.microsecond, zone, PyDateTimeAPI->DateTimeType);
}

PyObject* create_py_datetime_from_tz_ticks(const DateTimeArgBuilder& b, int64_t offset) {
    PyObject* timezone = fn_conv_timezone_type();
    if (timezone == nullptr) return nullptr;
    PyObject* delta = fn_conv_clr_timespan_to_py_datetimedelta(offset);
    if (delta == nullptr) return nullptr;
    // Calling the timezone type with one timedelta gives a fixed-offset zone; if that call fails,
    // null is returned with its error pending.
    PyObject* zone = PyObject_CallFunctionObjArgs(timezone, delta, nullptr);
    Py_DECREF(delta);
    if (zone == nullptr) return nullptr;
    PyObject* result = create_py_datetime_from_zone(b, zone);
    // The new datetime holds its own reference to the zone, so the local one is dropped.
    Py_DECREF(zone);
    return result;
}

// The clock fields of a datetime (or a time on 0001-01-01) with kind 0, and its offset.
// 0 with an error, 1 naive, 2 aware.
int read_clock(PyObject* obj, bool is_time, int64_t* value, const char* naive_text, const char* aware_text) {
    // value[0] receives the clock ticks and value[1] is written only when aware; time(1, 0) gives
    // 36000000000 ticks.
    UtcOffset offset = get_utc_offset(obj);
    if (offset.error) return 0;
    DateTimeArgBuilder b;
    if (is_time)
        copy_py_time(obj, b);
    else
        copy_py_datetime(obj, b);
    // The overflow text names DateTimeOffset when an offset is present.
    if (!b.to_ticks(value[0])) return raise_overflow(offset.has_offset ? aware_text : naive_text);
    if (!offset.has_offset) return 1;
    value[1] = offset.offset;
    return 2;
}

}  // namespace

int fn_conv_py_date_to_clr_datetime(PyObject* obj, int64_t* ticks) {
    DateTimeArgBuilder b;
    copy_py_date(obj, b);
    // Only year, month and day are read; the clock stays at midnight with kind 0.
    if (!b.to_ticks(*ticks)) return raise_overflow(too_large_datetime);
    return 1;
}

int fn_conv_py_datetime_ex_to_clr_datetime(PyObject* obj, int64_t* ticks) {
    UtcOffset offset = get_utc_offset(obj);
    if (offset.error) return 0;
    DateTimeArgBuilder b;
    copy_py_datetime(obj, b);
    bool ok;
    if (offset.has_offset) {
        b.kind = 1;  // an aware value crosses as UTC
        // to_utc_ticks applies the offset to the clock fields before the kind bits go on.
        ok = b.to_utc_ticks(offset.offset, *ticks);
    } else {
        ok = b.to_ticks(*ticks);
    }
    return ok ? 1 : raise_overflow(too_large_datetime);
}

int fn_conv_py_time_to_clr_datetime(PyObject* obj, int64_t* ticks) {
    UtcOffset offset = get_utc_offset(obj);
    if (offset.error) return 0;
    DateTimeArgBuilder b;
    copy_py_time(obj, b);
    if (offset.has_offset) {
        b.kind = 1;
        b.to_time_ticks(offset.offset, *ticks);
    } else {
        b.to_ticks(*ticks);
    }
    return 1;
}

int fn_conv_py_datetime_to_clr_datetime(PyObject* obj, int64_t* ticks) {
    if (!fn_conv_import_datetime_api()) return 0;
    if (PyDateTime_Check(obj)) return fn_conv_py_datetime_ex_to_clr_datetime(obj, ticks);
    if (PyDate_Check(obj)) return fn_conv_py_date_to_clr_datetime(obj, ticks);
    if (PyTime_Check(obj)) return fn_conv_py_time_to_clr_datetime(obj, ticks);
    return raise_cant_build("DateTime", obj);
}

int fn_conv_py_date_to_clr_datetimeoffset(PyObject* obj, int64_t* value) {
    DateTimeArgBuilder b;
    copy_py_date(obj, b);
    // A date crosses as kind 2 with a zero offset.
    b.kind = 2;
    if (!b.to_ticks(value[0])) return raise_overflow(too_large_datetimeoffset);
    value[1] = 0;
    return 1;
}

int fn_conv_py_datetime_ex_to_clr_datetimeoffset(PyObject* obj, int64_t* value) {
    UtcOffset offset = get_utc_offset(obj);
    if (offset.error) return 0;
    DateTimeArgBuilder b;
    copy_py_datetime(obj, b);
    // Aware values keep their own clock as kind 0 with the offset in value[1]; naive ones are
    // tagged kind 2 and value[1] gets 0 from the UtcOffset default.
    b.kind = offset.has_offset ? 0 : 2;
    if (!b.to_ticks(value[0])) return raise_overflow(too_large_datetime);
    value[1] = offset.offset;
    return 1;
}

int fn_conv_py_time_to_clr_datetimeoffset(PyObject* obj, int64_t* value) {
    UtcOffset offset = get_utc_offset(obj);
    if (offset.error) return 0;
    DateTimeArgBuilder b;
    copy_py_time(obj, b);
    b.kind = offset.has_offset ? 0 : 2;
    // The clock is placed on 0001-01-01 by the builder's default date fields.
    b.to_ticks(value[0]);
    value[1] = offset.offset;
    return 1;
}

int fn_conv_py_datetime_to_clr_datetimeoffset(PyObject* obj, int64_t* value) {
    if (!fn_conv_import_datetime_api()) return 0;
    if (PyDateTime_Check(obj)) return fn_conv_py_datetime_ex_to_clr_datetimeoffset(obj, value);
    if (PyDate_Check(obj)) return fn_conv_py_date_to_clr_datetimeoffset(obj, value);
    if (PyTime_Check(obj)) return fn_conv_py_time_to_clr_datetimeoffset(obj, value);
    return raise_cant_build("DateTime", obj);
}

int fn_conv_py_datetimedelta_to_clr_timespan_value(PyObject* obj, int64_t* ticks) {
    TimeSpanArgBuilder span;
    copy_py_datetimedelta(obj, span);
    // timedelta(days=1) is clr_ticks_per_day, 864000000000 ticks.
    if (!span.to_ticks(*ticks)) return raise_overflow("value too large or too small for .Net TimeSpan");
    return 1;
}

int fn_conv_py_datetimedelta_to_clr_timespan(PyObject* obj, int64_t* ticks) {
    if (!fn_conv_import_datetime_api()) return 0;
    if (!PyDelta_Check(obj)) return raise_cant_build("TimeSpan", obj);
    return fn_conv_py_datetimedelta_to_clr_timespan_value(obj, ticks);
}

PyObject* fn_conv_clr_datetime_to_py_datetime(const int64_t* value) {
    if (!fn_conv_import_datetime_api()) return nullptr;
    // b.kind comes from from_ticks: 0 gives a naive datetime, 1 one in UTC, and any other kind a
    // fixed zone built from the offset in value[1].
    DateTimeArgBuilder b(value[0]);
    if (b.kind == 0) return create_py_datetime_from_zone(b, Py_None);
    if (b.kind == 1) {
        PyObject* utc = fn_conv_timezone_utc();
        return utc == nullptr ? nullptr : create_py_datetime_from_zone(b, utc);
    }
    return create_py_datetime_from_tz_ticks(b, value[1]);
}

PyObject* fn_conv_clr_datetimeoffset_to_py_datetime(const int64_t* value) {
    if (!fn_conv_import_datetime_api()) return nullptr;
    DateTimeArgBuilder b(value[0]);
    // Every DateTimeOffset gets a fixed zone from value[1], even when the offset is zero.
    return create_py_datetime_from_tz_ticks(b, value[1]);
}

PyObject* fn_conv_clr_timespan_to_py_datetimedelta(int64_t ticks) {
    if (!fn_conv_import_datetime_api()) return nullptr;
    TimeSpanArgBuilder span(ticks);
    // PyDelta_FromDSU normalizes the three parts, so they need not already lie in timedelta's
    // ranges.
    return PyDelta_FromDSU(span.days, span.seconds, span.microseconds);
}

// The managed side calls the readers for the matching variant codes only; the type tests keep
// any other object from being read through the wrong layout.
int fn_read_py_vers_datetime(PyObject* obj, int64_t* value) {
    if (!fn_conv_import_datetime_api()) return 0;
    if (!PyDateTime_Check(obj)) return raise_cant_build("DateTime", obj);
    // Returns 1 for a naive datetime and 2 for an aware one, whose offset lands in value[1].
    return read_clock(obj, false, value, too_large_datetime,
                      "value too large or too small for .Net DateTimeOffSet");
}

int fn_read_py_vers_time(PyObject* obj, int64_t* value) {
    if (!fn_conv_import_datetime_api()) return 0;
    if (!PyTime_Check(obj)) return raise_cant_build("DateTime", obj);
    return read_clock(obj, true, value, too_large_datetime,
                      "value too large or too small for .Net DateTimeOffSet");
}

int fn_read_py_vers_date(PyObject* obj, int64_t* ticks) {
    if (!fn_conv_import_datetime_api()) return 0;
    // PyDate_Check also accepts a datetime, whose clock fields are then dropped.
    if (!PyDate_Check(obj)) return raise_cant_build("DateTime", obj);
    return fn_conv_py_date_to_clr_datetime(obj, ticks);
}

int fn_read_py_datetimedelta(PyObject* obj, int64_t* ticks) {
    if (!fn_conv_import_datetime_api()) return 0;
    if (!PyDelta_Check(obj)) return raise_cant_build("TimeSpan", obj);
    return fn_conv_py_datetimedelta_to_clr_timespan_value(obj, ticks);
}

// The value-callback names forward to the managed-to-Python converters above.
PyObject* fn_write_py_date_time(const int64_t* value) { return fn_conv_clr_datetime_to_py_datetime(value); }

PyObject* fn_write_py_date_time_offset(const int64_t* value) {
    return fn_conv_clr_datetimeoffset_to_py_datetime(value);
}

PyObject* fn_write_py_datetimedelta(int64_t ticks) { return fn_conv_clr_timespan_to_py_datetimedelta(ticks); }
