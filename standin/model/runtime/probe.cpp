// Vextra.BindKit.Testing.Probe: test-only members that make objects, raise managed exceptions,
// call back through the module's tables and echo every value kind.
#include <cstdint>
#include <cstring>
#include <vector>

#include "standin/model/registry.h"
#include "standin/model/runtime/objects.h"

namespace standin::model {
namespace {

// The class name logged by the members that call enter.
constexpr const char* kProbe = "Vextra.BindKit.Testing.Probe";

// The code selects how echo_variant reads value: with code 1 value is a handle, and with the other
// codes it is a PyObject read through the module's read tables.
struct Variant {
    int32_t code;
    void* value;
};

// A negative length means no bytes at all. The acquired flag tells whether a failed buffer read
// still holds a buffer that must be released.
struct BytesArg {
    uint32_t acquired;
    int32_t length;
    void* data;
};

void* new_object_named(const StringArg* name) {
    if (!enter(kProbe, "NewObject")) return nullptr;
    // A negative length stands for a null name. A name is found only among the seeded types and
    // those added through add_type.
    const RtType* type = name->length < 0 ? nullptr : find_type(to_utf8(to_u16(*name)));
    if (type == nullptr) {
        raise_managed("System.TypeLoadException", "unknown type");
        return nullptr;
    }
    // The handle holds a fresh Object with a new serial and the defaults from objects.h.
    return new_object(type);
}

// Does not call enter, so it is never logged and cannot be made to throw. The key is the one
// key_of derives from the full name, and 0 is returned after the exception on a bad handle.
int64_t type_key(void* handle) {
    auto obj = deref(handle);
    return obj ? obj->type->key : 0;
}

// The new handle shares the same object, so freeing either one leaves the other valid.
// live_handles grows by one.
void* copy_handle(void* handle) {
    auto obj = deref(handle);
    return obj ? new_handle(obj) : nullptr;
}

void set_text(void* handle, const StringArg* text) {
    if (auto obj = deref(handle)) {
        // A negative length makes ToString give nothing. Empty text with has_text set makes
        // ToString give the type's full name instead.
        obj->has_text = text->length >= 0;
        obj->text = to_u16(*text);   // a copy: the view lives only for the call
    }
}

void set_hash(void* handle, int32_t hash) {
    if (auto obj = deref(handle)) {
        // Once set, GetHash returns this value instead of deriving one from the type key or the
        // object's address.
        obj->has_hash = true;
        obj->hash = hash;
    }
}

void raise(const StringArg* type, const StringArg* message) {
    enter(kProbe, "Raise");
    auto fn = reinterpret_cast<void (*)(PyObject*, PyObject*)>(module_callbacks().exception);
    // A negative length passes null in that argument's place instead of a string.
    fn(type->length < 0 ? nullptr : new_py_str(to_u16(*type)),
       message->length < 0 ? nullptr : new_py_str(to_u16(*message)));
}

// Asks the module to turn its pending error into text; gives (status, a copy of the text).
int32_t catch_and_clear(PyObject** out) {
    enter(kProbe, "CatchAndClear");
    auto fn = reinterpret_cast<int32_t (*)(PyObject**, StringArg*)>(module_callbacks().catch_and_clear_error);
    PyObject* text = nullptr;
    // The view is filled by the callback; its content is only read when the status is 0.
    StringArg view{-1, 1, nullptr};
    int32_t status = fn(&text, &view);
    // The copy is taken before text loses its reference, so nothing is read from text after it is
    // released.
    std::u16string copy = status == 0 ? to_u16(view) : std::u16string();
    if (text != nullptr) py_decref(text);
    *out = status == 0 ? new_py_str(copy) : new_py_none();
    return status;
}

PyObject* write_object(void* handle) {
    enter(kProbe, "WriteObject");
    auto obj = deref(handle);
    if (!obj) return nullptr;
    // Passes a fresh handle on the same object, so the caller's own handle stays valid whatever
    // the write entry does with the one it receives.
    return entry<PyObject* (*)(void*, int64_t)>(kWriteTable, 0)(new_handle(obj), obj->type->key);
}

int32_t try_write_object(void* handle, PyObject** out) {
    enter(kProbe, "TryWriteObject");
    auto obj = deref(handle);
    // -1 signals a bad handle; otherwise the object table's status is returned as is.
    if (!obj) return -1;
    return entry<int32_t (*)(void*, int64_t, PyObject**)>(kObjectTable, 3)(new_handle(obj), obj->type->key, out);
}

void hold(void* handle, PyObject* value) {
    if (auto obj = deref(handle)) {
        // The increment comes before the old value's decrement. Holding the same object again
        // would otherwise release it before it is stored.
        py_incref(value);
        if (obj->held != nullptr) py_decref(obj->held);
        obj->held = value;
    }
}

PyObject* held(void* handle) {
    auto obj = deref(handle);
    if (!obj) return nullptr;
    // Gives a new reference either way: None when nothing is held, otherwise the held object with
    // its count raised.
    if (obj->held == nullptr) return new_py_none();
    py_incref(obj->held);
    return obj->held;
}

// ---- echoes -------------------------------------------------------------------------------

template <typename T>
T echo(T value) {
    // Every width logs the same "Echo" member name.
    enter(kProbe, "Echo");
    return value;
}

PyObject* echo_string(const StringArg* arg) {
    enter(kProbe, "EchoString");
    // A negative length echoes None instead of a string.
    return arg->length < 0 ? new_py_none() : new_py_str(to_u16(*arg));
}

PyObject* new_py_bytes(const void* data, int32_t length) {
    // Builds the bytes object through the module's bytes builder callback.
    auto fn = reinterpret_cast<PyObject* (*)(const void*, int32_t)>(module_callbacks().py_bytes_builder);
    return fn(data, length);
}

PyObject* echo_bytes(const BytesArg* arg) {
    enter(kProbe, "EchoBytes");
    if (arg->length < 0) return new_py_none();
    // The bytes are copied first, and a zero length gives an empty bytes object.
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(arg->data), static_cast<const uint8_t*>(arg->data) + arg->length);
    return new_py_bytes(copy.data(), static_cast<int32_t>(copy.size()));
}

void echo_guid(const uint8_t* in, uint8_t* out) { std::memcpy(out, in, 16); }
void echo_datetime(int64_t ticks, int64_t* out) {
    // Only the tick count is echoed; the second word is always 0.
    out[0] = ticks;
    out[1] = 0;
}
void echo_pair(const int64_t* in, int64_t* out) {
    out[0] = in[0];
    out[1] = in[1];
}
// Copies the four 32-bit words of the decimal unchanged.
void echo_decimal(const uint32_t* in, uint32_t* out) { std::memcpy(out, in, 16); }

// Declared ahead because echo_items and echo_variant call each other for nested lists.
PyObject* echo_variant(const Variant* arg);

// Reads a Python list or sequence element by element through the list and sequence tables and
// builds a new list of the echoed elements through the fast-list entries.
PyObject* echo_items(PyObject* seq, bool is_list) {
    // Collection entry 0 gives a list's length and entry 4 a sequence's; a negative length means
    // the read failed.
    auto length = entry<int64_t (*)(PyObject*)>(kCollectionTable, is_list ? 0 : 4)(seq);
    if (length < 0) return nullptr;
    PyObject* list = nullptr;
    // Entry 8 makes the new list and gives its item array for the fast-list setter.
    auto items = entry<PyObject** (*)(int32_t, PyObject**)>(kCollectionTable, 8)(static_cast<int32_t>(length), &list);
    if (items == nullptr) return nullptr;
    auto set_fast = entry<void (*)(PyObject**, int32_t, PyObject*)>(kListTable, 7);
    for (int32_t i = 0; i < length; ++i) {
        Variant item{0, nullptr};
        int32_t status = is_list ? entry<int32_t (*)(PyObject*, int32_t, Variant*)>(kListTable, 0)(seq, i, &item)
                                 : entry<int32_t (*)(PyObject*, int32_t, Variant*)>(kSequenceTable, 0)(seq, i, &item);
        PyObject* echoed = status == 0 ? echo_variant(&item) : nullptr;
        // A sequence item is a new reference that travels with the variant; a list item is borrowed.
        if (status == 0 && !is_list && item.code != 1 && item.code != 2) py_decref(static_cast<PyObject*>(item.value));
        // On failure the remaining slots are filled with None so every slot holds an object before
        // the list is released. For example, with length 4 and a failure at i = 1, slots 1 to 3
        // get None and slot 0 keeps its echo.
        if (echoed == nullptr) {
            for (int32_t j = i; j < length; ++j) set_fast(items, j, new_py_none());
            py_decref(list);
            return nullptr;
        }
        set_fast(items, i, echoed);
    }
    return list;
}

PyObject* echo_variant(const Variant* arg) {
    auto obj = static_cast<PyObject*>(arg->value);
    switch (arg->code) {
        case 0: return new_py_none();
        case 1: {
            // A handle variant is dereferenced and written back through a fresh handle on the same
            // object.
            auto target = deref(arg->value);
            if (!target) return nullptr;
            return entry<PyObject* (*)(void*, int64_t)>(kWriteTable, 0)(new_handle(target), target->type->key);
        }
        case 3: {
            StringArg view{};
            // A false return from the read entry means failure, and null is returned.
            if (!entry<int (*)(PyObject*, StringArg*)>(kReadTable, 0)(obj, &view)) return nullptr;
            return new_py_str(to_u16(view));
        }
        case 4: {
            // The record's size comes from entry 0 and entry 1 initialises it. Entry 2 fills info,
            // and entry 3 releases the record; after a failure it is released only if acquired is
            // set.
            std::vector<unsigned char> record(entry<int32_t (*)()>(kBufferTable, 0)());
            entry<void (*)(void*)>(kBufferTable, 1)(record.data());
            BytesArg info{0, -1, nullptr};
            if (!entry<int (*)(PyObject*, void*, BytesArg*)>(kBufferTable, 2)(obj, record.data(), &info)) {
                if (info.acquired) entry<void (*)(void*)>(kBufferTable, 3)(record.data());
                return nullptr;
            }
            // The bytes are built before entry 3 runs, while info.data is still read from the
            // acquired record.
            PyObject* result = new_py_bytes(info.data, info.length);
            entry<void (*)(void*)>(kBufferTable, 3)(record.data());
            return result;
        }
        case 5: return entry<PyObject* (*)(uint8_t)>(kWriteTable, 1)(entry<bool (*)(PyObject*)>(kReadTable, 1)(obj));
        case 6: {
            int64_t value = 0;
            // The read's kind chooses the width: 1 writes an int32, 2 an int64, and 3 the same 64
            // bits as uint64. Any other kind, including 0, gives null.
            switch (entry<int (*)(PyObject*, int64_t*)>(kReadTable, 2)(obj, &value)) {
                case 1: return entry<PyObject* (*)(int32_t)>(kWriteTable, 2)(static_cast<int32_t>(value));
                case 2: return entry<PyObject* (*)(int64_t)>(kWriteTable, 4)(value);
                case 3: return entry<PyObject* (*)(uint64_t)>(kWriteTable, 5)(static_cast<uint64_t>(value));
                default: return nullptr;
            }
        }
        case 7: {
            double value = 0;
            if (!entry<int (*)(PyObject*, double*)>(kReadTable, 3)(obj, &value)) return nullptr;
            return entry<PyObject* (*)(double)>(kWriteTable, 6)(value);
        }
        case 8:
        case 9: {
            uint32_t words[4] = {};
            // Code 8 reads through entry 4 and code 9 through entry 5; both are written back
            // through entry 7 as four words.
            if (!entry<int (*)(PyObject*, uint32_t*)>(kReadTable, arg->code == 8 ? 4 : 5)(obj, words)) return nullptr;
            return entry<PyObject* (*)(const uint32_t*)>(kWriteTable, 7)(words);
        }
        case 10:
        case 12: {
            int64_t value[2] = {};
            // Code 10 reads through entry 6 and code 12 through entry 8. Kind 0 fails, kind 1
            // writes through entry 8, and any other kind through entry 9.
            int kind = entry<int (*)(PyObject*, int64_t*)>(kReadTable, arg->code == 10 ? 6 : 8)(obj, value);
            if (kind == 0) return nullptr;
            return entry<PyObject* (*)(const int64_t*)>(kWriteTable, kind == 1 ? 8 : 9)(value);
        }
        case 11: {
            int64_t value[2] = {};
            // Code 11 reads through entry 7 and always writes back through entry 8.
            if (!entry<int (*)(PyObject*, int64_t*)>(kReadTable, 7)(obj, value)) return nullptr;
            return entry<PyObject* (*)(const int64_t*)>(kWriteTable, 8)(value);
        }
        case 13: {
            int64_t ticks = 0;
            if (!entry<int (*)(PyObject*, int64_t*)>(kReadTable, 9)(obj, &ticks)) return nullptr;
            return entry<PyObject* (*)(int64_t)>(kWriteTable, 10)(ticks);
        }
        case 14: {
            uint8_t guid[16] = {};
            entry<int (*)(PyObject*, uint8_t*)>(kReadTable, 10)(obj, guid);
            return entry<PyObject* (*)(const uint8_t*)>(kWriteTable, 11)(guid);
        }
        // Code 15 is read as a list, and code 16 as a general sequence.
        case 15: return echo_items(obj, true);
        case 16: return echo_items(obj, false);
        default:
            // Code 2, negative codes and codes above 16 all reach this case.
            raise_managed("System.NotSupportedException", "variant code");
            return nullptr;
    }
}

PyObject* echo_variant_member(const Variant* arg) {
    // Only this member calls enter, so the nested echo_variant calls made by echo_items add no log
    // entries and cannot be made to throw.
    if (!enter(kProbe, "EchoVariant")) return nullptr;
    return echo_variant(arg);
}

VEXTRA_STANDIN_MEMBER(kProbe, "NewObject", new_object_named);
VEXTRA_STANDIN_MEMBER(kProbe, "TypeKey", type_key);
VEXTRA_STANDIN_MEMBER(kProbe, "CopyHandle", copy_handle);
VEXTRA_STANDIN_MEMBER(kProbe, "SetText", set_text);
VEXTRA_STANDIN_MEMBER(kProbe, "SetHash", set_hash);
VEXTRA_STANDIN_MEMBER(kProbe, "Raise", raise);
VEXTRA_STANDIN_MEMBER(kProbe, "CatchAndClear", catch_and_clear);
VEXTRA_STANDIN_MEMBER(kProbe, "WriteObject", write_object);
VEXTRA_STANDIN_MEMBER(kProbe, "TryWriteObject", try_write_object);
VEXTRA_STANDIN_MEMBER(kProbe, "Hold", hold);
VEXTRA_STANDIN_MEMBER(kProbe, "Held", held);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoInt8", echo<int8_t>);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoUInt8", echo<uint8_t>);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoInt16", echo<int16_t>);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoUInt16", echo<uint16_t>);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoInt32", echo<int32_t>);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoUInt32", echo<uint32_t>);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoInt64", echo<int64_t>);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoUInt64", echo<uint64_t>);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoSingle", echo<float>);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoDouble", echo<double>);
// EchoBool and EchoChar reuse the uint8_t and uint16_t echoes.
VEXTRA_STANDIN_MEMBER(kProbe, "EchoBool", echo<uint8_t>);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoChar", echo<uint16_t>);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoTimeSpan", echo<int64_t>);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoString", echo_string);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoBytes", echo_bytes);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoGuid", echo_guid);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoDateTime", echo_datetime);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoDateTimeOffset", echo_pair);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoDecimal", echo_decimal);
VEXTRA_STANDIN_MEMBER(kProbe, "EchoVariant", echo_variant_member);

}  // namespace
}  // namespace standin::model
