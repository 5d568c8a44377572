// The module template shared by the root module, its six API submodules and _generic.
#pragma once
#include <Python.h>
#include <cstddef>

#include "module/registration.h"

struct VextraModuleSpec {
    PyModuleDef* def;
    // "Vextra.Diagram[.<Sub>]": registry key prefix of the module's types; null for a module
    // whose types stay out of the registry.
    const char16_t* managed_namespace;
    // Interface adapter types readied before the module's own types, in this order.
    const VextraInterface* ready_first;
    size_t ready_first_count;
    const VextraModuleContent* content;
    // Runs right after the module object exists (the root adds its descriptor types and
    // submodules here); 0, or -1 with ImportError set.
    int (*populate)(PyObject* module);
};

// Creates the module, readies its types, creates its enumerations, then registers, marks and
// adds each type. A new reference, or null with ImportError set; nothing done before a
// failure is undone except that the module is released.
PyObject* vextra_build_module(const VextraModuleSpec& spec);

// The interface adapter type of one bit, or null when this build has none.
PyTypeObject* vextra_interface_type(VextraInterface ifc);
