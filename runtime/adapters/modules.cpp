// The runtime sub-modules `_bindkit` and `_interop`.
#include "runtime/adapters/adapters.h"
#include "runtime/callbacks/buffer_view.h"

namespace {

PyModuleDef interop_def = {PyModuleDef_HEAD_INIT, "vextra.diagram._bindkit._interop", nullptr, -1, nullptr,
                           nullptr, nullptr, nullptr, nullptr};

PyModuleDef bindkit_def = {PyModuleDef_HEAD_INIT, "vextra.diagram._bindkit", nullptr, -1, nullptr,
                           nullptr, nullptr, nullptr, nullptr};

struct InteropEntry {
    const char* name;
    PyTypeObject* type;
    std::initializer_list<PyTypeObject*> interfaces;
    bool host_mark;
};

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

PyObject* wrpPye_mlit_FFFFFFFF_common_wrappers(PyObject* package) {
    PyObject* bindkit = PyModule_Create2(&bindkit_def, 1013);
    if (bindkit == nullptr) {
        PyShlErr_ModuleInitializationInternalError(-1003, bindkit_def.m_name);
        return nullptr;
    }
    if (PyModule_AddObject(package, "_bindkit", bindkit) < 0) {
        PyShlErr_ModuleInitializationInternalError(-1002, PyModule_GetName(package), bindkit_def.m_name);
        Py_DECREF(bindkit);
        return nullptr;
    }
    struct Child {
        const char* attr;
        PyObject* (*build)();
    };
    const Child children[] = {{"_interop", wrpPye_mlit_FFFFFFFF_interop_wrappers},
                              {"_generic", wrpPygn_mlit_FFFFFFFF_generic_wrappers}};
    for (const Child& child : children) {
        PyObject* sub = child.build();
        if (sub == nullptr) return nullptr;
        if (PyModule_AddObject(bindkit, child.attr, sub) < 0) {
            PyShlErr_ModuleInitializationInternalError(-1002, bindkit_def.m_name, PyModule_GetName(sub));
            Py_DECREF(sub);
            return nullptr;
        }
    }
    return bindkit;
}
