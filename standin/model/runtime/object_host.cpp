// Vextra.BindKit.Interop.ObjectHost: reference identity until the object model gives objects
// their own string form, hash and equality.
#include <cstdint>

#include "standin/model/registry.h"

namespace standin::model {
namespace {

constexpr const char* kObjectHost = "Vextra.BindKit.Interop.ObjectHost";

// 0: no string, the module falls back to its own text.
int32_t to_string(void*, void** /* PyObject** */) { return 0; }
int32_t get_hash(void* handle) {
    const auto bits = reinterpret_cast<uintptr_t>(handle);
    return static_cast<int32_t>(bits ^ (bits >> 32));
}
bool is_equals(void* left, void* right) { return left == right; }
void dispose(void*) {}

VEXTRA_STANDIN_MEMBER(kObjectHost, "ToStringOfObj", to_string);
VEXTRA_STANDIN_MEMBER(kObjectHost, "ToStringOfStc", to_string);
VEXTRA_STANDIN_MEMBER(kObjectHost, "GetHashOfObj", get_hash);
VEXTRA_STANDIN_MEMBER(kObjectHost, "GetHashOfStc", get_hash);
VEXTRA_STANDIN_MEMBER(kObjectHost, "IsEqualsOfObj", is_equals);
VEXTRA_STANDIN_MEMBER(kObjectHost, "IsEqualsOfStc", is_equals);
VEXTRA_STANDIN_MEMBER(kObjectHost, "Dispose", dispose);

}  // namespace
}  // namespace standin::model
