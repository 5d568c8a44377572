// The runtime sub-module `_interop`.
#include "runtime/adapters/adapters.h"
#include "runtime/callbacks/buffer_view.h"
#include "runtime/host_start/generic_callbacks.h"

namespace {

// Module definition with no methods and an m_size of -1, so the module keeps no per-module state;
// its contents are the type objects added by wrpPye_mlit_FFFFFFFF_interop_wrappers.
PyModuleDef interop_def = {PyModuleDef_HEAD_INIT, "vextra.diagram._bindkit._interop", nullptr, -1, nullptr,
                           nullptr, nullptr, nullptr, nullptr};

// One row of the publishing table: the attribute name, the type object, the interface types handed
// to both markattr setters, and whether the host mark is set on the type.
struct InteropEntry {
    const char* name;
    PyTypeObject* type;
    std::initializer_list<PyTypeObject*> interfaces;
    bool host_mark;
};

// Copies the interface list into a fixed three-slot array and forwards the count and the pointers
// to the variadic setter, so {iterable, icol} becomes setter(type, 2, iterable, icol). Callers
// skip it for an empty list.
bool set_interfaces(PyTypeObject* type, const std::initializer_list<PyTypeObject*>& ifcs,
                    bool (*setter)(PyTypeObject*, int, ...)) {
    PyTypeObject* t[3] = {nullptr, nullptr, nullptr};
    int n = 0;
    for (PyTypeObject* ifc : ifcs) t[n++] = ifc;
    switch (n) {
        case 1: return setter(type, 1, t[0]);
        case 2: return setter(type, 2, t[0], t[1]);
        default: return setter(type, 3, t[0], t[1], t[2]);
    }
}

}  // namespace

PyObject* wrpPye_mlit_FFFFFFFF_interop_wrappers() {
    PyObject* module = PyModule_Create2(&interop_def, 1013);
    if (module == nullptr) {
        PyShlErr_ModuleInitializationInternalError(-1003, interop_def.m_name);
        return nullptr;
    }
    PyTypeObject* iterable = &wrpPye_tyds_IterableWrapper;
    PyTypeObject* icol = &wrpPye_tyds_IColWrapper;
    PyTypeObject* ilist = &wrpPye_tyds_IListWrapper;
    // Every interface named in a row is the type of an earlier row, so it has already been through
    // PyType_Ready when the setters receive it.
    const InteropEntry entries[] = {
        {"_IDisposableWrapper", &wrpPye_tyds_IDisposableWrapper, {}, true},
        {"_IterWrapper", &wrpPye_tyds_IterWrapper, {}, true},
        {"_IterableWrapper", iterable, {}, true},
        {"_IColWrapper", icol, {iterable}, true},
        {"_IListWrapper", ilist, {iterable, icol}, true},
        {"_RoColBaseWrapper", &wrpPye_tyds_RoColBaseWrapper, {iterable, icol}, true},
        {"_ColBaseWrapper", &wrpPye_tyds_ColBaseWrapper, {iterable, icol, ilist}, true},
        {"_ArrayWrapper", &wrpPye_tyds_ArrayWrapper, {iterable, icol, ilist}, true},
        {"_ArrListWrapper", &wrpPye_tyds_ArrListWrapper, {iterable, icol, ilist}, true},
        {"_ShlBufferView", &PyShlBufferView_Type, {}, false},
        {"_StreamWrapper", &wrpPye_tyds_StreamWrapper, {&wrpPye_tyds_IDisposableWrapper}, true},
    };
    for (const InteropEntry& e : entries) {
        int code = 0;
        // The else-if chain stops at the first failing step, and the error code says which step it
        // was: readying, additional interfaces, implicit interfaces, then the host mark.
        if (PyType_Ready(e.type) < 0) code = -1015;
        else if (e.interfaces.size() && !set_interfaces(e.type, e.interfaces, fn_set_additional_ifcs_markattr))
            code = -1017;
        else if (e.interfaces.size() && !set_interfaces(e.type, e.interfaces, fn_set_implicit_ifcs_markattr))
            code = -1018;
        else if (e.host_mark && !fn_set_obj_type_host_markattr(e.type))
            code = -1016;
        if (code != 0) {
            PyShlErr_TypeInitializationInternalError(code, e.type->tp_name);
            Py_DECREF(module);
            return nullptr;
        }
        // PyModule_AddObject takes the reference only on success, hence the increment here and its
        // undoing on the failure path.
        Py_INCREF(e.type);
        if (PyModule_AddObject(module, e.name, reinterpret_cast<PyObject*>(e.type)) < 0) {
            Py_DECREF(e.type);
            PyShlErr_TypeInitializationInternalError(-1014, interop_def.m_name, e.type->tp_name);
            Py_DECREF(module);
            return nullptr;
        }
    }
    return module;
}


namespace {
// Managed code wraps its lists, array lists and arrays through list-table entries 8 to 10.
const bool writers_registered = (vextra_set_olist_writer_callbacks(reinterpret_cast<void*>(&fn_clbk_olist_write_clr_ilist),
                                                                   reinterpret_cast<void*>(&fn_clbk_olist_write_clr_arrlist),
                                                                   reinterpret_cast<void*>(&fn_clbk_olist_write_clr_array)),
                                 true);
}  // namespace
