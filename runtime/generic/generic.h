// Element-typed instantiations of the array and enumerator adapters, the typed array argument
// converters and the typed list and sequence readers of the generic callback table.
//
// Element ids: CBE911FC String, 487D88D9 FontSourceBase, E7C32114 Int64, 1BA766B5 Double,
// 2A1D6ECF PointF, 242040B0 Shape.
#pragma once
#include <Python.h>
#include <cstdint>
#include <string>

#include "runtime/convert/strings.h"
#include "runtime/convert/variant.h"

// The types of `_generic` (base `_ArrayWrapper` for the arrays, none for the enumerators).
extern PyTypeObject wrpPygn_tyds_ArrayWrapper_CBE911FC;
extern PyTypeObject wrpPygn_tyds_ArrayWrapper_487D88D9;
extern PyTypeObject wrpPygn_tyds_ArrayWrapper_E7C32114;
extern PyTypeObject wrpPygn_tyds_IterWrapper_CBE911FC;
extern PyTypeObject wrpPygn_tyds_IterWrapper_487D88D9;
extern PyTypeObject wrpPygn_tyds_IterWrapper_E7C32114;

// Validity checks: true with the binding text in `message`. The array checks report the
// array type's whole state (its dependencies included); the others their own class only.
bool wrpPygn_is_not_valid_array_CBE911FC(std::string& message);
bool wrpPygn_is_not_valid_array_487D88D9(std::string& message);
bool wrpPygn_is_not_valid_array_E7C32114(std::string& message);
bool wrpPygn_is_not_valid_iterable_CBE911FC(std::string& message);
bool wrpPygn_is_not_valid_iterable_487D88D9(std::string& message);
bool wrpPygn_is_not_valid_iterable_E7C32114(std::string& message);
bool wrpPygn_is_not_valid_iter_CBE911FC(std::string& message);
bool wrpPygn_is_not_valid_iter_487D88D9(std::string& message);
bool wrpPygn_is_not_valid_iter_E7C32114(std::string& message);

// Typed array arguments ("O&" shape: 1, or 0 with an error set).
int wrpPygn_conv_py_to_clr_array_CBE911FC(PyObject* obj, VariantArg* out);
int wrpPygn_conv_py_to_clr_array_487D88D9(PyObject* obj, VariantArg* out);
int wrpPygn_conv_py_to_clr_array_1BA766B5(PyObject* obj, VariantArg* out);
int wrpPygn_conv_py_to_clr_array_2A1D6ECF(PyObject* obj, VariantArg* out);
int wrpPygn_conv_py_to_clr_array_242040B0(PyObject* obj, VariantArg* out);

// Readers through which managed code takes the elements of a Python list (borrowed items) or
// sequence (the item's new reference goes to the caller with the value): 0, -2 with
// IndexError pending for an index out of range, -1 with any other error pending.
int32_t fn_clbk_pylist_CBE911FC_get_item(PyObject* list, int32_t index, PyStringArg* out);
int32_t fn_clbk_pylist_487D88D9_get_item(PyObject* list, int32_t index, void** out);
int32_t fn_clbk_pylist_1BA766B5_get_item(PyObject* list, int32_t index, double* out);
int32_t fn_clbk_pylist_2A1D6ECF_get_item(PyObject* list, int32_t index, void* out);
int32_t fn_clbk_pylist_242040B0_get_item(PyObject* list, int32_t index, void** out);
int32_t fn_clbk_pyseq_CBE911FC_get_item(PyObject* seq, int32_t index, PyObject** item, PyStringArg* out);
int32_t fn_clbk_pyseq_487D88D9_get_item(PyObject* seq, int32_t index, PyObject** item, void** out);
int32_t fn_clbk_pyseq_1BA766B5_get_item(PyObject* seq, int32_t index, PyObject** item, double* out);
int32_t fn_clbk_pyseq_2A1D6ECF_get_item(PyObject* seq, int32_t index, PyObject** item, void* out);
int32_t fn_clbk_pyseq_242040B0_get_item(PyObject* seq, int32_t index, PyObject** item, void** out);
