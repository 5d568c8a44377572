// The functions the callback tables point to. TEMPORARY declarations of the converters' value
// callbacks until they land; the tables only take their addresses.
#pragma once
#include <Python.h>

#include "runtime/callbacks/list_callbacks.h"
#include "runtime/callbacks/object_callbacks.h"
#include "runtime/callbacks/rawio_callbacks.h"
#include "runtime/core/clr_object.h"

void fn_read_py_string();
void fn_read_py_bool();
void fn_read_py_vers_long();
void fn_read_py_double();
void fn_read_py_decimal();
void fn_read_py_decimal_tuple();
void fn_read_py_vers_datetime();
void fn_read_py_vers_date();
void fn_read_py_vers_time();
void fn_read_py_datetimedelta();
void fn_read_py_guid();
void fn_write_py_bool();
void fn_write_py_long();
void fn_write_py_ulong();
void fn_write_py_longlong();
void fn_write_py_ulonglong();
void fn_write_py_double();
void fn_write_py_decimal();
void fn_write_py_date_time();
void fn_write_py_date_time_offset();
void fn_write_py_datetimedelta();
void fn_write_py_guid();
void fn_write_py_char();
void fn_get_sizeof_py_byffer();
void fn_create_py_byffer();
void fn_read_py_buffer_view();
void fn_release_py_buffer();
