/*
 * Gives each model object a lazily made State of named property Values plus an item vector, and
 * supplies the default getters, setters, calls, indexers, clones and collection edits that
 * registered members route through. Every accessor goes through target_of: enter must succeed,
 * then a static member works on one shared object per class and an instance member on the live,
 * undisposed object behind its handle. References flagged owned form a tree: put_child refuses an
 * owner cycle, and copy_of deep-copies along owned links while sharing the rest. Args builds one
 * argument-log line and writes it when it is destroyed. The row tables register default members
 * and types as they are constructed, and the exported test functions change indexer status and
 * out-record writing or make objects and collections directly.
 */
#include "standin/model/generated/model.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "standin/model/adapters/typed_arrays.h"

namespace standin::model {

namespace {
// Test controls: an indexer status answered without an error, and out-records left unwritten.
int32_t g_item_status = 0;
// When set, get_stamp and get_record return before touching the caller's buffer, so it keeps
// whatever it held.
bool g_skip_out_records = false;
}  // namespace

// The State is made on first use, so an object that never held a property or item has none;
// document_items, owns and copy_of test obj.state before reading it.
State& state_of(Object& obj) {
    if (!obj.state) obj.state = std::make_shared<State>();
    return *static_cast<State*>(obj.state.get());
}

// The lookup runs once and is cached, and a fallback to System.Object is cached too, so a type
// registered after the first call is not picked up by this Cls.
const RtType* Cls::type() const {
    if (cached == nullptr) {
        cached = find_type(full_name);
        if (cached == nullptr) cached = find_type("System.Object");
    }
    return cached;
}

bool enter(const Acc& a) { return enter(a.cls->binding_class, a.member); }

// A disposed object raises ObjectDisposedException and yields null; a null from deref is passed on
// as null without raising.
std::shared_ptr<Object> self_of(void* handle) {
    auto obj = deref(handle);
    if (obj && obj->disposed) {
        raise_managed("System.ObjectDisposedException", "Cannot access a disposed object.");
        return nullptr;
    }
    return obj;
}

namespace {

// Static properties live on one object per class.
std::shared_ptr<Object> class_object(const Cls& cls) {
    // Allocated with new and never deleted, so the map stays usable during static destruction.
    // operator[] inserts an empty pointer for a new class, which the next line fills.
    static auto* objects = new std::map<const Cls*, std::shared_ptr<Object>>();
    auto& obj = (*objects)[&cls];
    if (!obj) obj = make_object(cls.type());
    return obj;
}

}  // namespace

// Only static accessors ignore self: all of them share the single object class_object keeps for
// their Cls.
std::shared_ptr<Object> target_of(const Acc& a, void* self) {
    if (!enter(a)) return nullptr;
    return a.is_static ? class_object(*a.cls) : self_of(self);
}

// Looked up without making a key string: most calls read a property that exists.
Value& slot(Object& obj, const char* prop) {
    // The string_view lookup needs a map with heterogeneous lookup. A missing property is inserted
    // as a default Value, so even a read leaves the property present.
    auto& props = state_of(obj).props;
    auto it = props.find(std::string_view(prop));
    return it != props.end() ? it->second : props.emplace(prop, Value()).first->second;
}

std::shared_ptr<Object> make_object(const RtType* type) { return std::make_shared<Object>(type); }

// Any slot that is not a Ref, including one explicitly set to null, is replaced by a fresh owned
// child, so this always returns a usable object.
Object& child_object(Object& owner, const char* prop, const Cls& type) {
    Value& v = slot(owner, prop);
    if (v.kind != Value::Ref) {
        v = Value();
        v.kind = Value::Ref;
        v.ref = make_object(type.type());
        v.owned = true;
    }
    return *v.ref;
}

// A null object gives a null handle; otherwise each call makes a new handle, even for the same
// object.
void* handle_to(const std::shared_ptr<Object>& obj) { return obj ? new_handle(obj) : nullptr; }

std::shared_ptr<Object> object_of_handle(void* handle) { return handle ? deref(handle) : nullptr; }

// Answers only for objects whose type is assignable to Vextra.Diagram.Collection; if that type is
// not registered at the first call, the cached null makes every later call answer nullptr. An
// object without State gets the shared empty vector.
const std::vector<Value>* document_items(const Object& obj) {
    static const RtType* collection = find_type("Vextra.Diagram.Collection");
    if (collection == nullptr || !is_assignable(obj.type, collection)) return nullptr;
    static const std::vector<Value> none;
    return obj.state ? &static_cast<const State*>(obj.state.get())->items : &none;
}

PyObject* handed_out(const std::shared_ptr<Object>& obj) {
    return entry<PyObject* (*)(void*, int64_t)>(kWriteTable, 0)(new_handle(obj), obj->type->key);
}

// Only Ref and Real have a Python form here: a Ref is handed out as its wrapper, a Real as a
// float, and every other kind, Int and Text included, becomes None.
PyObject* py_item(const Value& v) {
    if (v.kind == Value::Ref) return handed_out(v.ref);
    if (v.kind == Value::Real) return entry<PyObject* (*)(double)>(kWriteTable, 6)(v.d);
    return new_py_none();
}

Value int_value(int64_t i) {
    Value v;
    v.kind = Value::Int;
    v.i = i;
    return v;
}

Value ref_value(std::shared_ptr<Object> obj) {
    Value v;
    v.kind = obj ? Value::Ref : Value::Null;
    v.ref = std::move(obj);
    return v;
}

// A null pointer or a negative length gives a Null value, while length 0 gives an empty Text, so
// null and empty strings stay distinct.
Value text_value(const StringArg* arg) {
    Value v;
    if (arg == nullptr || arg->length < 0) {
        v.kind = Value::Null;
    } else {
        v.kind = Value::Text;
        v.text = to_u16(*arg);
    }
    return v;
}

Value bytes_value(const BytesArg* arg) {
    Value v;
    if (arg == nullptr || arg->length < 0) {
        v.kind = Value::Null;
    } else {
        v.kind = Value::Blob;
        const auto* p = static_cast<const uint8_t*>(arg->data);
        v.blob.assign(p, p + arg->length);   // the view is the caller's: copy what is kept
    }
    return v;
}

PyObject* py_text(const Value& v) { return v.kind == Value::Text ? new_py_str(v.text) : new_py_none(); }

// Without a registered bytes builder this returns nullptr rather than None.
PyObject* py_bytes(const void* data, int32_t count) {
    auto fn = reinterpret_cast<PyObject* (*)(const void*, int32_t)>(module_callbacks().py_bytes_builder);
    return fn != nullptr ? fn(data, count) : nullptr;
}

PyObject* py_bytes(const Value& v) {
    if (v.kind != Value::Blob) return new_py_none();
    return py_bytes(v.blob.data(), static_cast<int32_t>(v.blob.size()));
}

// ---- defaults ----------------------------------------------------------------------------------

std::shared_ptr<Object> made(const Acc& a) { return enter(a) ? make_object(a.cls->type()) : nullptr; }

void* construct(const Acc& a) { return handle_to(made(a)); }

// A static member needs no instance; an instance member needs self to resolve to a live,
// undisposed object.
bool call(const Acc& a, void* self) {
    if (!enter(a)) return false;
    return a.is_static || self_of(self) != nullptr;
}

// The default result of an object-returning call is a new empty object of the result class; a
// failed call gives nullptr.
void* call_obj(const Acc& a, void* self, const Cls& result) {
    return call(a, self) ? handle_to(make_object(result.type())) : nullptr;
}

// On failure out is left unwritten; on success it gets the handle and the run-time type key of the
// new object.
void call_ifc(const Acc& a, void* self, const Cls& result, ObjectOutArg* out) {
    if (!call(a, self)) return;
    auto obj = make_object(result.type());
    out->handle = handle_to(obj);
    out->type_key = obj->type->key;
}

// The default results of a call are an empty string, empty bytes or None; nullptr on a failed
// call.
PyObject* call_text(const Acc& a, void* self) { return call(a, self) ? new_py_str(u"") : nullptr; }
PyObject* call_bytes(const Acc& a, void* self) { return call(a, self) ? py_bytes("", 0) : nullptr; }
PyObject* call_none(const Acc& a, void* self) { return call(a, self) ? new_py_none() : nullptr; }

PyObject* get_text(const Acc& a, void* self) {
    auto obj = target_of(a, self);
    return obj ? py_text(slot(*obj, a.prop)) : nullptr;
}

bool put_text(Object& obj, const char* prop, const StringArg* value) {
    slot(obj, prop) = text_value(value);
    return true;
}

void set_text(const Acc& a, void* self, const StringArg* value) {
    if (auto obj = target_of(a, self)) put_text(*obj, a.prop, value);
}

PyObject* get_bytes(const Acc& a, void* self) {
    auto obj = target_of(a, self);
    return obj ? py_bytes(slot(*obj, a.prop)) : nullptr;
}

// The Python form follows whatever kind the slot holds: Text as a string, Int through table entry
// 4, a held Python object with a new reference, and anything else as py_item gives it.
PyObject* get_ready(const Acc& a, void* self) {
    auto obj = target_of(a, self);
    if (!obj) return nullptr;
    const Value& v = slot(*obj, a.prop);
    if (v.kind == Value::Text) return py_text(v);
    if (v.kind == Value::Int) return entry<PyObject* (*)(int64_t)>(kWriteTable, 4)(v.i);
    if (v.kind == Value::PyRef) {
        py_incref(v.ref->held);
        return v.ref->held;
    }
    return py_item(v);
}

bool put_bytes(Object& obj, const char* prop, const BytesArg* value) {
    slot(obj, prop) = bytes_value(value);
    return true;
}

void set_bytes(const Acc& a, void* self, const BytesArg* value) {
    if (auto obj = target_of(a, self)) put_bytes(*obj, a.prop, value);
}

// Both stamp words are copied as stored; the pair is read whole even though put_stamp sets only
// the first.
void get_stamp(const Acc& a, void* self, int64_t* out) {
    auto obj = target_of(a, self);
    if (!obj || g_skip_out_records) return;
    const Value& v = slot(*obj, a.prop);
    out[0] = v.stamp[0];
    out[1] = v.stamp[1];
}

bool put_stamp(Object& obj, const char* prop, int64_t ticks) {
    Value& v = slot(obj, prop);
    v = Value();
    v.kind = Value::Stamp;
    v.stamp[0] = ticks;
    return true;
}

void set_stamp(const Acc& a, void* self, int64_t ticks) {
    if (auto obj = target_of(a, self)) put_stamp(*obj, a.prop, ticks);
}

// The buffer is zeroed first, then min(size, blob size) bytes are copied: a 16-byte record read
// from a 12-byte blob ends in 4 zero bytes, and a non-Blob slot gives all zeros.
void get_record(const Acc& a, void* self, void* out, size_t size) {
    auto obj = target_of(a, self);
    if (!obj || g_skip_out_records) return;
    const Value& v = slot(*obj, a.prop);
    std::memset(out, 0, size);
    if (v.kind == Value::Blob) std::memcpy(out, v.blob.data(), std::min(size, v.blob.size()));
}

bool put_record(Object& obj, const char* prop, const void* value, size_t size) {
    Value& v = slot(obj, prop);
    v = Value();
    v.kind = Value::Blob;
    const auto* p = static_cast<const uint8_t*>(value);
    v.blob.assign(p, p + size);
    return true;
}

void set_record(const Acc& a, void* self, const void* value, size_t size) {
    if (auto obj = target_of(a, self)) put_record(*obj, a.prop, value, size);
}

namespace {

// A class-typed slot: the child made once, or the object last set.
const Value* object_slot(const Acc& a, void* self, const Cls& type, bool make_child) {
    // Only an Unset slot gets a made child; a slot set to null stays null and yields no object.
    auto obj = target_of(a, self);
    if (!obj) return nullptr;
    Value& v = slot(*obj, a.prop);
    if (v.kind == Value::Unset && make_child) {
        v.kind = Value::Ref;
        v.ref = make_object(type.type());
        v.owned = true;
    }
    return &v;
}

// Stores the object of a handle (or null); false with an exception for a dead handle.
bool store_ref(Value& v, void* handle) {
    // The new value is built apart, so v is left untouched when the handle no longer resolves.
    Value n;
    n.kind = Value::Null;
    if (handle != nullptr) {
        n.ref = deref(handle);
        if (!n.ref) return false;
        n.kind = Value::Ref;
    }
    v = std::move(n);
    return true;
}

}  // namespace

void* get_obj(const Acc& a, void* self, const Cls& type, bool make_child) {
    const Value* v = object_slot(a, self, type, make_child);
    return v && v->kind == Value::Ref ? handle_to(v->ref) : nullptr;
}

// Plain object setters store a reference without ownership, so clones share it rather than copy
// it.
bool put_obj(Object& obj, const char* prop, void* handle) { return store_ref(slot(obj, prop), handle); }

void set_obj(const Acc& a, void* self, void* handle) {
    if (auto obj = target_of(a, self)) put_obj(*obj, a.prop, handle);
}

namespace {

// Whether `target` is `from` or one of the children it owns, however deep.
bool owns(const Object& from, const Object* target) {
    // Only owned references are followed, through properties and items alike, so a shared
    // reference never counts as ownership.
    if (&from == target) return true;
    if (!from.state) return false;
    const State& st = *static_cast<const State*>(from.state.get());
    for (const auto& p : st.props)
        if (p.second.kind == Value::Ref && p.second.owned && owns(*p.second.ref, target)) return true;
    for (const auto& item : st.items)
        if (item.kind == Value::Ref && item.owned && owns(*item.ref, target)) return true;
    return false;
}

}  // namespace

bool put_child(Object& obj, const char* prop, void* handle) {
    Value& v = slot(obj, prop);
    if (!store_ref(v, handle)) return false;
    // Example: with B an owned child of A, setting A as a child of B stores the reference but
    // leaves it unowned, because A already owns B. This keeps owns and copy_of from recursing
    // without end.
    v.owned = v.kind == Value::Ref && !owns(*v.ref, &obj);   // no cycle of owners
    return true;
}

void set_child(const Acc& a, void* self, void* handle) {
    if (auto obj = target_of(a, self)) put_child(*obj, a.prop, handle);
}

// No child is made here; out stays unwritten unless the slot holds an object.
void get_ifc(const Acc& a, void* self, const Cls& type, ObjectOutArg* out) {
    const Value* v = object_slot(a, self, type, false);
    if (v && v->kind == Value::Ref) {
        out->handle = handle_to(v->ref);
        out->type_key = v->ref->type->key;
    }
}

bool put_ifc(Object& obj, const char* prop, const VariantArg* value) {
    return store_ref(slot(obj, prop), value ? value->value : nullptr);
}

void set_ifc(const Acc& a, void* self, const VariantArg* value) {
    if (auto obj = target_of(a, self)) put_ifc(*obj, a.prop, value);
}

// Kind 0 carries an object handle with its type key and kind 2 a held Python object; for any other
// slot kind out is left as the caller set it.
void get_coll(const Acc& a, void* self, CollectionArg* out) {
    auto obj = target_of(a, self);
    if (!obj) return;
    const Value& v = slot(*obj, a.prop);
    if (v.kind == Value::Ref) {
        out->kind = 0;
        out->value = handle_to(v.ref);
        out->type_key = v.ref->type->key;
    } else if (v.kind == Value::PyRef) {
        // borrowed: the object keeps it, and the module takes its own reference
        out->kind = 2;
        out->value = v.ref->held;
    }
}

void set_coll(const Acc& a, void* self, const VariantArg* value) {
    if (auto obj = target_of(a, self)) put_coll(*obj, a.prop, value);
}

bool put_coll(Object& obj, const char* prop, const VariantArg* value) {
    Value& v = slot(obj, prop);
    // Codes 2 and 3 with a non-null value mark a Python object. Any other value, a null one
    // included, goes through store_ref as a handle.
    if (value != nullptr && (value->code == 2 || value->code == 3) && value->value != nullptr) {
        // A Python object (a file, a list or another sized sequence): keep it by a strong
        // reference, and give the object itself back.
        Value n;
        n.kind = Value::PyRef;
        n.ref = make_object(find_type("System.Object"));
        py_incref(static_cast<PyObject*>(value->value));
        n.ref->held = static_cast<PyObject*>(value->value);
        v = std::move(n);
        return true;
    }
    return store_ref(v, value ? value->value : nullptr);
}

namespace {

// Status -1 when the target fails. For 3 items, index 3 gives status 2 (or the injected one) and
// no vector; indices 0 to 2 give the vector and the injected status, 0 by default.
std::vector<Value>* items_of(const Acc& a, void* self, int32_t index, int32_t& status) {
    status = -1;
    auto obj = target_of(a, self);
    if (!obj) return nullptr;
    auto& items = state_of(*obj).items;
    if (index < 0 || static_cast<size_t>(index) >= items.size()) {
        status = g_item_status != 0 ? g_item_status : 2;
        return nullptr;
    }
    // An injected status comes with the element written, as a careless managed side may do:
    // the module must release what it does not keep.
    status = g_item_status;
    return &items;
}

template <typename Match>
void* first_item(const Acc& a, void* self, const char* prop, Match match) {
    // A linear scan where the first match wins; non-Ref items are skipped, and a missing property
    // never matches because props.find, unlike slot, inserts nothing.
    auto obj = target_of(a, self);
    if (!obj) return nullptr;
    for (const Value& item : state_of(*obj).items) {
        if (item.kind != Value::Ref || !item.ref) continue;
        const auto& props = state_of(*item.ref).props;
        auto p = props.find(std::string_view(prop));
        if (p != props.end() && match(p->second)) return handle_to(item.ref);
    }
    return nullptr;
}

}  // namespace

void* item_by_number(const Acc& a, void* self, const char* prop, int64_t number) {
    return first_item(a, self, prop, [&](const Value& v) { return v.kind == Value::Int && v.i == number; });
}

void* item_by_text(const Acc& a, void* self, const char* prop, const StringArg* text) {
    // A null search text matches nothing, not even an element whose property is itself null.
    const bool null = text == nullptr || text->length < 0;
    const std::u16string wanted = null ? std::u16string() : to_u16(*text);
    return first_item(a, self, prop, [&](const Value& v) { return !null && v.kind == Value::Text && v.text == wanted; });
}

int32_t item_get(const Acc& a, void* self, int32_t index, void** out) {
    int32_t status;
    auto* items = items_of(a, self, index, status);
    if (items) {
        // An element that is not an object reference is written as a null handle.
        const Value& v = (*items)[index];
        *out = v.kind == Value::Ref ? handle_to(v.ref) : nullptr;
    }
    return status;
}

int32_t item_get(const Acc& a, void* self, int32_t index, double* out) {
    int32_t status;
    auto* items = items_of(a, self, index, status);
    // Reads the double field whatever kind the element has.
    if (items) *out = (*items)[index].d;
    return status;
}

int32_t item_set(const Acc& a, void* self, int32_t index, void* value) {
    int32_t status;
    auto* items = items_of(a, self, index, status);
    // The element is written only when the status is 0; a dead handle answers -1 and leaves the
    // element as it was.
    if (items && status == 0 && !store_ref((*items)[index], value)) return -1;
    return status;
}

int32_t item_set(const Acc& a, void* self, int32_t index, double value) {
    int32_t status;
    auto* items = items_of(a, self, index, status);
    if (items && status == 0) {
        (*items)[index] = Value();
        (*items)[index].kind = Value::Real;
        (*items)[index].d = value;
    }
    return status;
}

bool assignable(const Acc& a, void* handle) {
    if (!enter(a)) return false;
    // False for a dead handle as well as for an object whose type does not fit the accessor's
    // class.
    auto obj = deref(handle);
    return obj && is_assignable(obj->type, a.cls->type());
}

bool assignable(const Acc& a, const VariantArg* value) {
    return value != nullptr && assignable(a, value->value);
}

// ---- arguments, arrays, clones, collections ------------------------------------------------------

namespace {

namespace ad = standin::model::adapters;

std::string real_text(double v) {
    char buf[40];
    // Uses the fewest of 15 to 17 significant digits that reads back to the same double: 0.1 stops
    // at 15 digits as "0.1".
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    std::string text = buf;
    // A letter e, n or i marks an exponent, nan or inf, which keep their text; 2.0 prints as "2"
    // and becomes "2.0".
    if (text.find_first_of(".eni") == std::string::npos) text += ".0";   // 2.0, not 2
    return text;
}

std::string quoted(const std::u16string& text) { return "\"" + to_utf8(text) + "\""; }

std::string identity(const std::shared_ptr<Object>& obj) { return obj ? "#" + std::to_string(obj->serial) : "null"; }

std::string item_text(const ad::Value& v) {
    // Int and any other kind without a case are printed from the integer field.
    switch (v.kind) {
        case ad::Value::Null: return "null";
        case ad::Value::Bool: return v.i ? "true" : "false";
        case ad::Value::Double: return real_text(v.d);
        case ad::Value::String: return quoted(v.s);
        case ad::Value::Object: return identity(v.obj);
        case ad::Value::PyHeld: return "py";
        default: return std::to_string(v.i);
    }
}

ad::Kind array_kind(Element e) {
    switch (e) {
        case kStringElement: return ad::Kind::StringArray;
        case kFontSourceElement: return ad::Kind::FontSourceArray;
        case kInt64Element: return ad::Kind::Int64Array;
        case kDoubleElement: return ad::Kind::DoubleArray;
        default: return ad::Kind::Array;
    }
}

}  // namespace

Args::~Args() {
    // One log line of the form Class::member(a,b) is written as the object goes out of scope,
    // holding every argument added while logging was on.
    if (on_) log_args_entry(std::string(a_.cls->binding_class) + "::" + a_.member + "(" + entry_ + ")");
}

void Args::add(const std::string& text) {
    // Puts a comma before every entry except the first.
    if (count_++ > 0) entry_ += ",";
    entry_ += text;
}

Args& Args::num(int64_t v) {
    if (on_) add(std::to_string(v));
    return *this;
}
Args& Args::flag(bool v) {
    if (on_) add(v ? "true" : "false");
    return *this;
}
Args& Args::real(double v) {
    if (on_) add(real_text(v));
    return *this;
}
Args& Args::text(const StringArg* v) {
    if (on_) add(v == nullptr || v->length < 0 ? "null" : quoted(to_u16(*v)));
    return *this;
}
Args& Args::bytes(const BytesArg* v) {
    if (on_) add(v == nullptr || v->length < 0 ? "null" : "bytes[" + std::to_string(v->length) + "]");
    return *this;
}
Args& Args::handle(void* v) {
    if (on_) add(v == nullptr ? "null" : identity(peek(v)));
    return *this;
}
Args& Args::stamp(int64_t ticks) {
    if (on_) add("ticks:" + std::to_string(ticks));
    return *this;
}
Args& Args::record(const char* what) {
    if (on_) add(what);
    return *this;
}
Args& Args::lent(const VariantArg* v, const char* py) {
    // Code 3 is shown as "sequence" and code 2 by the caller's name; any other value is shown by
    // the identity of the object behind its handle.
    if (on_)
        add(v == nullptr || v->value == nullptr ? "null"
            : v->code == 3                      ? "sequence"
            : v->code == 2                      ? py
                                                : identity(peek(v->value)));
    return *this;
}

bool Args::items(const VariantArg* v, Element e) {
    std::string shown;
    // A null array still adds one entry to copies_, a nullptr, just as a read array adds its copy.
    if (v == nullptr || v->value == nullptr) {
        copies_.push_back(nullptr);
        if (on_) add("null");
        return true;
    }
    // A managed array's items now, so that a later change of it does not reach us; a lent
    // list or sequence item by item, never kept.
    auto copy = std::make_shared<ad::Collection>(array_kind(e));
    ad::Variant arg{v->code, v->value};
    // A failed read returns false before anything is logged or kept.
    if (!ad::read_typed_array(e, &arg, copy->items)) return false;
    // The logged form is the source then the items, such as list[1,2.5,"a"].
    shown = v->code == 2 ? "list" : v->code == 3 ? "sequence" : identity(peek(v->value));
    if (on_) {
        shown += "[";
        for (size_t i = 0; i < copy->items.size(); ++i) shown += (i ? "," : "") + item_text(copy->items[i]);
        add(shown + "]");
    }
    copies_.push_back(copy);
    return true;
}

// The copy is marked owned, so clones deep-copy stored arrays rather than share them.
bool put_copy(Object& obj, const char* prop, const std::shared_ptr<Object>& copy) {
    Value& v = slot(obj, prop);
    v = Value();
    v.kind = copy ? Value::Ref : Value::Null;
    v.ref = copy;
    v.owned = copy != nullptr;
    return true;
}

void set_copy(const Acc& a, void* self, const std::shared_ptr<Object>& copy) {
    if (auto obj = target_of(a, self)) put_copy(*obj, a.prop, copy);
}

namespace {

// The stored array of a property, an empty one made on first read.
const Value* array_slot(const Acc& a, void* self, Element e) {
    // Any Unset slot becomes an owned empty collection of the element's kind; v still names that
    // slot because put_copy finds the same entry.
    auto obj = target_of(a, self);
    if (!obj) return nullptr;
    Value& v = slot(*obj, a.prop);
    if (v.kind == Value::Unset) put_copy(*obj, a.prop, std::make_shared<ad::Collection>(array_kind(e)));
    return &v;
}

}  // namespace

void* get_array(const Acc& a, void* self, Element e) {
    const Value* v = array_slot(a, self, e);
    return v && v->kind == Value::Ref ? handle_to(v->ref) : nullptr;
}

void* call_array(const Acc& a, void* self, Element e) {
    return call(a, self) ? handle_to(std::make_shared<ad::Collection>(array_kind(e))) : nullptr;
}

namespace {

// A collection copies its item vector and no deeper. Any other object copies its text, hash and
// State, then recursively copies only owned references; unowned ones stay shared with the source.
std::shared_ptr<Object> copy_of(const std::shared_ptr<Object>& src) {
    ad::Kind kind;
    if (ad::kind_of(*src, kind) && ad::is_collection(kind)) {
        auto c = std::make_shared<ad::Collection>(kind);
        c->items = std::static_pointer_cast<ad::Collection>(src)->items;
        return c;
    }
    auto dst = make_object(src->type);
    dst->has_text = src->has_text;
    dst->text = src->text;
    dst->has_hash = src->has_hash;
    dst->hash = src->hash;
    if (src->state) {
        const State& from = *static_cast<const State*>(src->state.get());
        State& to = state_of(*dst);
        to = from;
        for (auto& p : to.props)
            if (p.second.kind == Value::Ref && p.second.owned) p.second.ref = copy_of(p.second.ref);
        for (auto& item : to.items)
            if (item.kind == Value::Ref && item.owned) item.ref = copy_of(item.ref);
    }
    return dst;
}

// The clone runs only after enter succeeds and self is a live, undisposed object.
std::shared_ptr<Object> cloned(const Acc& a, void* self) {
    if (!enter(a)) return nullptr;
    auto obj = self_of(self);
    return obj ? copy_of(obj) : nullptr;
}

}  // namespace

PyObject* clone_py(const Acc& a, void* self) {
    auto copy = cloned(a, self);
    if (!copy) return nullptr;
    return entry<PyObject* (*)(void*, int64_t)>(kWriteTable, 0)(new_handle(copy), copy->type->key);
}

void* clone_obj(const Acc& a, void* self) { return handle_to(cloned(a, self)); }

namespace {

// Gives the item vector of the resolved target, or nullptr when enter or the target fails.
std::vector<Value>* coll_items(const Acc& a, void* self) {
    auto obj = target_of(a, self);
    return obj ? &state_of(*obj).items : nullptr;
}

int32_t appended(std::vector<Value>& items, Value v) {
    items.push_back(std::move(v));
    return static_cast<int32_t>(items.size() - 1);
}

}  // namespace

// Returns the new item's index. A null item raises ArgumentNullException, and a dead handle
// returns 0 with nothing added.
int32_t coll_add(const Acc& a, void* self, void* item) {
    auto* items = coll_items(a, self);
    if (!items) return 0;
    if (item == nullptr) {
        raise_managed("System.ArgumentNullException", "Value cannot be null. (Parameter 'item')");
        return 0;
    }
    Value v;
    if (!store_ref(v, item)) return 0;
    return appended(*items, std::move(v));
}

int32_t coll_add(const Acc& a, void* self, double item) {
    auto* items = coll_items(a, self);
    if (!items) return 0;
    Value v;
    v.kind = Value::Real;
    v.d = item;
    return appended(*items, std::move(v));
}

// Removes only the first item that is the same object as the handle's; a null or dead handle
// removes nothing.
void coll_remove(const Acc& a, void* self, void* item) {
    auto* items = coll_items(a, self);
    if (!items || item == nullptr) return;
    auto obj = deref(item);
    for (auto it = items->begin(); obj && it != items->end(); ++it)
        if (it->kind == Value::Ref && it->ref == obj) {
            items->erase(it);
            return;
        }
}

// Matching is exact double equality, so a NaN is never removed.
void coll_remove(const Acc& a, void* self, double item) {
    auto* items = coll_items(a, self);
    if (!items) return;
    for (auto it = items->begin(); it != items->end(); ++it)
        if (it->kind == Value::Real && it->d == item) {
            items->erase(it);
            return;
        }
}

// Each row's function is registered at the generated-default layer for its class and member.
DefaultTable::DefaultTable(const DefaultRow* rows, size_t n) {
    for (size_t i = 0; i < n; ++i)
        register_member(rows[i].binding_class, rows[i].member, rows[i].fn, Layer::generated_default);
}

// A row with no base type is added as deriving from System.Object.
TypeTable::TypeTable(const TypeRow* rows, size_t n) {
    for (size_t i = 0; i < n; ++i)
        add_type(rows[i].full_name, rows[i].base ? rows[i].base : "System.Object", false);
}

}  // namespace standin::model

using namespace standin::model;

// ---- Test API -----------------------------------------------------------------------------

// Every indexer answers `status` (0: normal behaviour) without raising anything.
STANDIN_EXPORT void vextra_standin_item_status(int32_t status) { g_item_status = status; }
// Non-zero: getters with an out-record (date-time, guid, colour, rectangle) write nothing.
STANDIN_EXPORT void vextra_standin_skip_out_records(int32_t on) { g_skip_out_records = on != 0; }
// A new object of the run-time type `type` holding `count` items: new objects of `item_type`, or
// the doubles 0.5, 1.5, ... when `item_type` is null. Handed to Python through the object-writing
// callback, so it arrives as the class registered for `type`; None for an unknown type. Tests
// reach collections this way that no described member hands out yet.
STANDIN_EXPORT PyObject* vextra_standin_new_collection(const char* type, const char* item_type,
                                                       int32_t count) {
    // An unknown type, or an item type given but unknown, gives None; a count of zero or less
    // gives an empty collection.
    const RtType* t = find_type(type);
    const RtType* it = item_type ? find_type(item_type) : nullptr;
    if (t == nullptr || (item_type && it == nullptr)) return new_py_none();
    Value v;
    v.kind = Value::Ref;
    v.ref = make_object(t);
    auto& items = state_of(*v.ref).items;
    for (int32_t i = 0; i < count; ++i) {
        Value item;
        if (it) {
            item.kind = Value::Ref;
            item.ref = make_object(it);
        } else {
            item.kind = Value::Real;
            // Item i holds i + 0.5: with count 3 the items are 0.5, 1.5 and 2.5.
            item.d = i + 0.5;
        }
        items.push_back(std::move(item));
    }
    return py_item(v);
}

// A new object of a known run-time type ("Vextra.Diagram.Saving.IStreamProvider"), as the wrapper
// the module's registry gives it: the route to managed objects that Python cannot create. It
// calls into Python: call it holding the GIL (ctypes.PyDLL).
STANDIN_EXPORT PyObject* vextra_standin_new_object(const char* full_name) {
    // A null name, an unknown type or a value type raises TypeLoadException and returns nullptr.
    const RtType* type = full_name != nullptr ? find_type(full_name) : nullptr;
    if (type == nullptr || type->value_type) {
        raise_managed("System.TypeLoadException",
                      std::string("Could not make an object of type '") + (full_name ? full_name : "") + "'.");
        return nullptr;
    }
    return handed_out(make_object(type));
}
