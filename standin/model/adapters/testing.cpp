// Vextra.BindKit.Testing.Adapters: test-only members that hand out the stand-in's collections,
// enumerables and streams, and that consume Python lists, sequences, iterables and file objects
// the way managed members do, through the module's callback tables.
#include <cstring>
#include <vector>

#include "standin/model/adapters/streams.h"
#include "standin/model/adapters/typed_arrays.h"
#include "standin/model/generated/model.h"
#include "standin/model/registry.h"

namespace standin::model::adapters {
namespace {

constexpr const char* kTesting = "Vextra.BindKit.Testing.Adapters";

struct CollArg {
    uint32_t kind;   // 0 handle, 2 Python object
    void* value;
    int64_t type_key;
};

// A managed consumer that met a failed callback: the Python error becomes a managed exception.
bool failed() {
    raise_python_error("System.InvalidOperationException");
    return false;
}

bool read_iterable(PyObject* iterable, std::vector<Value>& out) {
    PyObject* it = entry<PyObject* (*)(PyObject*)>(kCollectionTable, 6)(iterable);
    if (it == nullptr) return failed();
    auto next = entry<int32_t (*)(PyObject*, PyObject**, Variant*)>(kIterTable, 0);
    bool ok = true;
    for (;;) {
        PyObject* item = nullptr;
        Variant v{0, nullptr};
        int32_t rc = next(it, &item, &v);
        if (rc == 1) break;
        if (rc != 0) {
            ok = failed();
            break;
        }
        Value value;
        ok = read_variant(v, value);
        py_decref(item);
        if (!ok) break;
        out.push_back(value);
    }
    py_decref(it);
    return ok;
}

// The elements of an argument: a managed collection (code 0), a Python iterable (2, or 2 and 3
// read by index when `by_index`).
bool read_source(const Variant* src, bool by_index, std::vector<Value>& out) {
    if (src == nullptr || src->value == nullptr) return true;
    if (src->code == 0) {
        auto obj = deref(src->value);
        Kind kind;
        if (!obj) return false;
        if (!kind_of(*obj, kind) || !is_enumerable(kind)) {
            raise_managed(kNotSupported, "The object is not enumerable.");
            return false;
        }
        out = std::static_pointer_cast<Collection>(obj)->items;
        return true;
    }
    auto py = static_cast<PyObject*>(src->value);
    if (src->code == 2 && !by_index) return read_iterable(py, out);
    return read_python_items(py, src->code == 2, out);
}

// A new Python list of `n` elements through the fast-list entries; made(i) gives element i (a
// new reference) or null. Success is the list, not its item array: a list of 0 has none.
template <typename Make>
PyObject* fast_list(int64_t n, Make made) {
    PyObject* list = nullptr;
    PyObject** items = entry<PyObject** (*)(int32_t, PyObject**)>(kCollectionTable, 8)(static_cast<int32_t>(n), &list);
    if (list == nullptr) return nullptr;
    auto set_fast = entry<void (*)(PyObject**, int32_t, PyObject*)>(kListTable, 7);
    for (int32_t i = 0; i < n; ++i) {
        PyObject* element = made(i);
        if (element == nullptr) {
            for (int32_t j = i; j < n; ++j) set_fast(items, j, new_py_none());
            py_decref(list);
            return nullptr;
        }
        set_fast(items, i, element);
    }
    return list;
}

PyObject* to_list(const std::vector<Value>& values) {
    return fast_list(static_cast<int64_t>(values.size()), [&](int32_t i) { return to_python(values[i]); });
}

std::shared_ptr<Collection> new_collection(int32_t kind, const Variant* src, int32_t flags) {
    if (kind < 0 || kind > static_cast<int32_t>(Kind::DoubleArray)) {
        raise_managed(kNotSupported, "unknown collection kind");
        return nullptr;
    }
    auto c = std::make_shared<Collection>(static_cast<Kind>(kind));
    c->flags = flags;
    if (!read_source(src, false, c->items)) return nullptr;
    return c;
}

// ---- members -------------------------------------------------------------------------------

// kind 0 List, 1 ArrayList, 2 Array: wrapped by the module's list writers.
PyObject* write_list(int32_t kind, const Variant* src) {
    if (!enter(kTesting, "WriteList")) return nullptr;
    auto c = new_collection(kind, src, 0);
    if (!c) return nullptr;
    return entry<PyObject* (*)(void*)>(kListTable, 8 + kind)(new_handle(c));
}

void* make(int32_t kind, const Variant* src, int32_t flags, int64_t* type_key) {
    if (!enter(kTesting, "Make")) return nullptr;
    std::shared_ptr<model::Object> obj;
    if (kind == static_cast<int32_t>(Kind::Resource) || kind == static_cast<int32_t>(Kind::FontSource))
        obj = std::make_shared<model::Object>(type_of(static_cast<Kind>(kind)));
    else
        obj = new_collection(kind, src, flags);
    if (!obj) return nullptr;
    *type_key = obj->type->key;
    return new_handle(obj);
}

PyObject* echo(const Variant* src, int32_t by_index) {
    if (!enter(kTesting, "Echo")) return nullptr;
    std::vector<Value> values;
    if (!read_source(src, by_index != 0, values)) return nullptr;
    return to_list(values);
}

const model::Cls kTestingClass = {kTesting, kTesting};
const model::Acc kEchoTyped = {&kTestingClass, "EchoTyped", nullptr, false};

// Reads a typed array argument as a generated member reads one: a managed array (code 0), or a
// Python list (2) or sequence (3) through the typed readers of the generic table.
PyObject* echo_typed(int32_t element, const Variant* src) {
    if (!enter(kTesting, "EchoTyped")) return nullptr;
    if (element < 0 || element >= kElementCount) {
        raise_managed(kNotSupported, "unknown element");
        return nullptr;
    }
    if (src->code == 0) {
        std::vector<Value> values;
        if (!read_source(src, true, values)) return nullptr;
        return to_list(values);
    }
    model::Args g(kEchoTyped);
    model::VariantArg arg{src->code, src->value};
    if (!g.items(&arg, static_cast<model::Element>(element))) return nullptr;
    const auto& items = std::static_pointer_cast<Collection>(g.copy(0))->items;
    return fast_list(static_cast<int64_t>(items.size()), [&](int32_t i) {
        // A point is kept as the managed array of its two coordinates.
        if (element == kPointFElement && items[i].kind == Value::Object)
            return to_list(std::static_pointer_cast<Collection>(items[i].obj)->items);
        return to_python(items[i]);
    });
}

void new_memory_stream(const uint8_t* data, int32_t length, int32_t flags, CollArg* out) {
    *out = CollArg{0, nullptr, 0};
    if (!enter(kTesting, "NewMemoryStream")) return;
    auto stream = std::make_shared<MemoryStream>(std::vector<uint8_t>(data, data + length), flags);
    *out = CollArg{0, new_handle(stream), stream->type->key};
}

// A stream argument as a managed stream: a Python file object gets a managed stream over it.
void open_stream(const Variant* src, CollArg* out) {
    *out = CollArg{0, nullptr, 0};
    if (!enter(kTesting, "OpenStream") || src->value == nullptr) return;
    std::shared_ptr<model::Object> stream =
        src->code == 2 ? std::make_shared<PyFileStream>(static_cast<PyObject*>(src->value)) : deref(src->value);
    if (stream) *out = CollArg{0, new_handle(stream), stream->type->key};
}

// A stream argument handed back as a stream result: a Python file object as itself.
void pass_stream(const Variant* src, CollArg* out) {
    *out = CollArg{0, nullptr, 0};
    if (!enter(kTesting, "PassStream") || src->value == nullptr) return;
    if (src->code == 2) {
        *out = CollArg{2, src->value, 0};
        return;
    }
    if (auto stream = deref(src->value)) *out = CollArg{0, new_handle(stream), stream->type->key};
}

// The handle to use for a stream argument, and whether it was made for the call.
void* stream_handle(const Variant* src, bool* temporary) {
    *temporary = src->code == 2;
    if (*temporary) return new_handle(std::make_shared<PyFileStream>(static_cast<PyObject*>(src->value)));
    return src->value;
}

// Reads a stream argument to its end in pieces of `chunk` bytes; a bytearray of what was read.
PyObject* read_stream(const Variant* src, int32_t chunk) {
    if (!enter(kTesting, "ReadStream")) return nullptr;
    bool temporary;
    void* handle = stream_handle(src, &temporary);
    std::vector<uint8_t> data;
    std::vector<uint8_t> piece(static_cast<size_t>(chunk > 0 ? chunk : 1));
    bool ok = true;
    for (;;) {
        int32_t n = stream_read(handle, piece.data(), static_cast<int32_t>(piece.size()));
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        data.insert(data.end(), piece.begin(), piece.begin() + n);
    }
    if (temporary) free_handle(handle);
    if (!ok) return nullptr;
    auto bytes = reinterpret_cast<PyObject* (*)(const void*, int32_t)>(module_callbacks().py_bytes_builder);
    return bytes(data.data(), static_cast<int32_t>(data.size()));
}

void write_stream(const Variant* src, const uint8_t* data, int32_t length) {
    if (!enter(kTesting, "WriteStream")) return;
    bool temporary;
    void* handle = stream_handle(src, &temporary);
    stream_write(handle, data, length);
    if (temporary) free_handle(handle);
}

VEXTRA_STANDIN_MEMBER(kTesting, "WriteList", write_list);
VEXTRA_STANDIN_MEMBER(kTesting, "Make", make);
VEXTRA_STANDIN_MEMBER(kTesting, "Echo", echo);
VEXTRA_STANDIN_MEMBER(kTesting, "EchoTyped", echo_typed);
VEXTRA_STANDIN_MEMBER(kTesting, "NewMemoryStream", new_memory_stream);
VEXTRA_STANDIN_MEMBER(kTesting, "OpenStream", open_stream);
VEXTRA_STANDIN_MEMBER(kTesting, "PassStream", pass_stream);
VEXTRA_STANDIN_MEMBER(kTesting, "ReadStream", read_stream);
VEXTRA_STANDIN_MEMBER(kTesting, "WriteStream", write_stream);

}  // namespace
}  // namespace standin::model::adapters
