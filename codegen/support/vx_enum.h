// Enumeration creators: an IntEnum subclass built once, at import, from the values that the
// managed getters of its host proxy return.
#pragma once
#include <Python.h>

#include <new>

#include "vx_host_proxy.h"

struct VxEnumSpec {
    const char* name;            // class name, "PdfCompliance"
    const char* qualname;        // path below vextra.diagram, "saving.PdfCompliance"
    const char* dotted;          // "vextra.diagram.saving.PdfCompliance", for error texts
    const char* const* members;  // Python names in binding order
    int count;
};

// The enumeration's proxy, bound on first use. Running out of memory while the binding text
// is built must not unwind into the interpreter: MemoryError and null (the next call binds
// again).
template <class P>
const P* vx_enum_proxy() {
    try {
        return P::get_instance();
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
        return nullptr;
    }
}

// The new class, or null with an error set: the binding failure as ImportError over TypeError,
// or the error a getter left pending.
PyObject* vx_make_enum(const VxHostProxyBase& proxy, void* const* getters, const VxEnumSpec& spec);
