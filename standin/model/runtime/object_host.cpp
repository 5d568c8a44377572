// Vextra.BindKit.Interop.ObjectHost: string form, hash, equality and disposal of the model's
// objects. Objects compare by reference. Structs answer by value, as managed ones do, which also
// tells a struct slot that calls the object service: the value of a stand-in struct is its
// run-time type and its text; its text reads in braces and its hash comes from its type.
#include <cstdint>

#include "standin/model/registry.h"
#include "standin/model/runtime/objects.h"

namespace standin::model {
namespace {

constexpr const char* kObjectHost = "Vextra.BindKit.Interop.ObjectHost";

template <bool Struct>
int32_t to_string(void* handle, PyObject** out) {
    if (!enter(kObjectHost, "ToString")) return 0;
    auto obj = deref(handle);
    if (!obj || !obj->has_text) return 0;
    std::u16string text = obj->text.empty() ? to_u16(obj->type->full_name) : obj->text;
    *out = new_py_str(Struct ? u"{" + text + u"}" : text);
    return *out != nullptr ? 1 : 0;
}

template <bool Struct>
int32_t get_hash(void* handle) {
    if (!enter(kObjectHost, "GetHash")) return 0;
    auto obj = deref(handle);
    if (!obj) return 0;
    if (obj->has_hash) return obj->hash;
    const auto bits = Struct ? static_cast<uint64_t>(obj->type->key) : reinterpret_cast<uintptr_t>(obj.get());
    return static_cast<int32_t>(bits ^ (bits >> 32));
}

bool is_equals_stc(void* left, void* right) {
    if (!enter(kObjectHost, "IsEquals")) return false;
    auto a = deref(left);
    if (!a || right == nullptr) return false;
    auto b = deref(right);
    return b && a->type == b->type && a->has_text == b->has_text && a->text == b->text;
}

bool is_equals(void* left, void* right) {
    if (!enter(kObjectHost, "IsEquals")) return false;
    auto a = deref(left);
    if (!a) return false;
    if (right == nullptr) return false;
    auto b = deref(right);
    return b && a == b;
}

void dispose(void* handle) {
    if (!enter(kObjectHost, "Dispose")) return;
    if (auto obj = deref(handle)) obj->disposed = true;
}

VEXTRA_STANDIN_MEMBER(kObjectHost, "ToStringOfObj", to_string<false>);
VEXTRA_STANDIN_MEMBER(kObjectHost, "ToStringOfStc", to_string<true>);
VEXTRA_STANDIN_MEMBER(kObjectHost, "GetHashOfObj", get_hash<false>);
VEXTRA_STANDIN_MEMBER(kObjectHost, "GetHashOfStc", get_hash<true>);
VEXTRA_STANDIN_MEMBER(kObjectHost, "IsEqualsOfObj", is_equals);
VEXTRA_STANDIN_MEMBER(kObjectHost, "IsEqualsOfStc", is_equals_stc);
VEXTRA_STANDIN_MEMBER(kObjectHost, "Dispose", dispose);

}  // namespace
}  // namespace standin::model
