#include "standin/model/generated/model.h"

#include <cstring>
#include <string_view>

namespace standin::model {

namespace {
// Test controls: an indexer status answered without an error, and out-records left unwritten.
int32_t g_item_status = 0;
bool g_skip_out_records = false;
}  // namespace

State& state_of(Object& obj) {
    if (!obj.state) obj.state = std::make_shared<State>();
    return *static_cast<State*>(obj.state.get());
}

const RtType* Cls::type() const {
    if (cached == nullptr) {
        cached = find_type(full_name);
        if (cached == nullptr) cached = find_type("System.Object");
    }
    return cached;
}

bool enter(const Acc& a) { return enter(a.cls->binding_class, a.member); }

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
    static auto* objects = new std::map<const Cls*, std::shared_ptr<Object>>();
    auto& obj = (*objects)[&cls];
    if (!obj) obj = make_object(cls.type());
    return obj;
}

}  // namespace

std::shared_ptr<Object> target_of(const Acc& a, void* self) {
    if (!enter(a)) return nullptr;
    return a.is_static ? class_object(*a.cls) : self_of(self);
}

// Looked up without making a key string: most calls read a property that exists.
Value& slot(Object& obj, const char* prop) {
    auto& props = state_of(obj).props;
    auto it = props.find(std::string_view(prop));
    return it != props.end() ? it->second : props.emplace(prop, Value()).first->second;
}

std::shared_ptr<Object> make_object(const RtType* type) { return std::make_shared<Object>(type); }

void* handle_to(const std::shared_ptr<Object>& obj) { return obj ? new_handle(obj) : nullptr; }

std::shared_ptr<Object> object_of_handle(void* handle) { return handle ? deref(handle) : nullptr; }

const std::vector<Value>* document_items(const Object& obj) {
    static const RtType* collection = find_type("Vextra.Diagram.Collection");
    if (collection == nullptr || !is_assignable(obj.type, collection)) return nullptr;
    static const std::vector<Value> none;
    return obj.state ? &static_cast<const State*>(obj.state.get())->items : &none;
}

PyObject* py_item(const Value& v) {
    if (v.kind == Value::Ref)
        return entry<PyObject* (*)(void*, int64_t)>(kWriteTable, 0)(new_handle(v.ref), v.ref->type->key);
    if (v.kind == Value::Real) return entry<PyObject* (*)(double)>(kWriteTable, 6)(v.d);
    return new_py_none();
}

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

PyObject* py_bytes(const void* data, int32_t count) {
    auto fn = reinterpret_cast<PyObject* (*)(const void*, int32_t)>(module_callbacks().py_bytes_builder);
    return fn != nullptr ? fn(data, count) : nullptr;
}

PyObject* py_bytes(const Value& v) {
    if (v.kind != Value::Blob) return new_py_none();
    return py_bytes(v.blob.data(), static_cast<int32_t>(v.blob.size()));
}

// ---- defaults ----------------------------------------------------------------------------------

void* construct(const Acc& a) {
    if (!enter(a)) return nullptr;
    return handle_to(make_object(a.cls->type()));
}

bool call(const Acc& a, void* self) {
    if (!enter(a)) return false;
    return a.is_static || self_of(self) != nullptr;
}

void* call_obj(const Acc& a, void* self, const Cls& result) {
    return call(a, self) ? handle_to(make_object(result.type())) : nullptr;
}

void call_ifc(const Acc& a, void* self, const Cls& result, ObjectOutArg* out) {
    if (!call(a, self)) return;
    auto obj = make_object(result.type());
    out->handle = handle_to(obj);
    out->type_key = obj->type->key;
}

PyObject* call_text(const Acc& a, void* self) { return call(a, self) ? new_py_str(u"") : nullptr; }
PyObject* call_bytes(const Acc& a, void* self) { return call(a, self) ? py_bytes("", 0) : nullptr; }
PyObject* call_none(const Acc& a, void* self) { return call(a, self) ? new_py_none() : nullptr; }

PyObject* get_text(const Acc& a, void* self) {
    auto obj = target_of(a, self);
    return obj ? py_text(slot(*obj, a.prop)) : nullptr;
}

void set_text(const Acc& a, void* self, const StringArg* value) {
    if (auto obj = target_of(a, self)) slot(*obj, a.prop) = text_value(value);
}

PyObject* get_bytes(const Acc& a, void* self) {
    auto obj = target_of(a, self);
    return obj ? py_bytes(slot(*obj, a.prop)) : nullptr;
}

PyObject* get_ready(const Acc& a, void* self) {
    auto obj = target_of(a, self);
    if (!obj) return nullptr;
    const Value& v = slot(*obj, a.prop);
    if (v.kind == Value::Text) return py_text(v);
    if (v.kind == Value::PyRef) {
        py_incref(v.ref->held);
        return v.ref->held;
    }
    return py_item(v);
}

void set_bytes(const Acc& a, void* self, const BytesArg* value) {
    if (auto obj = target_of(a, self)) slot(*obj, a.prop) = bytes_value(value);
}

void get_stamp(const Acc& a, void* self, int64_t* out) {
    auto obj = target_of(a, self);
    if (!obj || g_skip_out_records) return;
    const Value& v = slot(*obj, a.prop);
    out[0] = v.stamp[0];
    out[1] = v.stamp[1];
}

void set_stamp(const Acc& a, void* self, int64_t ticks) {
    auto obj = target_of(a, self);
    if (!obj) return;
    Value& v = slot(*obj, a.prop);
    v = Value();
    v.kind = Value::Stamp;
    v.stamp[0] = ticks;
}

void get_record(const Acc& a, void* self, void* out, size_t size) {
    auto obj = target_of(a, self);
    if (!obj || g_skip_out_records) return;
    const Value& v = slot(*obj, a.prop);
    std::memset(out, 0, size);
    if (v.kind == Value::Blob) std::memcpy(out, v.blob.data(), std::min(size, v.blob.size()));
}

void set_record(const Acc& a, void* self, const void* value, size_t size) {
    auto obj = target_of(a, self);
    if (!obj) return;
    Value& v = slot(*obj, a.prop);
    v = Value();
    v.kind = Value::Blob;
    const auto* p = static_cast<const uint8_t*>(value);
    v.blob.assign(p, p + size);
}

namespace {

// A class-typed slot: the child made once, or the object last set.
const Value* object_slot(const Acc& a, void* self, const Cls& type, bool make_child) {
    auto obj = target_of(a, self);
    if (!obj) return nullptr;
    Value& v = slot(*obj, a.prop);
    if (v.kind == Value::Unset && make_child) {
        v.kind = Value::Ref;
        v.ref = make_object(type.type());
    }
    return &v;
}

// Stores the object of a handle (or null); false with an exception for a dead handle.
bool store_ref(Value& v, void* handle) {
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

void set_obj(const Acc& a, void* self, void* handle) {
    if (auto obj = target_of(a, self)) store_ref(slot(*obj, a.prop), handle);
}

void get_ifc(const Acc& a, void* self, const Cls& type, ObjectOutArg* out) {
    const Value* v = object_slot(a, self, type, false);
    if (v && v->kind == Value::Ref) {
        out->handle = handle_to(v->ref);
        out->type_key = v->ref->type->key;
    }
}

void set_ifc(const Acc& a, void* self, const VariantArg* value) {
    if (auto obj = target_of(a, self)) store_ref(slot(*obj, a.prop), value ? value->value : nullptr);
}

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
    auto obj = target_of(a, self);
    if (!obj) return;
    Value& v = slot(*obj, a.prop);
    if (value != nullptr && (value->code == 2 || value->code == 3) && value->value != nullptr) {
        // A Python object (a file, a list or another sized sequence): keep it by a strong
        // reference, and give the object itself back.
        Value n;
        n.kind = Value::PyRef;
        n.ref = make_object(find_type("System.Object"));
        py_incref(static_cast<PyObject*>(value->value));
        n.ref->held = static_cast<PyObject*>(value->value);
        v = std::move(n);
        return;
    }
    store_ref(v, value ? value->value : nullptr);
}

namespace {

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

}  // namespace

int32_t item_get(const Acc& a, void* self, int32_t index, void** out) {
    int32_t status;
    auto* items = items_of(a, self, index, status);
    if (items) {
        const Value& v = (*items)[index];
        *out = v.kind == Value::Ref ? handle_to(v.ref) : nullptr;
    }
    return status;
}

int32_t item_get(const Acc& a, void* self, int32_t index, double* out) {
    int32_t status;
    auto* items = items_of(a, self, index, status);
    if (items) *out = (*items)[index].d;
    return status;
}

int32_t item_set(const Acc& a, void* self, int32_t index, void* value) {
    int32_t status;
    auto* items = items_of(a, self, index, status);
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
    auto obj = deref(handle);
    return obj && is_assignable(obj->type, a.cls->type());
}

bool assignable(const Acc& a, const VariantArg* value) {
    return value != nullptr && assignable(a, value->value);
}

DefaultTable::DefaultTable(const DefaultRow* rows, size_t n) {
    for (size_t i = 0; i < n; ++i)
        register_member(rows[i].binding_class, rows[i].member, rows[i].fn, Layer::generated_default);
}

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
            item.d = i + 0.5;
        }
        items.push_back(std::move(item));
    }
    return py_item(v);
}
