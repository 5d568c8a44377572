// The managed adapter classes the document types depend on: disposables and enumerables, and the
// enumerator that walks a collection's items with their run-time types.
#include "standin/model/generated/model.h"

namespace standin::model {
namespace {

constexpr const char* kDisposable = "Vextra.BindKit.Interop.SiApiDisposable";
constexpr const char* kEnumerable = "Vextra.BindKit.Interop.SiApiEnumerable";
constexpr const char* kEnumerator = "Vextra.BindKit.Interop.SiApiEnumerator";
constexpr const char* kPosition = "Position";

// Registered once, on the first call, as a type deriving from System.Object. The static keeps
// every enumerator on that one run-time type.
const RtType* enumerator_type() {
    static const RtType* t = add_type("System.Collections.IEnumerator", "System.Object", false);
    return t;
}

// After entering under the given class, the answer is true only for a non-null value whose handle
// derefs to an object.
bool is_object(const char* cls, const VariantArg* value) {
    if (!enter(cls, "IsAssignableTo")) return false;
    return value != nullptr && value->value != nullptr && deref(value->value) != nullptr;
}

bool disposable_is_assignable(VariantArg* value) { return is_object(kDisposable, value); }
bool enumerable_is_assignable(VariantArg* value) { return is_object(kEnumerable, value); }
bool enumerator_is_assignable(VariantArg* value) { return is_object(kEnumerator, value); }

void* not_supported(void*) {
    raise_managed("System.NotSupportedException", "The stand-in makes no collection from Python.");
    return nullptr;
}
// Entered only for its bookkeeping. Its result is ignored, because the call always ends in
// NotSupportedException.
void* enumerable_from_iterable(void* arg) {
    enter(kEnumerable, "CreateInstanceFromPyIterable");
    return not_supported(arg);
}

// A snapshot of the items, walked by position.
int32_t get_enumerator(void* handle, ObjectOutArg* out) {
    if (!enter(kEnumerable, "GetEnumerator")) return -1;
    auto obj = self_of(handle);
    if (!obj) return -1;
    // The enumerator copies the item vector, so changes made to the collection after this call do
    // not show in the walk.
    auto it = make_object(enumerator_type());
    state_of(*it).items = state_of(*obj).items;
    out->handle = new_handle(it);
    out->type_key = it->type->key;
    return 0;
}

// 0 with the next item, 1 at the end, -1 with an error.
int32_t move_next(void* handle, PyObject** item) {
    if (!enter(kEnumerator, "MoveNext")) return -1;
    auto obj = self_of(handle);
    if (!obj) return -1;
    State& s = state_of(*obj);
    // The position is kept in the enumerator's own props under Position. The lookup creates the
    // entry on first use.
    Value& pos = s.props[kPosition];
    // At or past the end the answer is 1 and the position stays unchanged, so every later call
    // also answers 1.
    if (static_cast<size_t>(pos.i) >= s.items.size()) return 1;
    const Value& v = s.items[pos.i++];
    // Only references and reals are converted. Ints, texts and every other kind come back as None.
    if (v.kind == Value::Ref) {
        // Wrapped in the class registered for the item's run-time type.
        auto write = entry<PyObject* (*)(void*, int64_t)>(kWriteTable, 0);
        *item = write(new_handle(v.ref), v.ref->type->key);
    } else if (v.kind == Value::Real) {
        *item = entry<PyObject* (*)(double)>(kWriteTable, 6)(v.d);
    } else {
        *item = new_py_none();
    }
    // A null from a write entry means a Python error is pending, which is reported as -1.
    return *item != nullptr ? 0 : -1;
}

// IsAssignableTo is registered for all three classes. GetEnumerator, MoveNext and the
// from-iterable factory are the only other members.
VEXTRA_STANDIN_MEMBER(kDisposable, "IsAssignableTo", disposable_is_assignable);
VEXTRA_STANDIN_MEMBER(kEnumerable, "GetEnumerator", get_enumerator);
VEXTRA_STANDIN_MEMBER(kEnumerable, "CreateInstanceFromPyIterable", enumerable_from_iterable);
VEXTRA_STANDIN_MEMBER(kEnumerable, "IsAssignableTo", enumerable_is_assignable);
VEXTRA_STANDIN_MEMBER(kEnumerator, "MoveNext", move_next);
VEXTRA_STANDIN_MEMBER(kEnumerator, "IsAssignableTo", enumerator_is_assignable);

}  // namespace
}  // namespace standin::model
