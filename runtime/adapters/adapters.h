// The adapter types of vextra.diagram._bindkit._interop: managed disposables, enumerables,
// enumerators, collections, lists, arrays, array lists, collection bases and streams presented
// with Python's protocols. Generated types reuse the slot functions declared here.
#pragma once
#include <Python.h>

#include <string>

#include "runtime/adapters/deps.h"

extern PyTypeObject wrpPye_tyds_IDisposableWrapper;
extern PyTypeObject wrpPye_tyds_IterableWrapper;
extern PyTypeObject wrpPye_tyds_IterWrapper;
extern PyTypeObject wrpPye_tyds_IColWrapper;
extern PyTypeObject wrpPye_tyds_IListWrapper;
extern PyTypeObject wrpPye_tyds_ArrayWrapper;
extern PyTypeObject wrpPye_tyds_ArrListWrapper;
extern PyTypeObject wrpPye_tyds_ColBaseWrapper;
extern PyTypeObject wrpPye_tyds_RoColBaseWrapper;
extern PyTypeObject wrpPye_tyds_StreamWrapper;

// Validity checks: true with the binding text in `message` when the class (for the array family
// and the stream: the class or a dependency) could not be bound.
bool wrpPye_is_not_valid_idisposable(std::string& message);
bool wrpPye_is_not_valid_iterable(std::string& message);
bool wrpPye_is_not_valid_iter(std::string& message);
bool wrpPye_is_not_valid_icollection(std::string& message);
bool wrpPye_is_not_valid_ilist(std::string& message);
bool wrpPye_is_not_valid_array(std::string& message);
bool wrpPye_is_not_valid_arrlist(std::string& message);
bool wrpPye_is_not_valid_colbase(std::string& message);
bool wrpPye_is_not_valid_rocolbase(std::string& message);
bool wrpPye_is_not_valid_stream(std::string& message);

// Interface converters ("O&" shape: 1, or 0 with TypeError).
int wrpPye_conv_py_to_clr_idisposable(PyObject* obj, VariantArg* out);
int wrpPye_conv_py_to_clr_iterable(PyObject* obj, VariantArg* out);
int wrpPye_conv_py_to_clr_iter(PyObject* obj, VariantArg* out);
int wrpPye_conv_py_to_clr_icollection(PyObject* obj, VariantArg* out);
int wrpPye_conv_py_to_clr_ilist(PyObject* obj, VariantArg* out);
int wrpPye_conv_py_to_clr_array(PyObject* obj, VariantArg* out);
int wrpPye_conv_py_to_clr_arrlist(PyObject* obj, VariantArg* out);
int wrpPye_conv_py_to_clr_colbase(PyObject* obj, VariantArg* out);
int wrpPye_conv_py_to_clr_rocolbase(PyObject* obj, VariantArg* out);
int wrpPye_conv_py_to_clr_stream(PyObject* obj, VariantArg* out);

// Shared slots.
PyObject* wrpPye_bltp_iterable_iter(PyObject* self);
PyObject* wrpPye_bltp_idisposable_enter(PyObject* self, PyObject* args);
PyObject* wrpPye_bltp_idisposable_exit(PyObject* self, PyObject* args);
PyObject* wrpPye_bltp_iter_iter(PyObject* self);
PyObject* wrpPye_bltp_iter_iternext(PyObject* self);

// Collection slots (also those of the read-only collection base and of generated collections).
Py_ssize_t wrpPye_bltp_icol_sq_length(PyObject* self);
PyObject* wrpPye_bltp_icol_length(PyObject* self, void* closure);
int wrpPye_bltp_icol_sq_contains(PyObject* self, PyObject* value);
PyObject* wrpPye_bltp_icol_contains(PyObject* self, PyObject* value);
PyObject* wrpPye_bltp_icol_count(PyObject* self, PyObject* value);
PyObject* wrpPye_bltp_icol_sq_concat(PyObject* self, PyObject* other);
PyObject* wrpPye_bltp_icol_sq_repeat(PyObject* self, Py_ssize_t count);
PyObject* wrpPye_bltp_icol_copy(PyObject* self, PyObject* unused);

// List slots (also those of the collection base and of generated lists).
PyObject* wrpPye_bltp_ilist_mp_subscript(PyObject* self, PyObject* key);
int wrpPye_bltp_ilist_mp_ssubscript(PyObject* self, PyObject* key, PyObject* value);
PyObject* wrpPye_bltp_ilist_sq_item(PyObject* self, Py_ssize_t index);
int wrpPye_bltp_ilist_sq_ssitem(PyObject* self, Py_ssize_t index, PyObject* value);
int wrpPye_bltp_ilist_sq_contains(PyObject* self, PyObject* value);
PyObject* wrpPye_bltp_ilist_contains(PyObject* self, PyObject* value);
PyObject* wrpPye_bltp_ilist_count(PyObject* self, PyObject* value);
PyObject* wrpPye_bltp_ilist_append(PyObject* self, PyObject* value);
PyObject* wrpPye_bltp_ilist_insert(PyObject* self, PyObject* args);
PyObject* wrpPye_bltp_ilist_extend(PyObject* self, PyObject* other);
PyObject* wrpPye_bltp_ilist_remove(PyObject* self, PyObject* value);
PyObject* wrpPye_bltp_ilist_pop(PyObject* self, PyObject* args);
PyObject* wrpPye_bltp_ilist_clear(PyObject* self, PyObject* unused);
PyObject* wrpPye_bltp_ilist_index_by(PyObject* self, PyObject* args);
PyObject* wrpPye_bltp_ilist_sort(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* wrpPye_bltp_ilist_reverse(PyObject* self, PyObject* unused);
PyObject* wrpPye_bltp_ilist_copy(PyObject* self, PyObject* unused);
PyObject* wrpPye_bltp_ilist_sq_concat(PyObject* self, PyObject* other);
PyObject* wrpPye_bltp_ilist_sq_repeat(PyObject* self, Py_ssize_t count);
PyObject* wrpPye_bltp_ilist_sq_inplace_concat(PyObject* self, PyObject* other);
PyObject* wrpPye_bltp_ilist_sq_inplace_repeat(PyObject* self, Py_ssize_t count);

// List callbacks through which managed code wraps its lists, array lists and arrays.
PyObject* fn_clbk_olist_write_clr_ilist(void* handle);
PyObject* fn_clbk_olist_write_clr_arrlist(void* handle);
PyObject* fn_clbk_olist_write_clr_array(void* handle);

// The sub-modules: `_interop` (new reference) and `_bindkit` (borrowed: owned by the package).
PyObject* wrpPye_mlit_FFFFFFFF_interop_wrappers();
PyObject* wrpPye_mlit_FFFFFFFF_common_wrappers(PyObject* package);
// Builds `_generic` from the generic instantiations; provided by the start-up.
PyObject* wrpPygn_mlit_FFFFFFFF_generic_wrappers();

namespace adapters {
// Fills the fields of an adapter type object that every adapter shares.
void init_adapter_type(PyTypeObject& type, const char* name, newfunc tp_new, richcmpfunc compare);
}  // namespace adapters
