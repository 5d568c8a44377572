// The typed adapter classes of Vextra.BindKit.Generic: string, font-source and Int64 arrays with
// their enumerables and enumerators, and the argument-only Double, PointF and Shape classes.
#include "standin/model/adapters/enumeration.h"
#include "standin/model/adapters/list_members.h"
#include "standin/model/registry.h"

namespace standin::model::adapters {
namespace {

// A string element: the module's string view in; a new str out (None for a null string).
struct StringCodec {
    using E = const StringArg*;
    using R = PyObject*;
    // A negative length marks a null string and yields a null value; any other length is converted
    // with to_u16. Reading never fails, and the collection kind is not consulted.
    static bool read(E arg, Kind, Value& out) {
        out = arg->length < 0 ? Value::null() : Value::of_string(to_u16(*arg));
        return true;
    }
    // A String value becomes a new Python str and every other kind becomes None. The result is
    // false only when creating that object yields nullptr, which makes sq_getitem, pop and
    // move_next return -1.
    static bool deliver(const Value& v, R* out) {
        *out = v.kind == Value::String ? new_py_str(v.s) : new_py_none();
        return *out != nullptr;
    }
    // set_items consults this for every element of the source. Only null and string values fit, so
    // a source holding, say, an integer makes set_items return 0 and leave the work to the module.
    static bool fits(const Value& v) { return v.kind == Value::Null || v.kind == Value::String; }
};

// A font source: handles both ways; a delivered handle belongs to the receiver.
struct FontSourceCodec {
    using E = void*;
    using R = void*;
    // A null handle reads as a null element. A handle that deref cannot resolve fails the read, so
    // add, insert and store return without changing the collection.
    static bool read(E handle, Kind, Value& out) {
        if (handle == nullptr) {
            out = Value::null();
            return true;
        }
        auto obj = deref(handle);
        if (!obj) return false;
        out = Value::of_object(obj);
        return true;
    }
    // Object values get a new handle and the receiver owns it. Every other kind delivers nullptr,
    // and delivery always reports success.
    static bool deliver(const Value& v, R* out) {
        *out = v.kind == Value::Object ? new_handle(v.obj) : nullptr;
        return true;
    }
    // Null always fits. An object fits when its kind is the adapters' own FontSource, or when its
    // type is assignable to the model's font-source base type.
    static bool fits(const Value& v) {
        Kind kind;
        if (v.kind == Value::Null) return true;
        if (v.kind != Value::Object) return false;
        // the adapters' own test source, or a font source of the document model
        static const RtType* model_source = find_type("Vextra.Diagram.FontSourceBase");
        return (kind_of(*v.obj, kind) && kind == Kind::FontSource) ||
               (model_source != nullptr && is_assignable(v.obj->type, model_source));
    }
};

// Integers pass through unchanged both ways. fits admits Int32 values as well as Int64, so such a
// source still takes the set_items fast path.
struct Int64Codec {
    using E = int64_t;
    using R = int64_t;
    static bool read(E value, Kind, Value& out) {
        out = Value::of_int(value);
        return true;
    }
    static bool deliver(const Value& v, R* out) {
        *out = v.i;
        return true;
    }
    static bool fits(const Value& v) { return v.kind == Value::Int32 || v.kind == Value::Int64; }
};

// These predicates are the Accepts argument. Each matches exactly one Kind, so collection_of and
// handle_is refuse any handle wrapping a different collection kind.
bool is_string_array(Kind k) { return k == Kind::StringArray; }
bool is_font_array(Kind k) { return k == Kind::FontSourceArray; }
bool is_int64_array(Kind k) { return k == Kind::Int64Array; }
bool is_double_array(Kind k) { return k == Kind::DoubleArray; }
// This rejects every kind, so handle_is instantiated with it returns false for any handle.
bool no_kind(Kind) { return false; }

// One instantiation binds an element type's array, enumerable and enumerator classes. ArrayCls is
// both the registration key and the name passed to enter by every ListMembers member.
template <const char* ArrayCls, const char* EnumerableCls, const char* EnumeratorCls, typename Codec,
          bool (*Accepts)(Kind)>
struct Typed {
    using M = ListMembers<ArrayCls, Codec, Accepts>;
    // Binding order of the typed array class; `assignable` adds IsAssignableTo.
    static bool register_all(bool assignable) {
        using model::Layer;
        using model::register_member;
        // The typed array classes take the "SqSetItemNoChek" spelling and get no Add, Insert,
        // Remove or Pop, since none are listed here.
        const struct {
            const char* name;
            void* fn;
        } members[] = {
            {"SqLength", VEXTRA_STANDIN_GUARDED(M::sq_length)},
            {"SqContains", VEXTRA_STANDIN_GUARDED(M::sq_contains)},
            {"SqGetItem", VEXTRA_STANDIN_GUARDED(M::sq_getitem)},
            {"SqGetItemNoCheck", VEXTRA_STANDIN_GUARDED(M::sq_getitem_nocheck)},
            {"SqSetItem", VEXTRA_STANDIN_GUARDED(M::sq_setitem)},
            {"SqSetItemNoChek", VEXTRA_STANDIN_GUARDED(M::sq_setitem_nochek)},
            {"MpSetItems", VEXTRA_STANDIN_GUARDED(M::set_items)},
            {"Reverse", VEXTRA_STANDIN_GUARDED(M::reverse)},
            {"Sort", VEXTRA_STANDIN_GUARDED(M::sort)},
            {"IndexBy", VEXTRA_STANDIN_GUARDED(M::index_by)},
            {"CountOf", VEXTRA_STANDIN_GUARDED(M::count_of)},
        };
        for (const auto& m : members) register_member(ArrayCls, m.name, m.fn, Layer::handwritten);
        if (assignable)
            register_member(ArrayCls, "IsAssignableTo", VEXTRA_STANDIN_GUARDED((handle_is<ArrayCls, Accepts>)), Layer::handwritten);
        // The enumerable reuses the array's Accepts predicate. GetEnumerator therefore works on a
        // handle wrapping an array of this element kind, after get_enumerator first tries
        // document_snapshot.
        register_member(EnumerableCls, "GetEnumerator",
                        VEXTRA_STANDIN_GUARDED((get_enumerator<EnumerableCls, Accepts>)), Layer::handwritten);
        // Because MoveNext is built on the same codec, enumeration delivers elements in the same
        // form as SqGetItem.
        register_member(EnumeratorCls, "MoveNext", VEXTRA_STANDIN_GUARDED((move_next<EnumeratorCls, Codec>)),
                        Layer::handwritten);
        return true;
    }
};

// GN pastes string literals. For example, GN("Array", "CBE911FC") gives
// "Vextra.BindKit.Generic.SiApiArray_CBE911FC".
#define GN(kind, id) "Vextra.BindKit.Generic.SiApi" kind "_" id
// The three classes of one element type share a suffix and are registered under exactly these
// names.
constexpr char kStringArray[] = GN("Array", "CBE911FC");
constexpr char kStringEnumerable[] = GN("Enumerable", "CBE911FC");
constexpr char kStringEnumerator[] = GN("Enumerator", "CBE911FC");
constexpr char kFontArray[] = GN("Array", "487D88D9");
constexpr char kFontEnumerable[] = GN("Enumerable", "487D88D9");
constexpr char kFontEnumerator[] = GN("Enumerator", "487D88D9");
constexpr char kInt64Array[] = GN("Array", "E7C32114");
constexpr char kInt64Enumerable[] = GN("Enumerable", "E7C32114");
constexpr char kInt64Enumerator[] = GN("Enumerator", "E7C32114");

// This is evaluated during static initialisation in the order shown. && would skip the later calls
// after a false, but register_all always returns true, so all three run.
const bool registered =
    Typed<kStringArray, kStringEnumerable, kStringEnumerator, StringCodec, is_string_array>::register_all(true) &&
    Typed<kFontArray, kFontEnumerable, kFontEnumerator, FontSourceCodec, is_font_array>::register_all(true) &&
    // Int64 arrays only come back from managed code: nothing asks whether an object is one.
    Typed<kInt64Array, kInt64Enumerable, kInt64Enumerator, Int64Codec, is_int64_array>::register_all(false);

// The Double, PointF and Shape array classes appear only as arguments, so IsAssignableTo is the
// only member bound for them.
constexpr char kDoubleArray[] = GN("Array", "1BA766B5");
constexpr char kPointArray[] = GN("Array", "2A1D6ECF");
constexpr char kShapeArray[] = GN("Array", "242040B0");
// A handle passes when it wraps a collection of DoubleArray kind.
VEXTRA_STANDIN_MEMBER(kDoubleArray, "IsAssignableTo", (handle_is<kDoubleArray, is_double_array>));
// The stand-in makes no PointF or Shape arrays: no wrapped object is one.
VEXTRA_STANDIN_MEMBER(kPointArray, "IsAssignableTo", (handle_is<kPointArray, no_kind>));
// no_kind makes this return false for every handle, exactly as for the PointF array.
VEXTRA_STANDIN_MEMBER(kShapeArray, "IsAssignableTo", (handle_is<kShapeArray, no_kind>));

}  // namespace
}  // namespace standin::model::adapters
