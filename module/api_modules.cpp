// The root module vextra.diagram and its six API submodules.
#include <cstring>

#include "module/module_tree.h"
#include "module/startup.h"
#include "runtime/core/errors.h"
#include "runtime/protocol/descriptors.h"
#include "runtime/protocol/imports.h"

// No module has functions of its own.
#define VEXTRA_MODULE_DEF(hash, module, dotted)                                                   \
    static PyMethodDef wrpPy_mlmd_##hash##_##module[] = {{nullptr, nullptr, 0, nullptr}};      \
    static PyModuleDef wrpPy_mlds_##hash##_##module = {                                        \
        PyModuleDef_HEAD_INIT, dotted, nullptr, -1, wrpPy_mlmd_##hash##_##module, nullptr, nullptr, nullptr, nullptr};

// Each line yields the empty method table and module definition of one module. The dotted name
// becomes m_name, which module_rows matches against the generated rows. m_size -1 marks a module
// without per-interpreter state.
VEXTRA_MODULE_DEF(6D2970C9, diagram, "vextra.diagram")
VEXTRA_MODULE_DEF(13CFF4AC, activexcontrols, "vextra.diagram.activexcontrols")
VEXTRA_MODULE_DEF(2E8899C5, autolayout, "vextra.diagram.autolayout")
VEXTRA_MODULE_DEF(FC680436, manipulation, "vextra.diagram.manipulation")
VEXTRA_MODULE_DEF(2AD31254, printing, "vextra.diagram.printing")
VEXTRA_MODULE_DEF(E7A2C1D5, saving, "vextra.diagram.saving")
VEXTRA_MODULE_DEF(9EAAF3D8, vba, "vextra.diagram.vba")
#undef VEXTRA_MODULE_DEF

namespace {

// The root, printing and vba modules pass these lists as ready_first; the other four modules pass
// none.
const unsigned kRootReadyFirst[] = {VX_MARK_ITERABLE, VX_MARK_IDISPOSABLE};
const unsigned kPrintingReadyFirst[] = {VX_MARK_IDISPOSABLE};
const unsigned kVbaReadyFirst[] = {VX_MARK_ILIST, VX_MARK_ICOLLECTION, VX_MARK_ITERABLE};

// Pairs each submodule's builder with the attribute name it gets on the root.
struct Submodule {
    PyObject* (*create)();
    const char* attribute;
};

// The attributes are added in this order.
const Submodule kSubmodules[] = {
    {wrpPy_mlit_13CFF4AC_activexcontrols, "activexcontrols"},
    {wrpPy_mlit_2E8899C5_autolayout, "autolayout"},
    {wrpPy_mlit_FC680436_manipulation, "manipulation"},
    {wrpPy_mlit_2AD31254_printing, "printing"},
    {wrpPy_mlit_E7A2C1D5_saving, "saving"},
    {wrpPy_mlit_9EAAF3D8_vba, "vba"},
};

// The submodules are attributes only; they never enter sys.modules.
int populate_root(PyObject* root) {
    // Both descriptor types go onto the root under underscore names before any submodule is built;
    // a failure returns -1 first.
    if (PyShModule_AddType(root, &PyShFieldDescr_Type, "_FieldDescrType") < 0) return -1;
    if (PyShModule_AddType(root, &PyShMixMethodDescr_Type, "_MixMethodDescrType") < 0) return -1;
    for (const Submodule& sub : kSubmodules) {
        // A submodule that fails to build stops the loop, and the submodules added before it stay
        // on the root.
        PyObject* module = sub.create();
        if (module == nullptr) return -1;
        // PyModule_AddObject takes the reference only on success, so on failure the names are read
        // for the error text first and the module is released after.
        if (PyModule_AddObject(root, sub.attribute, module) < 0) {
            PyShlErr_ModuleInitializationInternalError(kStartupAddChildModule, PyModule_GetName(root),
                                                       PyModule_GetName(module));
            Py_DECREF(module);
            return -1;
        }
    }
    return 0;
}

// The generated rows of the module named m_name, or null when the table has none.
const VxModuleRows* module_rows(const char* m_name) {
    // Linear search for an exact name match over vx_module_row_count entries.
    for (int i = 0; i < vx_module_row_count; ++i)
        if (std::strcmp(vx_module_rows[i].name, m_name) == 0) return &vx_module_rows[i];
    return nullptr;
}

// N comes from the ready_first array itself, so the count passed on always matches the list.
template <size_t N>
PyObject* build(PyModuleDef* def, const unsigned (&ready_first)[N], int (*populate)(PyObject*) = nullptr) {
    return vextra_build_module(VextraModuleSpec{def, ready_first, N, module_rows(def->m_name), populate});
}

// Used by modules with no ready_first list and no populate step.
PyObject* build(PyModuleDef* def) {
    return vextra_build_module(VextraModuleSpec{def, nullptr, 0, module_rows(def->m_name), nullptr});
}

}  // namespace

// Only the root gets populate_root, which builds and attaches the six submodules; every other
// entry point builds a bare module.
PyObject* wrpPy_mlit_6D2970C9_diagram() { return build(&wrpPy_mlds_6D2970C9_diagram, kRootReadyFirst, populate_root); }
PyObject* wrpPy_mlit_13CFF4AC_activexcontrols() { return build(&wrpPy_mlds_13CFF4AC_activexcontrols); }
PyObject* wrpPy_mlit_2E8899C5_autolayout() { return build(&wrpPy_mlds_2E8899C5_autolayout); }
PyObject* wrpPy_mlit_FC680436_manipulation() { return build(&wrpPy_mlds_FC680436_manipulation); }
PyObject* wrpPy_mlit_2AD31254_printing() { return build(&wrpPy_mlds_2AD31254_printing, kPrintingReadyFirst); }
PyObject* wrpPy_mlit_E7A2C1D5_saving() { return build(&wrpPy_mlds_E7A2C1D5_saving); }
PyObject* wrpPy_mlit_9EAAF3D8_vba() { return build(&wrpPy_mlds_9EAAF3D8_vba, kVbaReadyFirst); }
