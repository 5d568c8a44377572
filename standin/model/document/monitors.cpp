// The interrupt monitor and the library's build information.
#include "standin/classes.h"

namespace standin::model {
namespace {

// The same slot that load_allowed reads from the monitor referenced by the options'
// InterruptMonitor.
constexpr const char* kRequested = "IsInterruptionRequested";
const Cls& kMonitor = c_7010E566;   // InterruptMonitor; AbstractInterruptMonitor reads the same flag

void* monitor_ctor() {
    static const Acc a = {&kMonitor, "ctor_000_InterruptMonitor", nullptr, false};
    return construct(a);
}

void monitor_interrupt(void* self) {
    // The Acc's third field names the slot that set_num writes; nothing in this file clears it
    // back to 0.
    static const Acc a = {&kMonitor, "call_000_Interrupt", kRequested, false};
    set_num<uint8_t>(a, self, 1);
}

uint8_t monitor_requested(void* self) {
    static const Acc a = {&kMonitor, "get_IsInterruptionRequested", kRequested, false};
    return get_num<uint8_t>(a, self);
}

VEXTRA_STANDIN_MEMBER(kMonitor.binding_class, "ctor_000_InterruptMonitor", monitor_ctor);
VEXTRA_STANDIN_MEMBER(kMonitor.binding_class, "call_000_Interrupt", monitor_interrupt);
VEXTRA_STANDIN_MEMBER(kMonitor.binding_class, "get_IsInterruptionRequested", monitor_requested);

// BuildVersionInfo: read from the managed side at every access.
PyObject* version_text(const char* member, const char16_t* text) {
    // Not static, because the member name differs per caller; each access enters afresh, and a
    // failed enter yields null instead of a string.
    const Acc a = {&c_51B1FC73, member, nullptr, true};
    return enter(a) ? new_py_str(text) : nullptr;
}
PyObject* assembly_version() { return version_text("getsa_AssemblyVersion", u"24.6.0.0"); }
PyObject* file_version() { return version_text("getsa_FileVersion", u"24.6.0.1"); }
PyObject* product() { return version_text("getsa_Product", u"Vextra Diagram (stand-in)"); }

VEXTRA_STANDIN_MEMBER(c_51B1FC73.binding_class, "getsa_AssemblyVersion", assembly_version);
VEXTRA_STANDIN_MEMBER(c_51B1FC73.binding_class, "getsa_FileVersion", file_version);
VEXTRA_STANDIN_MEMBER(c_51B1FC73.binding_class, "getsa_Product", product);

}  // namespace
}  // namespace standin::model
