// Callbacks through which managed code drives Python lists, sequences and iterators that stand in
// for managed collections. Values handed in as PyObject* are taken over in every outcome.
#pragma once
#include <Python.h>
#include <cstdint>

struct VariantArg;

// Iterator table.
int32_t fn_clbk_iter_next(PyObject* iterator, PyObject** out_item, VariantArg* out);

// Collection table.
int64_t fn_clbk_ucol_list_length(PyObject* list);
int64_t fn_clbk_ucol_list_longlength(PyObject* list);
int32_t fn_clbk_ucol_remove_at(PyObject* obj, int32_t index);
int32_t fn_clbk_ucol_clear(PyObject* obj);
int64_t fn_clbk_ucol_sequence_length(PyObject* seq);
int64_t fn_clbk_ucol_sequence_longlength(PyObject* seq);
PyObject* fn_clbk_ucol_get_enumerator(PyObject* obj);
int64_t fn_clbk_ucol_object_length(PyObject* obj);
PyObject** fn_clbk_ucol_create_fast_list(int32_t count, PyObject** out_list);
PyObject** fn_clbk_ucol_create_fast_longlist(int64_t count, PyObject** out_list);
int32_t fn_clbk_ucol_get_unicode_bytes(PyObject* text, PyObject** out_holder, int32_t* out_count,
                                       const char16_t** out_units);

// List table (entries 0-7; entries 8-10 wrap managed lists, array lists and arrays and belong to
// the collection adapters).
int32_t fn_clbk_olist_get_item(PyObject* list, int32_t index, VariantArg* out);
int32_t fn_clbk_olist_set_item(PyObject* list, int32_t index, PyObject* value);
int32_t fn_clbk_olist_add(PyObject* list, PyObject* value);
int32_t fn_clbk_olist_insert(PyObject* list, int32_t index, PyObject* value);
int32_t fn_clbk_olist_remove(PyObject* obj, PyObject* value);
int32_t fn_clbk_olist_contains(PyObject* obj, PyObject* value);
int32_t fn_clbk_olist_index_of(PyObject* obj, PyObject* value);
void fn_clbk_olist_set_fast_item(PyObject** items, int32_t index, PyObject* value);

// Sequence table.
int32_t fn_clbk_oseq_get_item(PyObject* seq, int32_t index, VariantArg* out);
int32_t fn_clbk_oseq_contains(PyObject* seq, PyObject* value);
int32_t fn_clbk_oseq_index_of(PyObject* seq, PyObject* value);
