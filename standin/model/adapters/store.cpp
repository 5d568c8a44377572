#include "standin/model/adapters/store.h"
#include "standin/model/generated/model.h"

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <set>

namespace standin::model::adapters {
namespace {

// The hash xors each byte in and then multiplies by a fixed constant, starting from a fixed
// offset. Unsigned wraparound is well defined, and the 64-bit result is reinterpreted as signed to
// serve as the type's key.
int64_t key_of(const std::string& name) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return static_cast<int64_t>(hash);
}

// Each type's key is derived from its full name alone, so two types with the same name get the
// same key.
RtType make_type(const char* name) { return RtType{name, key_of(name), nullptr, false}; }

// Run-time types of the collections and streams; their names are those a managed program shows.
RtType kTypes[] = {
    make_type("System.Collections.Generic.List`1[System.Object]"),
    make_type("System.Collections.ArrayList"),
    make_type("System.Object[]"),
    make_type("Vextra.BindKit.Testing.ItemCollection"),
    make_type("Vextra.BindKit.Testing.ReadOnlyItemCollection"),
    make_type("System.Collections.Generic.Queue`1[System.Object]"),
    make_type("Vextra.BindKit.Testing.ItemSequence"),
    make_type("System.String[]"),
    make_type("Vextra.Diagram.FontSourceBase[]"),
    make_type("System.Int64[]"),
    make_type("System.Double[]"),
    make_type("Vextra.BindKit.Testing.ItemEnumerator"),
    make_type("Vextra.BindKit.Testing.Resource"),
    make_type("System.IO.MemoryStream"),
    make_type("Vextra.BindKit.Interop.PyFileStream"),
    make_type("Vextra.Diagram.FontSourceBase"),
    make_type("System.Collections.Generic.List`1"),
};

// Element types of the typed list classes, by list type.
std::map<const RtType*, const RtType*>& typed_lists() {
    // The map is reached through a pointer that is not deleted, so it is not destroyed along with
    // the other statics at exit.
    static auto* lists = new std::map<const RtType*, const RtType*>();
    return *lists;
}

struct Log {
    std::set<std::string> declining;
};

Log& log() {
    static Log l;
    return l;
}

bool is_number(const Value& v) {
    return v.kind == Value::Int32 || v.kind == Value::Int64 || v.kind == Value::UInt64 || v.kind == Value::Double;
}

double number_of(const Value& v) {
    if (v.kind == Value::Double) return v.d;
    // A UInt64 is stored in the signed field, so it is reinterpreted as unsigned before
    // conversion. Without that, values of 2^63 and above would become negative.
    if (v.kind == Value::UInt64) return static_cast<double>(static_cast<uint64_t>(v.i));
    return static_cast<double>(v.i);
}

bool is_integer(const Value& v) { return v.kind == Value::Int32 || v.kind == Value::Int64; }

// Objects still alive when the process exits are destroyed after the interpreter has gone:
// their Python objects are then left alone.
bool interpreter_alive() {
    // The symbol is looked up once. If it is missing, the interpreter counts as not alive and no
    // reference is dropped.
    static auto is_initialized = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "Py_IsInitialized"));
    return is_initialized != nullptr && is_initialized() != 0;
}

}  // namespace

Value Value::of_python(PyObject* borrowed) {
    Value x;
    x.kind = PyHeld;
    // The borrowed reference becomes an owned one. The deleter gives it back only while the
    // interpreter still runs.
    py_incref(borrowed);
    x.py = std::shared_ptr<PyObject>(borrowed, [](PyObject* p) {
        if (interpreter_alive()) py_decref(p);
    });
    return x;
}

// This works only because kTypes lists its entries in exactly the order of enum Kind, with 17
// entries ending at TypedList. Reordering either one breaks both type_of and kind_of.
const RtType* type_of(Kind kind) { return &kTypes[static_cast<int>(kind)]; }

bool kind_of(const model::Object& obj, Kind& kind) {
    for (size_t i = 0; i < sizeof kTypes / sizeof kTypes[0]; ++i)
        if (obj.type == &kTypes[i]) {
            // Identity of the type pointer decides the kind, not the type's name. An object whose
            // type is the open generic List entry maps straight to TypedList here.
            kind = static_cast<Kind>(i);
            return true;
        }
    // A typed list's run-time type is a described class: a plain object of it (a saved document
    // read back, a test's new object) is no list.
    if (!obj.collection || typed_lists().count(obj.type) == 0) return false;
    // The object must be flagged as a collection and its type must be registered, so
    // register_typed_list has to run before such lists are recognised.
    kind = Kind::TypedList;
    return true;
}

void register_typed_list(const RtType* list_type, const RtType* element_type) {
    typed_lists()[list_type] = element_type;
}

std::shared_ptr<Collection> new_typed_list(const RtType* list_type) {
    auto c = std::make_shared<Collection>(Kind::TypedList);
    c->type = list_type;
    return c;
}

bool holds(const Collection& c, const Value& v) {
    if (c.kind != Kind::TypedList) return true;
    auto it = typed_lists().find(c.type);
    const RtType* element = it != typed_lists().end() ? it->second : nullptr;
    // A typed list takes null or an assignable object. Strings, numbers and Python-held values are
    // rejected even when the element type is a string or number class.
    if (v.kind == Value::Null || (v.kind == Value::Object && is_assignable(v.obj->type, element))) return true;
    raise_managed(kArgument, "The value is not of type '" + (element ? element->full_name : std::string("?")) +
                                 "' and cannot be used in this generic collection. (Parameter 'value')");
    return false;
}

bool holds_all(const Collection& c, const std::vector<Value>& values) {
    // This stops at the first rejected value, so only one exception is raised.
    for (const Value& v : values)
        if (!holds(c, v)) return false;
    return true;
}

bool is_array(Kind k) {
    return k == Kind::Array || k == Kind::StringArray || k == Kind::FontSourceArray || k == Kind::Int64Array ||
           k == Kind::DoubleArray;
}
bool is_list(Kind k) {
    // The kind sets nest: every array is a list, every list is a collection, and every collection
    // is enumerable.
    return k == Kind::List || k == Kind::ArrayList || k == Kind::CollectionBase || k == Kind::TypedList || is_array(k);
}
bool is_collection(Kind k) { return is_list(k) || k == Kind::ReadOnlyCollectionBase || k == Kind::Queue; }
bool is_enumerable(Kind k) { return is_collection(k) || k == Kind::Sequence; }
bool is_disposable(Kind k) {
    return k == Kind::Enumerator || k == Kind::Resource || k == Kind::MemoryStream || k == Kind::PyStream;
}

bool read_variant(const Variant& arg, Value& out) {
    auto obj = static_cast<PyObject*>(arg.value);
    switch (arg.code) {
        // The codes are handled as follows: 0 is null, 1 and 2 are handles, 3 is a string, 5 is a
        // bool, 6 is an integer and 7 is a double. Every other code, 4 included, keeps the Python
        // object itself.
        case 0: out = Value::null(); return true;
        case 1:
        case 2: {
            auto target = deref(arg.value);
            if (!target) return false;
            out = Value::of_object(target);
            return true;
        }
        case 3: {
            StringArg view{};
            if (!entry<int (*)(PyObject*, StringArg*)>(kReadTable, 0)(obj, &view)) {
                raise_python_error(kInvalidOperation);
                return false;
            }
            out = Value::of_string(to_u16(view));
            return true;
        }
        case 5:
            out.kind = Value::Bool;
            out.i = entry<bool (*)(PyObject*)>(kReadTable, 1)(obj) ? 1 : 0;
            return true;
        case 6: {
            int64_t v = 0;
            int width = entry<int (*)(PyObject*, int64_t*)>(kReadTable, 2)(obj, &v);
            if (width == 0) {
                raise_python_error(kInvalidOperation);
                return false;
            }
            // The reader's width selects the kind. For example, width 1 gives Int32, width 2 gives
            // Int64, and any other nonzero width gives UInt64 with the same 64 bits.
            out.kind = width == 1 ? Value::Int32 : width == 2 ? Value::Int64 : Value::UInt64;
            out.i = v;
            return true;
        }
        case 7:
            out.kind = Value::Double;
            if (!entry<int (*)(PyObject*, double*)>(kReadTable, 3)(obj, &out.d)) {
                raise_python_error(kInvalidOperation);
                return false;
            }
            return true;
        default:
            out = Value::of_python(obj);
            return true;
    }
}

PyObject* to_python(const Value& v) {
    switch (v.kind) {
        case Value::Null: return new_py_none();
        case Value::Bool: return entry<PyObject* (*)(uint8_t)>(kWriteTable, 1)(v.i != 0);
        case Value::Int32: return entry<PyObject* (*)(int32_t)>(kWriteTable, 2)(static_cast<int32_t>(v.i));
        case Value::Int64: return entry<PyObject* (*)(int64_t)>(kWriteTable, 4)(v.i);
        case Value::UInt64: return entry<PyObject* (*)(uint64_t)>(kWriteTable, 5)(static_cast<uint64_t>(v.i));
        case Value::Double: return entry<PyObject* (*)(double)>(kWriteTable, 6)(v.d);
        case Value::String: return new_py_str(v.s);
        // The reference is incremented so that the caller receives a new reference while the Value
        // keeps its own.
        case Value::PyHeld: py_incref(v.py.get()); return v.py.get();
        case Value::Object: break;
    }
    // Lists, array lists and arrays come back through the list table's writers, everything
    // else as the registered wrapper of its run-time type.
    Kind kind;
    // The handle is made before the kind is checked, because both writer paths below consume it.
    void* handle = new_handle(v.obj);
    if (kind_of(*v.obj, kind) && (kind == Kind::List || kind == Kind::ArrayList || kind == Kind::Array))
        return entry<PyObject* (*)(void*)>(kListTable, kind == Kind::List ? 8 : kind == Kind::ArrayList ? 9 : 10)(handle);
    return entry<PyObject* (*)(void*, int64_t)>(kWriteTable, 0)(handle, v.obj->type->key);
}

bool equals(const Value& a, const Value& b) {
    // Int32 and Int64 compare by value across kinds, so Int32 5 equals Int64 5. UInt64 and Double
    // only match their own kind, and a NaN double never equals itself here.
    if (is_integer(a) && is_integer(b)) return a.i == b.i;
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case Value::Null: return true;
        case Value::Bool:
        case Value::Int32:
        case Value::Int64:
        case Value::UInt64: return a.i == b.i;
        case Value::Double: return a.d == b.d;
        case Value::String: return a.s == b.s;
        case Value::Object: return a.obj == b.obj;
        case Value::PyHeld: return a.py == b.py;
    }
    return false;
}

bool compare(const Value& a, const Value& b, int& result) {
    if (a.kind == Value::Null || b.kind == Value::Null) {
        // Null sorts first. A null against a non-null gives 0-1 = -1, and two nulls give 0.
        result = (a.kind != Value::Null) - (b.kind != Value::Null);
        return true;
    }
    if (is_number(a) && is_number(b)) {
        // Numbers of any kind compare as doubles. For example, Int64 2 against Double 2.5 gives
        // -1.
        double x = number_of(a), y = number_of(b);
        result = (x > y) - (x < y);
        return true;
    }
    if ((a.kind == Value::String && b.kind == Value::String) || (a.kind == Value::Bool && b.kind == Value::Bool)) {
        // Strings compare by UTF-16 code unit. The result is then reduced to -1, 0 or 1.
        result = a.kind == Value::String ? a.s.compare(b.s) : static_cast<int>(a.i - b.i);
        result = (result > 0) - (result < 0);
        return true;
    }
    // Mixed kinds (a string against a number, say) and any object or Python value cannot be
    // ordered.
    raise_managed(kInvalidOperation, "Failed to compare two elements in the array.");
    return false;
}

namespace {

Value boxed(const model::Value& v) {
    switch (v.kind) {
        case model::Value::Ref: return Value::of_object(v.ref);
        case model::Value::Int: return Value::of_int(v.i);
        case model::Value::Text: return Value::of_string(v.text);
        case model::Value::Real: {
            Value x;
            x.kind = Value::Double;
            x.d = v.d;
            return x;
        }
        // Model values of any other kind are boxed as null.
        default: return Value::null();
    }
}

// The same item: NaN is itself here, so a collection holding one still enumerates.
bool same_item(const Value& a, const Value& b) {
    // Comparing bits makes a NaN match itself. It also makes 0.0 and -0.0 differ.
    if (a.kind == Value::Double && b.kind == Value::Double) return std::memcmp(&a.d, &b.d, sizeof a.d) == 0;
    return equals(a, b);
}

}  // namespace

std::shared_ptr<Collection> document_snapshot(void* handle) {
    auto obj = peek(handle);
    const std::vector<model::Value>* items = obj ? model::document_items(*obj) : nullptr;
    if (items == nullptr) return nullptr;
    auto c = std::make_shared<Collection>(Kind::List);
    for (const model::Value& v : *items) c->items.push_back(boxed(v));
    // Recording the origin is what lets changed_since_start compare the live document items
    // against this copy.
    c->origin = obj;
    return c;
}

// The document collections change through many members (adds, groups, placing, ...): compared
// item by item rather than counting on each of them to bump a version.
bool changed_since_start(const Enumerator& e) {
    const Collection& c = *e.source;
    // The version is checked first and is cheap. The item-by-item comparison only runs for
    // snapshots.
    if (c.version != e.version) return true;
    if (!c.origin) return false;
    const std::vector<model::Value>& now = *model::document_items(*c.origin);
    if (now.size() != c.items.size()) return true;
    for (size_t i = 0; i < now.size(); ++i)
        if (!same_item(boxed(now[i]), c.items[i])) return true;
    return false;
}

std::shared_ptr<Collection> collection_of(void* handle, bool (*accepts)(Kind)) {
    auto obj = deref(handle);
    if (!obj) return nullptr;
    Kind kind;
    // Enumerators, resources, streams and font sources are refused even when the accepts predicate
    // would take them, since they are not Collection objects and the cast below would be invalid.
    if (!kind_of(*obj, kind) || !accepts(kind) || kind == Kind::Enumerator || kind == Kind::Resource ||
        kind == Kind::MemoryStream || kind == Kind::PyStream || kind == Kind::FontSource) {
        raise_managed("System.InvalidCastException", "Unable to cast object of type '" + obj->type->full_name +
                                                         "' to the collection type of the adapter.");
        return nullptr;
    }
    return std::static_pointer_cast<Collection>(obj);
}

std::shared_ptr<Enumerator> enumerator_of(void* handle) {
    auto obj = deref(handle);
    if (!obj) return nullptr;
    Kind kind;
    if (!kind_of(*obj, kind) || kind != Kind::Enumerator) {
        raise_managed("System.InvalidCastException", "Unable to cast object of type '" + obj->type->full_name +
                                                         "' to type 'System.Collections.IEnumerator'.");
        return nullptr;
    }
    return std::static_pointer_cast<Enumerator>(obj);
}

void* new_enumerator(const std::shared_ptr<Collection>& c, int64_t* type_key) {
    // With this test flag set, no enumerator is created and the type key is 0.
    if (c->flags & kNullEnumerator) {
        *type_key = 0;
        return nullptr;
    }
    *type_key = type_of(Kind::Enumerator)->key;
    // The enumerator records the collection's current version when it is constructed. Any later
    // change then makes changed_since_start report true.
    return new_handle(std::make_shared<Enumerator>(c));
}

void raise_python_error(const char* exception_type) {
    auto catch_and_clear =
        reinterpret_cast<int32_t (*)(PyObject**, StringArg*)>(module_callbacks().catch_and_clear_error);
    PyObject* text = nullptr;
    StringArg view{-1, 1, nullptr};
    std::string message = "A Python callback failed.";
    // The default message stays when the callback does not return 0. The Python text object is
    // released either way.
    if (catch_and_clear(&text, &view) == 0) message = to_utf8(to_u16(view));
    if (text != nullptr) py_decref(text);
    raise_managed(exception_type, message);
}

void log_args(const char* type, const char* member, std::initializer_list<int64_t> args) {
    if (!args_logging()) return;
    std::string entry = std::string(type) + "::" + member + "(";
    bool first = true;
    for (int64_t a : args) {
        // For example, the type "S", the member "Read" and the arguments {4, 2} build
        // "S::Read(4,2)".
        entry += (first ? "" : ",") + std::to_string(a);
        first = false;
    }
    log_args_entry(entry + ")");
}

bool read_python_items(PyObject* seq, bool is_list, std::vector<Value>& out) {
    // The length comes from entry 0 of the collection table for a list, or from entry 4 for a
    // sequence. A negative length means a Python error is pending.
    int64_t n = entry<int64_t (*)(PyObject*)>(kCollectionTable, is_list ? 0 : 4)(seq);
    if (n < 0) {
        raise_python_error(kInvalidOperation);
        return false;
    }
    for (int32_t i = 0; i < n; ++i) {
        Variant item{0, nullptr};
        int32_t rc = entry<int32_t (*)(PyObject*, int32_t, Variant*)>(is_list ? kListTable : kSequenceTable, 0)(seq, i, &item);
        if (rc != 0) {
            raise_python_error(kInvalidOperation);
            return false;
        }
        Value v;
        bool ok = read_variant(item, v);
        // A sequence item is a new reference that came with the variant; a list item is borrowed.
        if (!is_list && item.code != 1 && item.code != 2) py_decref(static_cast<PyObject*>(item.value));
        // Items read before a failure stay in out. Callers must not treat a false result as an
        // empty output.
        if (!ok) return false;
        out.push_back(v);
    }
    return true;
}

bool declines(const char* member) { return log().declining.count(member) != 0; }

}  // namespace standin::model::adapters

using namespace standin::model::adapters;

// ---- Test API -----------------------------------------------------------------------------

// "Member" (SqInplaceConcat, MpSetItems): the adapter classes answer "not done" while on.
STANDIN_EXPORT void vextra_standin_decline(const char* member, int on) {
    // A nonzero value adds the member name and zero removes it. Adding an existing name or
    // removing an absent one changes nothing.
    if (on)
        log().declining.insert(member);
    else
        log().declining.erase(member);
}
