#include "standin/model/adapters/typed_arrays.h"

namespace standin::model::adapters {

bool read_py_typed(int element, const Variant& arg, const std::function<bool(const void* record)>& each) {
    auto seq = static_cast<PyObject*>(arg.value);
    bool is_list = arg.code == 2;
    // The length comes from entry 0 of the collection table for a list and entry 4 for a sequence.
    // A negative length is taken as a pending Python error.
    int64_t n = entry<int64_t (*)(PyObject*)>(kCollectionTable, is_list ? 0 : 4)(seq);
    if (n < 0) {
        raise_python_error(kInvalidOperation);
        return false;
    }
    // Sequence readers sit after all the list readers, so for kDoubleElement (2) with
    // kElementCount 5 a list uses table 2 and a sequence uses table 7. Only entry 0 of that table
    // is used.
    void* reader = module_callbacks().generic_tables[is_list ? element : kElementCount + element][0];
    for (int32_t i = 0; i < n; ++i) {
        // A zeroed, aligned buffer, made fresh for each item. element_value reads a StringArg, a
        // double, a PointF or a handle from its start.
        alignas(16) char record[32] = {};
        PyObject* item = nullptr;
        int32_t rc = is_list
                         ? reinterpret_cast<int32_t (*)(PyObject*, int32_t, void*)>(reader)(seq, i, record)
                         : reinterpret_cast<int32_t (*)(PyObject*, int32_t, PyObject**, void*)>(reader)(seq, i, &item, record);
        if (rc != 0) {
            raise_python_error(kInvalidOperation);
            return false;
        }
        bool ok = each(record);
        if (item != nullptr) py_decref(item);   // kept only while the value was read
        if (!ok) return false;
    }
    return true;
}

namespace {

bool is_string_array(Kind k) { return k == Kind::StringArray; }
bool is_font_array(Kind k) { return k == Kind::FontSourceArray; }
bool is_double_array(Kind k) { return k == Kind::DoubleArray; }

struct PointF {
    double x, y;
};

bool element_value(int element, const void* record, Value& out) {
    if (element == kStringElement) {
        auto s = static_cast<const StringArg*>(record);
        // A negative length marks a null string, which becomes a null value rather than an empty
        // string.
        out = s->length < 0 ? Value::null() : Value::of_string(to_u16(*s));
        return true;
    }
    if (element == kDoubleElement) {
        out.kind = Value::Double;
        out.d = *static_cast<const double*>(record);
        return true;
    }
    if (element == kPointFElement) {
        // A point is kept as a managed array of its two coordinates.
        auto p = static_cast<const PointF*>(record);
        auto pair = std::make_shared<Collection>(Kind::DoubleArray);
        for (double c : {p->x, p->y}) {
            Value d;
            d.kind = Value::Double;
            d.d = c;
            pair->items.push_back(d);
        }
        out = Value::of_object(pair);
        return true;
    }
    // The wrapper's own handle: borrowed for the call.
    void* handle = *static_cast<void* const*>(record);
    // A null handle in the record is a null item, not a failure.
    if (handle == nullptr) {
        out = Value::null();
        return true;
    }
    auto obj = deref(handle);
    out = Value::of_object(obj);
    // A handle that deref cannot resolve fails the read of the whole array.
    return obj != nullptr;
}

}  // namespace

bool read_typed_array(int element, const Variant* arg, std::vector<Value>& out) {
    out.clear();
    if (arg == nullptr || arg->value == nullptr) return true;
    if (arg->code == 0) {
        // Each element picks the test that a managed array's kind must pass. Shapes and points
        // fall back to the general is_array test.
        auto c = collection_of(arg->value, element == kStringElement       ? is_string_array
                                           : element == kFontSourceElement ? is_font_array
                                           : element == kDoubleElement     ? is_double_array
                                                                           : is_array);
        if (c) out = c->items;
        return c != nullptr;
    }
    // Codes other than 2 and 3, and element ids outside the table, are refused before any reader
    // is looked up, because the id indexes the callback table.
    if ((arg->code != 2 && arg->code != 3) || element < 0 || element >= kElementCount) {
        raise_managed(kNotSupported, "The argument is not an array of this element.");
        return false;
    }
    // Values are appended as each record arrives, so after a failure `out` still holds the items
    // read before it.
    return read_py_typed(element, *arg, [&](const void* record) {
        Value v;
        if (!element_value(element, record, v)) return false;
        out.push_back(std::move(v));
        return true;
    });
}

// `items` is taken by value and moved into the collection, so a temporary passed in is not copied.
void* new_typed_array(Kind kind, std::vector<Value> items) {
    auto c = std::make_shared<Collection>(kind);
    c->items = std::move(items);
    return new_handle(c);
}

}  // namespace standin::model::adapters
