// The managed side of the stand-in: a registry of (managed class full name, member name) to
// native function pointer, filled by static registrars when the assembly library loads.
//
// Two layers: a generated default per binding, and hand-written behaviour registered over it.
// A hand-written entry wins whatever the order in which the registrars run.
#pragma once

#include <cstdint>

#include "standin/model/guard.h"

namespace standin::model {

enum class Layer { generated_default = 0, handwritten = 1 };

// Registers `fn` for the member; two registrations of one member in the same layer are a
// mistake of the stand-in and stop the process with a message.
void register_member(const char* type, const char* member, void* fn, Layer layer);

// 0 and *out = the function; kStatusClassNotFound when no member of the class is registered;
// kStatusMemberNotFound when the class has other members only.
int32_t resolve(const char* type, const char* member, void** out);

struct Registrar {
    Registrar(const char* type, const char* member, void* fn, Layer layer) {
        register_member(type, member, fn, layer);
    }
};

}  // namespace standin::model

#define VEXTRA_STANDIN_CONCAT_(a, b) a##b
#define VEXTRA_STANDIN_CONCAT(a, b) VEXTRA_STANDIN_CONCAT_(a, b)
#define VEXTRA_STANDIN_REGISTER_(type, member, fn, layer)                                      \
    static const ::standin::model::Registrar VEXTRA_STANDIN_CONCAT(standin_registrar_,         \
                                                                   __COUNTER__)(               \
        type, member, VEXTRA_STANDIN_GUARDED(fn), ::standin::model::Layer::layer)

// The default stand-in function of a binding (what the generator emits).
#define VEXTRA_STANDIN_DEFAULT(type, member, fn) \
    VEXTRA_STANDIN_REGISTER_(type, member, fn, generated_default)
// Hand-written behaviour of a binding, replacing its default. Both register the guarded form.
#define VEXTRA_STANDIN_MEMBER(type, member, fn) \
    VEXTRA_STANDIN_REGISTER_(type, member, fn, handwritten)
