// Base of every generated host proxy. Independent of the interpreter: the host-proxy sources
// are compiled once for all interpreters.
#pragma once
#include <string>

struct _object;
typedef struct _object PyObject;
struct PyStringArg;
struct PyBytesArg;
struct VariantArg;
struct PyObjectOutArg;
struct PyCollectionArg;
struct ShlColorObject;
struct ShlRectangleFObject;

// Layout shared by every proxy: assembly, validity, binding text, then the member pointers of
// the derived proxy (VxHostProxy<N>::fn), in binding order.
struct VxHostProxyBase {
    const char* assembly = nullptr;
    bool not_valid = false;
    std::string error;

    bool is_not_valid() const { return not_valid; }
    const std::string& error_msg() const { return error; }
    // Binds one member; records the binding text and returns false when it cannot be bound.
    bool set_method_ptr(const void* host, const char* managed_class, const char* name, void** slot);
};

template <int N>
struct VxHostProxy : VxHostProxyBase {
    void* fn[N] = {};
};

// Binds names[0..n) into slots in order, stopping at the first failure.
void vx_bind_proxy(VxHostProxyBase& proxy, const char* managed_class, const char* const* names,
                   void** slots, int n);
