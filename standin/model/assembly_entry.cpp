// The one entry point through which the stand-in embedding library reaches this assembly.
#include "standin/model/registry.h"

extern "C" __attribute__((visibility("default"))) int32_t vextra_standin_resolve(
    const char* type, const char* member, void** out) {
    return standin::model::resolve(type, member, out);
}
