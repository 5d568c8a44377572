// The runtime sub-module `_bindkit`, holding `_interop` and `_generic`.
#include "runtime/adapters/adapters.h"

namespace {

// Size -1 and no methods: the module keeps no per-module state and serves only to hold the two
// child modules as attributes.
PyModuleDef bindkit_def = {PyModuleDef_HEAD_INIT, "vextra.diagram._bindkit", nullptr, -1, nullptr,
                           nullptr, nullptr, nullptr, nullptr};

}  // namespace

// Attaches _bindkit to `package` before building its children, so the returned reference is
// borrowed from the package. If a child fails, _bindkit stays attached but is only partly filled.
PyObject* wrpPye_mlit_FFFFFFFF_common_wrappers(PyObject* package) {
    PyObject* bindkit = PyModule_Create2(&bindkit_def, 1013);
    if (bindkit == nullptr) {
        PyShlErr_ModuleInitializationInternalError(-1003, bindkit_def.m_name);
        return nullptr;
    }
    // PyModule_AddObject takes over the reference only on success, which is why failure releases
    // it here.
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
        // The child builder has already set its ImportError, so nothing more is raised.
        if (sub == nullptr) return nullptr;
        if (PyModule_AddObject(bindkit, child.attr, sub) < 0) {
            PyShlErr_ModuleInitializationInternalError(-1002, bindkit_def.m_name, PyModule_GetName(sub));
            Py_DECREF(sub);
            return nullptr;
        }
    }
    return bindkit;
}
