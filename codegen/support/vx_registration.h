// Shape of the generated registration table: per module, its types and enumerations in
// registration order (byte order of the simple names). The module creators walk it.
#pragma once
#include <Python.h>

// Interface marks of a type; a type's set lists the adapter types in this bit order.
enum VxMark : unsigned {
    VX_MARK_ILIST = 1u,        // _IListWrapper
    VX_MARK_ICOLLECTION = 2u,  // _IColWrapper
    VX_MARK_ITERABLE = 4u,     // _IterableWrapper
    VX_MARK_IDISPOSABLE = 8u,  // _IDisposableWrapper
};

struct VxTypeRow {
    PyTypeObject* type;            // tp_name holds the dotted full name
    const char* name;              // attribute name, the simple name
    const char* registry_key;      // full managed type name, "Vextra.Diagram.Saving.SaveOptions"
    unsigned marks;                // VxMark bits; 0: the class host mark only
    int (*install_static_fields)(void);  // null for a type without static fields
};

struct VxEnumRow {
    const char* name;              // attribute name
    const char* dotted;            // "vextra.diagram.saving.PdfCompliance", for error texts
    PyObject* (*create)(void);     // wrpPy_eypi_<hash>_<Name>
};

struct VxModuleRows {
    const char* name;              // m_name, "vextra.diagram" or "vextra.diagram.<sub>"
    const char* attribute;         // attribute in the root module; null for the root itself
    const VxTypeRow* types;
    int type_count;
    const VxEnumRow* enums;
    int enum_count;
};

// Root first, then activexcontrols, autolayout, manipulation, printing, saving, vba.
extern const VxModuleRows vx_module_rows[];
extern const int vx_module_row_count;
