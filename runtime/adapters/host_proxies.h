// Host proxies of the managed adapter classes: one singleton per class, one native pointer per
// bound member. Calling a proxy operation is calling its pointer field.
#pragma once
#include <Python.h>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "runtime/adapters/deps.h"

namespace adapters {

using IsAssignableVarFn = bool (*)(VariantArg* arg);
using IsAssignableFn = bool (*)(void* handle);
using GetEnumeratorFn = int32_t (*)(void* handle, PyObjectOutArg* out);
using MoveNextFn = int32_t (*)(void* handle, PyObject** item);
using LengthFn = int32_t (*)(void* handle);
using ValueFn = int32_t (*)(void* handle, VariantArg* value);
using GetItemFn = int32_t (*)(void* handle, int32_t index, PyObject** item);
using GetItemNoCheckFn = PyObject* (*)(void* handle, int32_t index);
using SetItemFn = int32_t (*)(void* handle, int32_t index, VariantArg* value);
using SetItemNoCheckFn = void (*)(void* handle, int32_t index, VariantArg* value);
using AddFn = void (*)(void* handle, VariantArg* value);
using InsertFn = void (*)(void* handle, int32_t index, VariantArg* value);
using RemoveAtFn = int32_t (*)(void* handle, int32_t index);
using PopFn = int32_t (*)(void* handle, int32_t has_index, int32_t index, PyObject** item);
using HandleFn = void (*)(void* handle);
using RepeatFn = void (*)(void* handle, int32_t count);
using SetItemsFn = int32_t (*)(void* handle, VariantArg* source, int32_t start, int32_t count, int32_t step);
using RemoveItemsFn = void (*)(void* handle, int32_t start, int32_t count, int32_t step);
using SortFn = void (*)(void* handle, int32_t reverse);
using IndexByFn = int32_t (*)(void* handle, int32_t has_start, int32_t start, int32_t has_stop, int32_t stop,
                              VariantArg* value);
using CreateFn = void* (*)(void* arg);

// Pairs the name of a managed member with the address of the proxy field that receives its native
// pointer; bind_adapter_class walks a list of these in order.
struct BindEntry {
    const char* member;
    void** slot;
};

// Takes the field by reference, so the entry points at the singleton's own field and not at a
// copy; the cast to void** lets fields of any function-pointer type share one BindEntry list.
template <typename Fn>
BindEntry bind(const char* member, Fn& field) {
    return BindEntry{member, reinterpret_cast<void**>(&field)};
}

// Binds the members in order and stops at the first that cannot be bound, recording its text.
void bind_adapter_class(const char* managed_class, std::initializer_list<BindEntry> members,
                        const char*& assembly, bool& not_valid, std::string& error_msg);

// Appended as the last members of every proxy struct. assembly, not_valid and error_message match
// the out-parameters of bind_adapter_class. is_not_valid and error_msg are what proxy_not_valid in
// host_state.h reads to decide whether an adapter type may create objects. get_instance is only
// declared here, once per proxy.
#define VEXTRA_PROXY_TAIL(Name)                                            \
    const char* assembly = nullptr;                                        \
    bool not_valid = false;                                                \
    std::string error_message;                                             \
    static Name* get_instance();                                           \
    bool is_not_valid() const { return not_valid; }                        \
    const std::string& error_msg() const { return error_message; }

}  // namespace adapters

// Only the assignability test is bound here; the _IDisposableWrapper exit slot disposes through
// ObjectHost, not through this proxy.
struct PyHost_ph_Disposable {
    adapters::IsAssignableVarFn is_assignable_to = nullptr;
    VEXTRA_PROXY_TAIL(PyHost_ph_Disposable)
};

// get_enumerator returns a negative value on failure; otherwise it fills the out argument, which
// the iterable slot turns into an _IterWrapper.
struct PyHost_ph_Iterable {
    adapters::GetEnumeratorFn get_enumerator = nullptr;
    adapters::CreateFn create_instance_from_py_iterable = nullptr;
    adapters::IsAssignableVarFn is_assignable_to = nullptr;
    VEXTRA_PROXY_TAIL(PyHost_ph_Iterable)
};

// move_next reports through its return value: the iterator slot reads 0 as an item written through
// the out pointer, 1 as exhaustion and any other value as an error.
struct PyHost_ph_Iter {
    adapters::MoveNextFn move_next = nullptr;
    adapters::IsAssignableVarFn is_assignable_to = nullptr;
    VEXTRA_PROXY_TAIL(PyHost_ph_Iter)
};

// sq_length here also serves the managed-list adapter, whose own proxy has no length field, so the
// list type's state also checks this proxy.
struct PyHost_ph_ICol {
    adapters::LengthFn sq_length = nullptr;
    adapters::ValueFn sq_contains = nullptr;
    adapters::ValueFn count_of = nullptr;
    adapters::CreateFn create_instance_from_py_list = nullptr;
    adapters::CreateFn create_instance_from_py_iterable = nullptr;
    adapters::IsAssignableVarFn is_assignable_to = nullptr;
    VEXTRA_PROXY_TAIL(PyHost_ph_ICol)
};

struct PyHost_ph_IList {
    // The checked accessors return a status and pass items through out pointers; the _nocheck
    // variants return or store directly, with no status.
    adapters::GetItemFn sq_getitem = nullptr;
    adapters::GetItemNoCheckFn sq_getitem_nocheck = nullptr;
    adapters::SetItemFn sq_setitem = nullptr;
    adapters::SetItemNoCheckFn sq_setitem_nocheck = nullptr;
    adapters::AddFn add = nullptr;
    adapters::InsertFn insert = nullptr;
    adapters::ValueFn remove = nullptr;
    adapters::RemoveAtFn remove_at = nullptr;
    // has_index is a flag telling whether index holds a caller value, so pop() and pop(i) share
    // one pointer; index_by uses the same kind of flag for its optional start and stop.
    adapters::PopFn pop = nullptr;
    adapters::HandleFn clear = nullptr;
    adapters::ValueFn sq_inplaceconcat = nullptr;
    adapters::RepeatFn sq_inplacerepeat = nullptr;
    adapters::SetItemsFn mp_set_items = nullptr;
    adapters::RemoveItemsFn mp_remove_items = nullptr;
    adapters::HandleFn reverse = nullptr;
    adapters::SortFn sort = nullptr;
    adapters::IndexByFn index_by = nullptr;
    adapters::ValueFn sq_contains = nullptr;
    adapters::ValueFn count_of = nullptr;
    adapters::CreateFn create_instance_from_py_list = nullptr;
    adapters::CreateFn create_instance_from_py_sequence = nullptr;
    adapters::IsAssignableVarFn is_assignable_to = nullptr;
    VEXTRA_PROXY_TAIL(PyHost_ph_IList)
};

// Fixed-size counterpart of the list proxies, with no add, insert, remove, pop, clear or repeat
// fields. Its mp_subscript has the slice-assignment signature, and ArrayOps uses it as set_items.
// Unlike the interface proxies, is_assignable_to here takes a handle, not a VariantArg.
struct PyHost_ph_Array {
    adapters::LengthFn sq_length = nullptr;
    adapters::ValueFn sq_contains = nullptr;
    adapters::GetItemFn sq_item = nullptr;
    adapters::GetItemNoCheckFn sq_item_nocheck = nullptr;
    adapters::SetItemFn sq_ssitem = nullptr;
    adapters::SetItemNoCheckFn sq_ssitem_nocheck = nullptr;
    adapters::SetItemsFn mp_subscript = nullptr;
    adapters::HandleFn reverse = nullptr;
    adapters::SortFn sort = nullptr;
    adapters::IndexByFn index_by = nullptr;
    adapters::ValueFn count_of = nullptr;
    adapters::IsAssignableFn is_assignable_to = nullptr;
    adapters::CreateFn create_instance_from_py_list = nullptr;
    adapters::CreateFn create_instance_from_py_sequence = nullptr;
    VEXTRA_PROXY_TAIL(PyHost_ph_Array)
};

// Holds the full list surface plus ensure_capacity, which reuses the handle-and-count signature of
// RepeatFn; ArrListOps maps mp_subscript to set_items and mp_remove to remove_items.
struct PyHost_ph_ArrList {
    adapters::LengthFn sq_length = nullptr;
    adapters::AddFn add = nullptr;
    adapters::ValueFn remove = nullptr;
    adapters::HandleFn clear = nullptr;
    adapters::ValueFn sq_contains = nullptr;
    adapters::GetItemFn sq_item = nullptr;
    adapters::GetItemNoCheckFn sq_item_nocheck = nullptr;
    adapters::SetItemFn sq_ssitem = nullptr;
    adapters::SetItemNoCheckFn sq_ssitem_nocheck = nullptr;
    adapters::InsertFn insert = nullptr;
    adapters::RemoveAtFn remove_at = nullptr;
    adapters::PopFn pop = nullptr;
    adapters::ValueFn sq_inplace_concat = nullptr;
    adapters::RepeatFn sq_inplace_repeat = nullptr;
    adapters::SetItemsFn mp_subscript = nullptr;
    adapters::RemoveItemsFn mp_remove = nullptr;
    adapters::HandleFn reverse = nullptr;
    adapters::SortFn sort = nullptr;
    adapters::IndexByFn index_by = nullptr;
    adapters::ValueFn count_of = nullptr;
    adapters::RepeatFn ensure_capacity = nullptr;
    adapters::IsAssignableFn is_assignable_to = nullptr;
    adapters::CreateFn create_instance_from_py_list = nullptr;
    adapters::CreateFn create_instance_from_py_sequence = nullptr;
    VEXTRA_PROXY_TAIL(PyHost_ph_ArrList)
};

// Binds only assignability and creation from Python data; the _ColBaseWrapper type takes its
// operations from the IList tables, so its state also checks the IList, ICol and Iterable proxies.
struct PyHost_ph_ColBase {
    adapters::IsAssignableFn is_assignable_to = nullptr;
    adapters::CreateFn create_instance_from_py_list = nullptr;
    adapters::CreateFn create_instance_from_py_sequence = nullptr;
    VEXTRA_PROXY_TAIL(PyHost_ph_ColBase)
};

// Same fields as PyHost_ph_ColBase; its wrapper type uses the collection tables, and its state
// checks the ICol and Iterable proxies.
struct PyHost_ph_RoColBase {
    adapters::IsAssignableFn is_assignable_to = nullptr;
    adapters::CreateFn create_instance_from_py_list = nullptr;
    adapters::CreateFn create_instance_from_py_sequence = nullptr;
    VEXTRA_PROXY_TAIL(PyHost_ph_RoColBase)
};

// Declares its pointers inline instead of through the shared aliases. read and write take a raw
// buffer and an int32_t count, seek takes an origin code, and set_length takes a no_size flag
// beside the size.
struct PyHost_ph_Stream {
    bool (*can_read)(void* handle) = nullptr;
    bool (*can_seek)(void* handle) = nullptr;
    bool (*can_write)(void* handle) = nullptr;
    int64_t (*length)(void* handle) = nullptr;
    int64_t (*position)(void* handle) = nullptr;
    void (*close)(void* handle) = nullptr;
    void (*flush)(void* handle) = nullptr;
    int32_t (*read)(void* handle, void* buffer, int32_t count) = nullptr;
    int64_t (*seek)(void* handle, int64_t offset, int32_t origin) = nullptr;
    int64_t (*set_length)(void* handle, int32_t no_size, int64_t size) = nullptr;
    void (*write)(void* handle, const void* buffer, int32_t count) = nullptr;
    adapters::IsAssignableFn is_assignable_to = nullptr;
    VEXTRA_PROXY_TAIL(PyHost_ph_Stream)
};
