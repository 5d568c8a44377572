// Object services of the interop assembly: string form, hash, equality and disposal of managed
// objects and structs.
#pragma once

#include <cstdint>
#include <string>

struct _object;
typedef struct _object PyObject;
class HostEnvironment;

class ObjectHost {
public:
    static constexpr const char* kTypeName = "Vextra.BindKit.Interop.ObjectHost";

    using ToStringFn = int32_t (*)(void* handle, PyObject** out);
    using GetHashFn = int32_t (*)(void* handle);
    using IsEqualsFn = bool (*)(void* left, void* right);
    using DisposeFn = void (*)(void* handle);

    // Binds itself on first use, against the assembly of the exchange services.
    static ObjectHost* get_instance();

    bool is_not_valid() const { return not_valid; }
    // The binding-failure text; empty while nothing failed.
    const std::string& error_msg() const { return error_text; }
    // Older name of error_msg(), still read by the start-up code.
    const std::string& get_error_msg() const { return error_text; }

    // 1: *out holds a new str; anything else: no string.
    int32_t to_string_of_obj(void* handle, PyObject** out) const { return to_string_of_obj_fn(handle, out); }
    int32_t to_string_of_stc(void* handle, PyObject** out) const { return to_string_of_stc_fn(handle, out); }
    int32_t get_hash_code_of_obj(void* handle) const { return get_hash_of_obj_fn(handle); }
    int32_t get_hash_code_of_stc(void* handle) const { return get_hash_of_stc_fn(handle); }
    bool equals_of_obj(void* left, void* right) const { return is_equals_of_obj_fn(left, right); }
    bool equals_of_stc(void* left, void* right) const { return is_equals_of_stc_fn(left, right); }
    void dispose(void* handle) const { dispose_fn(handle); }

    static constexpr int kSlotCount = 7;
    void* slot(int index) const;

private:
    ObjectHost();
    bool set_method_ptr(const HostEnvironment& host, const char* member, void** slot);

    ToStringFn to_string_of_obj_fn = nullptr;
    ToStringFn to_string_of_stc_fn = nullptr;
    GetHashFn get_hash_of_obj_fn = nullptr;
    GetHashFn get_hash_of_stc_fn = nullptr;
    IsEqualsFn is_equals_of_obj_fn = nullptr;
    IsEqualsFn is_equals_of_stc_fn = nullptr;
    DisposeFn dispose_fn = nullptr;
    const char* assembly = nullptr;
    bool not_valid = false;
    std::string error_text;
};
