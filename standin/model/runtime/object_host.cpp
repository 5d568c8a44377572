// Vextra.BindKit.Interop.ObjectHost: string form, hash, equality and disposal of the model's
// objects. Equality is reference equality of the objects behind two handles.
#include <cstdint>

#include "standin/model/registry.h"
#include "standin/model/runtime/objects.h"

namespace standin::model {
namespace {

constexpr const char* kObjectHost = "Vextra.BindKit.Interop.ObjectHost";

int32_t to_string(void* handle, PyObject** out) {
    if (!enter(kObjectHost, "ToString")) return 0;
    auto obj = deref(handle);
    if (!obj || !obj->has_text) return 0;
    *out = new_py_str(obj->text.empty() ? to_u16(obj->type->full_name) : obj->text);
    return *out != nullptr ? 1 : 0;
}

int32_t get_hash(void* handle) {
    if (!enter(kObjectHost, "GetHash")) return 0;
    auto obj = deref(handle);
    if (!obj) return 0;
    if (obj->has_hash) return obj->hash;
    const auto bits = reinterpret_cast<uintptr_t>(obj.get());
    return static_cast<int32_t>(bits ^ (bits >> 32));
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

VEXTRA_STANDIN_MEMBER(kObjectHost, "ToStringOfObj", to_string);
VEXTRA_STANDIN_MEMBER(kObjectHost, "ToStringOfStc", to_string);
VEXTRA_STANDIN_MEMBER(kObjectHost, "GetHashOfObj", get_hash);
VEXTRA_STANDIN_MEMBER(kObjectHost, "GetHashOfStc", get_hash);
VEXTRA_STANDIN_MEMBER(kObjectHost, "IsEqualsOfObj", is_equals);
VEXTRA_STANDIN_MEMBER(kObjectHost, "IsEqualsOfStc", is_equals);
VEXTRA_STANDIN_MEMBER(kObjectHost, "Dispose", dispose);

}  // namespace
}  // namespace standin::model
