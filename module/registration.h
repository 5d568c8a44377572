// Rows that describe what a module publishes. The generator emits one VextraModuleContent per
// module; the module creators of this folder ready, mark, register and add what the rows name.
#pragma once
#include <Python.h>
#include <cstddef>
#include <cstdint>

// Interface adapter types of _bindkit._interop that a type may be marked with. A row carries a
// set of them; the same set goes under _additional_interfaces and _implicit_interfaces.
enum VextraInterface : uint32_t {
    VEXTRA_IFC_ITERABLE = 1u << 0,    // _IterableWrapper
    VEXTRA_IFC_DISPOSABLE = 1u << 1,  // _IDisposableWrapper
    VEXTRA_IFC_COL = 1u << 2,         // _IColWrapper
    VEXTRA_IFC_LIST = 1u << 3,        // _IListWrapper
    VEXTRA_IFC_ITER = 1u << 4,        // _IterWrapper
};

struct VextraTypeRow {
    PyTypeObject* type;        // static type object; tp_name is the dotted full name
    const char* name;          // attribute name: the simple name, last part of tp_name
    uint32_t interfaces;       // VextraInterface bits, 0 for no interface marks
    int (*install_fields)();   // static-field installer, or null; 0 or -1 with -1020 raised
};

struct VextraEnumRow {
    PyObject* (*create)();     // new IntEnum subclass, or null with an error pending
    const char* name;          // attribute name
    const char* dotted_name;   // "vextra.diagram.<sub>.<Name>", for error texts only
};

// Rows in ascending byte order of their names (upper case before lower case).
struct VextraModuleContent {
    const VextraTypeRow* types;
    size_t type_count;
    const VextraEnumRow* enums;
    size_t enum_count;
};

// One content per API module.
extern const VextraModuleContent wrpPy_mlct_6D2970C9_diagram;
extern const VextraModuleContent wrpPy_mlct_13CFF4AC_activexcontrols;
extern const VextraModuleContent wrpPy_mlct_2E8899C5_autolayout;
extern const VextraModuleContent wrpPy_mlct_FC680436_manipulation;
extern const VextraModuleContent wrpPy_mlct_2AD31254_printing;
extern const VextraModuleContent wrpPy_mlct_E7A2C1D5_saving;
extern const VextraModuleContent wrpPy_mlct_9EAAF3D8_vba;
