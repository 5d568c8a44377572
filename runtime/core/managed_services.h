// The runtime's calls into the exchange and object services, in one place. Each passes its
// arguments through unchanged; a managed exception shows as a pending Python error afterwards.
#pragma once
#include <Python.h>
#include <cstdint>
#include <string>

#include "host/exchange_host.h"
#include "host/object_host.h"

inline std::u16string* managed_get_type_name(void* handle) {
    return ExchangeHost::get_instance()->get_type_name(handle);
}
inline void managed_free_instance(void* handle) { ExchangeHost::get_instance()->free_instance(handle); }
inline void managed_free_struct(void* handle) { ExchangeHost::get_instance()->free_struct(handle); }
inline void* managed_box_stc_target(void* handle) { return ExchangeHost::get_instance()->box_stc_target(handle); }

inline int32_t managed_to_string_of_obj(void* handle, PyObject** out) {
    return ObjectHost::get_instance()->to_string_of_obj(handle, out);
}
inline int32_t managed_to_string_of_stc(void* handle, PyObject** out) {
    return ObjectHost::get_instance()->to_string_of_stc(handle, out);
}
inline int32_t managed_hash_of_obj(void* handle) { return ObjectHost::get_instance()->get_hash_code_of_obj(handle); }
inline int32_t managed_hash_of_stc(void* handle) { return ObjectHost::get_instance()->get_hash_code_of_stc(handle); }
inline bool managed_equals_of_obj(void* left, void* right) {
    return ObjectHost::get_instance()->equals_of_obj(left, right);
}
inline bool managed_equals_of_stc(void* left, void* right) {
    return ObjectHost::get_instance()->equals_of_stc(left, right);
}

// Releases a handle that could not be wrapped, with any pending error set aside so that managed
// code never runs with one in flight; an error of the release itself is reported as unraisable.
template <typename Free>
inline void release_aside(void* handle, Free free_fn) {
    if (handle == nullptr) return;
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    free_fn(handle);
    if (PyErr_Occurred()) PyErr_WriteUnraisable(nullptr);
    PyErr_Restore(type, value, tb);
}
inline void release_unwrapped_handle(void* handle) { release_aside(handle, managed_free_instance); }
inline void release_unwrapped_struct(void* handle) { release_aside(handle, managed_free_struct); }
