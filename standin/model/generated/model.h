// The interop model behind the generated stand-in functions: per-object property values and
// items, the value records the module passes, and the default behaviours that every generated
// function is a one-line call of. Hand-written behaviour (standin/model/document/) uses the same
// state, so defaults and hand-written members see one object model.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "standin/model/registry.h"
#include "standin/model/runtime/objects.h"

namespace standin::model {

// Records the module passes (same layouts as its own).
struct BytesArg {
    uint32_t acquired;
    int32_t length;   // -1: null array
    void* data;
};
struct VariantArg {
    int32_t code;     // 0 object handle, 1 struct handle, 2 a Python object (a file object)
    void* value;
};
struct ObjectOutArg {
    void* handle;
    int64_t type_key;
};
struct CollectionArg {
    uint32_t kind;    // 0 object handle, 1 struct handle, 2 a Python object
    void* value;
    int64_t type_key;
};
struct ColorRecord { alignas(8) unsigned char data[8]; };
struct RectRecord { alignas(16) unsigned char data[32]; };

// One stored value. Unset reads as the kind's default; Null is a null reference, kept apart
// from an empty string or array.
struct Value {
    enum Kind : uint8_t { Unset, Null, Int, Real, Text, Blob, Stamp, Ref, PyRef };
    Kind kind = Unset;
    int64_t i = 0;
    double d = 0.0;
    int64_t stamp[2] = {0, 0};
    std::u16string text;
    std::vector<uint8_t> blob;       // bytes, and the fixed records (guid, colour, rectangle)
    std::shared_ptr<Object> ref;     // Ref: a model object; PyRef: a holder of a Python object
    bool owned = false;              // Ref: a child the object made or a copy it keeps (cloned deep)

    bool is_null() const { return kind == Null || kind == Unset; }
};

struct State {
    std::map<std::string, Value, std::less<>> props;   // by managed property name
    std::vector<Value> items;             // collections
};

// The state of an object, made on first use.
State& state_of(Object& obj);

// A managed class of the interop assembly and the run-time type of its instances.
struct Cls {
    const char* binding_class;    // "WrpNs_Vextra.WrpNs_Diagram.WrpCs_Diagram_E655054E"
    const char* full_name;        // "Vextra.Diagram.Diagram"
    mutable const RtType* cached = nullptr;
    const RtType* type() const;   // looked up once
};

// One member: its class, binding name and (for accessors) the managed property name.
struct Acc {
    const Cls* cls;
    const char* member;
    const char* prop;
    bool is_static;
};

// Logs the call and answers a test's injected exception (false: raised).
bool enter(const Acc& a);
// The live object of an instance member: null with a managed exception for a null, released or
// disposed handle.
std::shared_ptr<Object> self_of(void* handle);
// Logs, then the object whose property state an accessor uses (the class's own for statics).
std::shared_ptr<Object> target_of(const Acc& a, void* self);
// The stored value of a property (created Unset).
Value& slot(Object& obj, const char* prop);
// The child object of a read-only property, made on first use as the generated getters make it.
Object& child_object(Object& owner, const char* prop, const Cls& type);

std::shared_ptr<Object> make_object(const RtType* type);
// A new ActiveX control of that run-time type, owned by the shape as its control and its data
// (shapes/shapes.cpp); the control class of a ControlType value, null for none (controls/).
void give_control(Object& shape, const RtType* control);
const RtType* control_class(int32_t kind);
void* handle_to(const std::shared_ptr<Object>& obj);   // null for null
std::shared_ptr<Object> object_of_handle(void* handle); // null handle: null, no exception

// For the enumerable adapter class: the items of a document collection (an object whose run-time
// type derives from Vextra.Diagram.Collection), or null for any other object; and one item as the
// Python object an enumerator delivers (a model object wrapped in the class registered for its
// run-time type, a double as float, null as None).
const std::vector<Value>* document_items(const Object& obj);
PyObject* py_item(const Value& v);
// An object handed to Python as the class registered for its run-time type (test routes too).
PyObject* handed_out(const std::shared_ptr<Object>& obj);

// Look-ups of a collection's rows: the first item whose property `prop` holds the number or the
// text (a null text names nothing), as a new handle; null for none. Logs through target_of.
void* item_by_number(const Acc& a, void* self, const char* prop, int64_t number);
void* item_by_text(const Acc& a, void* self, const char* prop, const StringArg* text);

// Values made in hand-written behaviour: an integer, and a reference (null for a null object).
Value int_value(int64_t i);
Value ref_value(std::shared_ptr<Object> obj);

// Conversions between the module's records and values.
Value text_value(const StringArg* arg);
Value bytes_value(const BytesArg* arg);
PyObject* py_text(const Value& v);         // None for null
PyObject* py_bytes(const Value& v);        // a bytearray, None for null
PyObject* py_bytes(const void* data, int32_t count);

// ---- arguments ---------------------------------------------------------------------------------

// Elements of typed arrays: those with a reader in the generic callback table, in its order, then
// the one that only comes back from managed code.
enum Element : int32_t { kFontSourceElement, kShapeElement, kDoubleElement, kPointElement, kStringElement,
                         kInt64Element };

// The arguments of one call: written to the argument log ("Class::Member(a,b)") when a test turned
// it on, and array arguments read during the call into managed copies.
class Args {
public:
    explicit Args(const Acc& a) : a_(a), on_(args_logging()) {}
    ~Args();
    Args(const Args&) = delete;
    Args& operator=(const Args&) = delete;

    Args& num(int64_t v);
    Args& flag(bool v);
    Args& real(double v);
    Args& text(const StringArg* v);
    Args& bytes(const BytesArg* v);
    Args& handle(void* v);                            // the object's identity "#n", or null
    Args& stamp(int64_t ticks);
    Args& record(const char* what);
    // A handle, or the kind of a lent Python object (`py`; "sequence" for a sized sequence).
    Args& lent(const VariantArg* v, const char* py);
    // Reads an array argument now: a managed one, or a lent Python list or sequence item by item,
    // into a managed copy. A refused item stops the read: false with the pending Python error
    // turned into a managed exception.
    bool items(const VariantArg* v, Element e);
    // The copy of the n-th array argument read (null for a null argument).
    std::shared_ptr<Object> copy(size_t n) const { return n < copies_.size() ? copies_[n] : nullptr; }

private:
    void add(const std::string& text);
    const Acc& a_;
    bool on_;
    int count_ = 0;
    std::string entry_;
    std::vector<std::shared_ptr<Object>> copies_;
};

// Stores one value into a property of an object (constructors store their arguments this way);
// false with a managed exception for a dead handle.
template <typename T>
bool put_num(Object& obj, const char* prop, T value) {
    Value& v = slot(obj, prop);
    v = Value();
    if (std::is_floating_point<T>::value) {
        v.kind = Value::Real;
        v.d = static_cast<double>(value);
    } else {
        v.kind = Value::Int;
        v.i = static_cast<int64_t>(value);
    }
    return true;
}
bool put_text(Object& obj, const char* prop, const StringArg* value);
bool put_bytes(Object& obj, const char* prop, const BytesArg* value);
bool put_stamp(Object& obj, const char* prop, int64_t ticks);
bool put_record(Object& obj, const char* prop, const void* value, size_t size);
bool put_obj(Object& obj, const char* prop, void* handle);
// A cell or section assigned to its owner becomes the owner's child (Clone copies it deep),
// unless it owns the owner already.
bool put_child(Object& obj, const char* prop, void* handle);
bool put_ifc(Object& obj, const char* prop, const VariantArg* value);
bool put_coll(Object& obj, const char* prop, const VariantArg* value);
bool put_copy(Object& obj, const char* prop, const std::shared_ptr<Object>& copy);

// ---- defaults, one per binding shape ---------------------------------------------------------

void* construct(const Acc& a);
// Logs and makes an object of the class's run-time type (null with the exception raised).
std::shared_ptr<Object> made(const Acc& a);
inline void* handle_if(const std::shared_ptr<Object>& obj, bool stored) { return stored ? handle_to(obj) : nullptr; }
bool call(const Acc& a, void* self);              // instance or static method without result
void* call_obj(const Acc& a, void* self, const Cls& result);
void call_ifc(const Acc& a, void* self, const Cls& result, ObjectOutArg* out);
PyObject* call_text(const Acc& a, void* self);
PyObject* call_bytes(const Acc& a, void* self);
PyObject* call_none(const Acc& a, void* self);

template <typename T>
T get_num(const Acc& a, void* self) {
    auto obj = target_of(a, self);
    if (!obj) return T();
    const Value& v = slot(*obj, a.prop);
    return v.kind == Value::Real ? static_cast<T>(v.d) : static_cast<T>(v.i);
}
template <typename T>
void set_num(const Acc& a, void* self, T value) {
    if (auto obj = target_of(a, self)) put_num(*obj, a.prop, value);
}
PyObject* get_text(const Acc& a, void* self);
void set_text(const Acc& a, void* self, const StringArg* value);
PyObject* get_bytes(const Acc& a, void* self);
// A read-only object property: the stored value as the ready Python object (None when unset).
PyObject* get_ready(const Acc& a, void* self);
void set_bytes(const Acc& a, void* self, const BytesArg* value);
void get_stamp(const Acc& a, void* self, int64_t* out);
void set_stamp(const Acc& a, void* self, int64_t ticks);
void get_record(const Acc& a, void* self, void* out, size_t size);
void set_record(const Acc& a, void* self, const void* value, size_t size);
// Class-typed: a read-only property, a collection or a child-marked class (cells, sections) makes
// its child once, so every read gives the same object; any other writable one is null until set.
void* get_obj(const Acc& a, void* self, const Cls& type, bool make_child);
void set_obj(const Acc& a, void* self, void* handle);
void set_child(const Acc& a, void* self, void* handle);
void get_ifc(const Acc& a, void* self, const Cls& type, ObjectOutArg* out);
void set_ifc(const Acc& a, void* self, const VariantArg* value);
void get_coll(const Acc& a, void* self, CollectionArg* out);
void set_coll(const Acc& a, void* self, const VariantArg* value);
// Array properties and results: managed arrays of the element's kind (an empty one until set).
// An array property keeps the managed copy of its argument.
void* get_array(const Acc& a, void* self, Element e);
void set_copy(const Acc& a, void* self, const std::shared_ptr<Object>& copy);
void* call_array(const Acc& a, void* self, Element e);

// Clone: a copy of the same run-time type with the property state copied (owned children deep),
// as the object-writing callback's wrapper, or as a handle for a class-typed result.
PyObject* clone_py(const Acc& a, void* self);
void* clone_obj(const Acc& a, void* self);

// Add and Remove of a collection derived from Collection: its items, in order.
int32_t coll_add(const Acc& a, void* self, void* item);
int32_t coll_add(const Acc& a, void* self, double item);
void coll_remove(const Acc& a, void* self, void* item);
void coll_remove(const Acc& a, void* self, double item);

int32_t item_get(const Acc& a, void* self, int32_t index, void** out);
int32_t item_get(const Acc& a, void* self, int32_t index, double* out);
int32_t item_set(const Acc& a, void* self, int32_t index, void* value);
int32_t item_set(const Acc& a, void* self, int32_t index, double value);

bool assignable(const Acc& a, void* handle);
bool assignable(const Acc& a, const VariantArg* value);

// Enumeration members: their position until real values are registered over them.
template <int N>
int32_t position() {
    return N;
}

// A generated table of defaults, registered when the assembly loads.
struct DefaultRow {
    const char* binding_class;
    const char* member;
    void* fn;
};
struct TypeRow {
    const char* full_name;
    const char* base;   // null: System.Object
};
struct DefaultTable {
    DefaultTable(const DefaultRow* rows, size_t n);
};
struct TypeTable {
    TypeTable(const TypeRow* rows, size_t n);
};

}  // namespace standin::model
