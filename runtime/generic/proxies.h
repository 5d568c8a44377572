// Host proxies of the typed managed adapter classes "Vextra.BindKit.Generic.SiApi*_<id>".
// Unlike the untyped adapter proxies, the binding state comes first and the pointers after it.
#pragma once
#include <Python.h>
#include <cstdint>
#include <string>

#include "runtime/adapters/deps.h"
#include "runtime/generic/elements.h"

namespace generic {

// Binding state shared by every proxy, kept apart from the function pointers; is_not_valid and
// error_msg only read not_valid and error_message.
struct ProxyState {
    const char* assembly = nullptr;
    bool not_valid = false;
    std::string error_message;
    bool is_not_valid() const { return not_valid; }
    const std::string& error_msg() const { return error_message; }
};

// The typed array class, members in binding order.
template <typename Element>
struct ArrayProxy : ProxyState {
    using E = typename Element::E;
    using R = typename Element::R;
    // Every pointer starts as nullptr and holds a managed entry point only once bound; each takes
    // the managed object's handle first.
    int32_t (*sq_length)(void* handle) = nullptr;
    int32_t (*sq_contains)(void* handle, E value) = nullptr;
    // Checked read: returns a status, 0 on success, and writes the element to item;
    // ArrayOps::get_item hands any nonzero status back unchanged.
    int32_t (*sq_item)(void* handle, int32_t index, R* item) = nullptr;
    // Unchecked read returns the element directly; ArrayOps detects failure only through a pending
    // Python error and then drops the value.
    R (*sq_item_nocheck)(void* handle, int32_t index) = nullptr;
    int32_t (*sq_ssitem)(void* handle, int32_t index, E value) = nullptr;
    void (*sq_ssitem_nocheck)(void* handle, int32_t index, E value) = nullptr;
    // Slice assignment: the source stays a variant rather than an element, and the slice is given
    // as start, count and step.
    int32_t (*mp_subscript)(void* handle, VariantArg* source, int32_t start, int32_t count, int32_t step) = nullptr;
    void (*reverse)(void* handle) = nullptr;
    void (*sort)(void* handle, int32_t reverse) = nullptr;
    // has_start and has_stop say whether start and stop are given, so a start or stop of 0 is
    // still a real bound.
    int32_t (*index_by)(void* handle, int32_t has_start, int32_t start, int32_t has_stop, int32_t stop,
                        E value) = nullptr;
    int32_t (*count_of)(void* handle, E value) = nullptr;
    bool (*is_assignable_to)(void* handle) = nullptr;
};

// A typed array class that only answers whether a managed object is such an array.
struct ArrayCheckProxy : ProxyState {
    bool (*is_assignable_to)(void* handle) = nullptr;
};

struct IterableProxy : ProxyState {
    int32_t (*get_enumerator)(void* handle, PyObjectOutArg* out) = nullptr;
};

template <typename Element>
struct IterProxy : ProxyState {
    // Iterator step as Family::iter_next reads it: 0 writes an item, 1 means the end, and any
    // other value is a failure.
    int32_t (*move_next)(void* handle, typename Element::R* item) = nullptr;
};

}  // namespace generic

// Each use makes a distinct type with its own static get_instance accessor, so several managed
// classes can share one base layout.
#define VEXTRA_GN_PROXY(Name, Base)        \
    struct Name : Base {                   \
        static Name* get_instance();       \
    };

// The hex suffix ties an Array, an Iterable and an Iter proxy into one family in types.cpp; the
// ArrayCheckProxy ids have no iterable or iterator proxy here.
VEXTRA_GN_PROXY(PyHost_gn_Array_CBE911FC, generic::ArrayProxy<generic::StringElement>)
VEXTRA_GN_PROXY(PyHost_gn_Array_487D88D9, generic::ArrayProxy<generic::FontSourceElement>)
VEXTRA_GN_PROXY(PyHost_gn_Array_E7C32114, generic::ArrayProxy<generic::Int64Element>)
VEXTRA_GN_PROXY(PyHost_gn_Array_1BA766B5, generic::ArrayCheckProxy)
VEXTRA_GN_PROXY(PyHost_gn_Array_2A1D6ECF, generic::ArrayCheckProxy)
VEXTRA_GN_PROXY(PyHost_gn_Array_242040B0, generic::ArrayCheckProxy)
VEXTRA_GN_PROXY(PyHost_gn_Iterable_CBE911FC, generic::IterableProxy)
VEXTRA_GN_PROXY(PyHost_gn_Iterable_487D88D9, generic::IterableProxy)
VEXTRA_GN_PROXY(PyHost_gn_Iterable_E7C32114, generic::IterableProxy)
VEXTRA_GN_PROXY(PyHost_gn_Iter_CBE911FC, generic::IterProxy<generic::StringElement>)
VEXTRA_GN_PROXY(PyHost_gn_Iter_487D88D9, generic::IterProxy<generic::FontSourceElement>)
VEXTRA_GN_PROXY(PyHost_gn_Iter_E7C32114, generic::IterProxy<generic::Int64Element>)

#undef VEXTRA_GN_PROXY
