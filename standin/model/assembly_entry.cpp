// The one entry point through which the stand-in embedding library reaches this assembly.
#include "standin/embed/statuses.h"
#include "standin/model/registry.h"

extern "C" __attribute__((visibility("default"))) int32_t vextra_standin_resolve(
    const char* type, const char* member, void** out) noexcept {
    try {
        return standin::model::resolve(type, member, out);
    } catch (...) {
        return standin::kStatusFailed;   // a lookup that could not even be made
    }
}
