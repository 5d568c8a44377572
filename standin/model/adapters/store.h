// The managed collections, enumerators and streams behind the adapter classes of the stand-in:
// boxed element values, the kinds of collection objects and what each kind implements.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "standin/model/runtime/objects.h"

namespace standin::model::adapters {

// A boxed managed value as a collection holds it. Python values without a managed counterpart
// here (bytes, decimals, dates, lists, ...) are kept as the Python object, strongly referenced.
struct Value {
    enum Kind { Null, Bool, Int32, Int64, UInt64, Double, String, Object, PyHeld };
    Kind kind = Null;
    int64_t i = 0;
    double d = 0;
    std::u16string s;
    std::shared_ptr<model::Object> obj;
    std::shared_ptr<PyObject> py;   // released through the module's reference callbacks

    static Value null() { return Value{}; }
    static Value of_int(int64_t v) {
        Value x;
        x.kind = Int64;
        x.i = v;
        return x;
    }
    static Value of_string(std::u16string text) {
        Value x;
        x.kind = String;
        x.s = std::move(text);
        return x;
    }
    static Value of_object(std::shared_ptr<model::Object> o) {
        Value x;
        x.kind = o ? Object : Null;
        x.obj = std::move(o);
        return x;
    }
    static Value of_python(PyObject* borrowed);
};

// The element record the module passes for an object-typed value.
struct Variant {
    int32_t code;
    void* value;
};

// The value of a variant (codes of the module's variant converter); false with a managed
// exception raised when it cannot be read.
bool read_variant(const Variant& arg, Value& out);
// A new Python object for the value, or null with an error pending.
PyObject* to_python(const Value& value);
bool equals(const Value& a, const Value& b);
// -1, 0, 1; false with a managed exception when the two cannot be compared.
bool compare(const Value& a, const Value& b, int& result);

// What a collection object is; decides which adapter classes accept it.
enum class Kind { List, ArrayList, Array, CollectionBase, ReadOnlyCollectionBase, Queue, Sequence,
                  StringArray, FontSourceArray, Int64Array, DoubleArray, Enumerator, Resource,
                  MemoryStream, PyStream, FontSource, TypedList };

const RtType* type_of(Kind kind);
// The kind of a stand-in object made here; false for objects of other parts of the model.
bool kind_of(const model::Object& obj, Kind& kind);

bool is_enumerable(Kind k);
bool is_collection(Kind k);
bool is_list(Kind k);
bool is_array(Kind k);
bool is_disposable(Kind k);

// Test switches of a collection.
enum CollectionFlags : int32_t {
    kEnumerateOneMore = 1,   // its enumeration yields one element more than its length
    kNullEnumerator = 2,     // GetEnumerator gives a null enumerator
};

struct Collection : model::Object {
    Collection(Kind k) : model::Object(type_of(k)), kind(k) { collection = true; }
    Kind kind;
    std::vector<Value> items;
    uint64_t version = 0;   // changed by every change of the contents
    int32_t flags = 0;
    std::shared_ptr<model::Object> origin;   // the document collection a snapshot was taken of
    bool fixed_size() const { return is_array(kind); }
    void changed() { ++version; }
};

// Typed lists (a managed List of one element class): each list class has its own run-time type
// and element type; the list adapters serve them as lists.
void register_typed_list(const RtType* list_type, const RtType* element_type);
std::shared_ptr<Collection> new_typed_list(const RtType* list_type);
// True when the list may hold the value: anything in an untyped list, an object of the element
// type (or null) in a typed one; otherwise false with a managed ArgumentException.
bool holds(const Collection& c, const Value& v);
bool holds_all(const Collection& c, const std::vector<Value>& values);

struct Enumerator : model::Object {
    explicit Enumerator(std::shared_ptr<Collection> c)
        : model::Object(type_of(Kind::Enumerator)), source(std::move(c)), version(source->version) {}
    std::shared_ptr<Collection> source;
    uint64_t version;
    size_t next = 0;
    bool extra_given = false;
};

// The collection of a handle of one of the accepted kinds; otherwise a managed exception (the
// adapter class was handed an object it does not serve) and null.
std::shared_ptr<Collection> collection_of(void* handle, bool (*accepts)(Kind));
// The items of a document-level collection, copied into a list to enumerate; null (and no
// managed exception) for anything else.
std::shared_ptr<Collection> document_snapshot(void* handle);
std::shared_ptr<Enumerator> enumerator_of(void* handle);
// The collection changed since the enumeration began: its version moved, or the document
// collection of a snapshot no longer holds the snapshot's items, whichever member changed it.
bool changed_since_start(const Enumerator& e);

// A new enumerator handle over the collection (null handle for the null-enumerator switch).
void* new_enumerator(const std::shared_ptr<Collection>& c, int64_t* type_key);

// Raises the pending Python error as a managed exception of the given type, through the
// module's catch-and-clear callback, the way the interop turns a failed callback into one.
void raise_python_error(const char* exception_type);

// The items of a Python list (is_list) or sequence read through the list or sequence table, item
// by item; false with the pending Python error raised as a managed exception.
bool read_python_items(PyObject* seq, bool is_list, std::vector<Value>& out);

// Arguments of the last calls, "Class::Member(a,b,...)", for the tests.
void log_args(const char* type, const char* member, std::initializer_list<int64_t> args);
// A test made the member answer "not done" (0) where the module has its own fallback.
bool declines(const char* member);

// The managed side's exception texts of the members below.
constexpr const char* kArgument = "System.ArgumentException";
constexpr const char* kArgumentOutOfRange = "System.ArgumentOutOfRangeException";
constexpr const char* kInvalidOperation = "System.InvalidOperationException";
constexpr const char* kNotSupported = "System.NotSupportedException";

}  // namespace standin::model::adapters
