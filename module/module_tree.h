// The module template shared by the root module, its six API submodules and _generic.
#pragma once
#include <Python.h>
#include <cstddef>

#include "codegen/support/vx_registration.h"

// _IterWrapper, which only the element-typed enumerators of _generic are marked with.
constexpr unsigned kVextraMarkIter = 16u;

struct VextraModuleSpec {
    PyModuleDef* def;
    // Interface adapter types (VxMark bits) readied before the module's own types, in this order.
    const unsigned* ready_first;
    size_t ready_first_count;
    // Types and enumerations; a type row without a registry key stays out of the type registry.
    const VxModuleRows* rows;
    // Runs right after the module object exists (the root adds its descriptor types and
    // submodules here); 0, or -1 with ImportError set.
    int (*populate)(PyObject* module);
};

// Creates the module, readies its types, creates its enumerations, then registers, marks and
// adds each type. A new reference, or null with ImportError set; nothing done before a
// failure is undone except that the module is released.
PyObject* vextra_build_module(const VextraModuleSpec& spec);

// The interface adapter type of one mark bit, or null for a bit that names none.
PyTypeObject* vextra_interface_type(unsigned mark);
