// Entry point of vextra.diagram: the ordered start-up.
#include <Python.h>

#include <string>

#include "module/converter_capsules.h"
#include "module/startup.h"
#include "runtime/core/errors.h"
#include "runtime/core/identifiers.h"
#include "runtime/host_start/clr_host.h"
#include "runtime/protocol/imports.h"
#include "runtime/protocol/version.h"
#include "runtime/adapters/adapters.h"

namespace {

PyObject* fail(int code) {
    PyShlErr_ModulePyInitError(kDiagramModuleName, code);
    return nullptr;
}

PyObject* fail_releasing(PyObject* root, int code) {
    Py_DECREF(root);
    return fail(code);
}

// The module takes the reference only when the addition succeeds.
bool add_version(PyObject* root, const char* name, int32_t major, int32_t minor, int32_t patch, int32_t sub,
                 const char* text) {
    PyObject* version = PyShVersionAttr_Create(major, minor, patch, sub, text);
    if (version == nullptr) return false;
    if (PyModule_AddObject(root, name, version) < 0) {
        Py_DECREF(version);
        return false;
    }
    return true;
}

// A failed import may be retried in the same process; the host is started only once.
bool host_started = false;

}  // namespace

PyMODINIT_FUNC PyInit_diagram(void) {
    // Everything below uses the interned identifiers; without them nothing can run safely.
    if (!fn_intern_identifiers()) return fail(kStartupIdentifiers);

    if (wrpPyl_ciap_6D2970C9_diagram() < 0) return fail(kStartupRasterkit);

    // Only has to be importable at an accepted version; nothing of it is used.
    PyObject* objtrack = PyShImport_ImportRefModule(kDiagramModuleName, "vextra.objtrack", kSiblingReferenceVersion);
    if (objtrack == nullptr) return fail(kStartupObjtrack);
    Py_DECREF(objtrack);

    if (!host_started) {
        std::string module_word("diagram");
        std::string product("vextra");
        std::string runtime_version("3.1");
        if (initialize_clr_host(runtime_version, "WrpInterop.Vextra.Diagram", false, product, module_word) < 0)
            return fail(kStartupHost);
        host_started = true;
    }

    PyObject* root = wrpPy_mlit_6D2970C9_diagram();
    if (root == nullptr) return fail(kStartupRootModule);

    // Borrowed: the root module owns _bindkit once it is attached.
    if (wrpPye_mlit_FFFFFFFF_common_wrappers(root) == nullptr) return fail_releasing(root, kStartupBindkit);

    if (PyShModule_AddType(root, &PyShVersionAttr_Type, "_ModuleVersionType") < 0)
        return fail_releasing(root, kStartupVersionType);
    if (!add_version(root, "VERSION", 23, 5, 0, 0, "23.5.0.0")) return fail_releasing(root, kStartupVersionAttr);
    if (!add_version(root, "_BACKWARD_COMPATIBILITY_THRESHOLD", 22, 6, 0, 0, "22.6.0.0"))
        return fail_releasing(root, kStartupThreshold);
    return root;
}
