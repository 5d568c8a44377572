// Small argument-parsing helpers of the adapters and of the family's generated code.
#pragma once
#include <Python.h>
#include <cstdint>

typedef int (*PyShArgConverter)(PyObject*, void*);

// A by-reference argument: a list whose first item carries the value in and out.
struct PyParamByRef {
    PyObject* list;   // borrowed
    PyShArgConverter converter;
    void* out;
};

struct PyNullableArg {
    int32_t has_value;
    PyShArgConverter converter;
    void* out;
};

// True (with TypeError) when the count of given arguments lies outside [minimum, maximum].
bool fn_check_args_count_out_of_range(int64_t given, const char* name, int64_t minimum, int64_t maximum);
int fn_conv_py_obj_to_ssize_t(PyObject* obj, void* out);            // int64_t* out
int fn_conv_py_optional_to_ssize_t(PyObject* args, int64_t* out);   // first item, None keeps *out
int fn_conv_py_parbyref_to_clr_parbyref(PyObject* obj, void* out);  // PyParamByRef* out
int fn_push_parbyref_outvalue(PyObject* list, PyObject* value);     // steals value
int fn_conv_py_nullable_to_clr_nullable(PyObject* obj, void* out);  // PyNullableArg* out

// Range tests of values already of the target type: every value is within range.
template <typename T> bool is_clong_value_out_of_clr_range(T) { return false; }
template <typename T> bool is_uclong_value_out_of_clr_range(T) { return false; }
template <typename T> bool is_uclong_value_negative(T) { return false; }
