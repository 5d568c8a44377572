// The root module vextra.diagram and its six API submodules.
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

VEXTRA_MODULE_DEF(6D2970C9, diagram, "vextra.diagram")
VEXTRA_MODULE_DEF(13CFF4AC, activexcontrols, "vextra.diagram.activexcontrols")
VEXTRA_MODULE_DEF(2E8899C5, autolayout, "vextra.diagram.autolayout")
VEXTRA_MODULE_DEF(FC680436, manipulation, "vextra.diagram.manipulation")
VEXTRA_MODULE_DEF(2AD31254, printing, "vextra.diagram.printing")
VEXTRA_MODULE_DEF(E7A2C1D5, saving, "vextra.diagram.saving")
VEXTRA_MODULE_DEF(9EAAF3D8, vba, "vextra.diagram.vba")
#undef VEXTRA_MODULE_DEF

namespace {

const VextraInterface kRootReadyFirst[] = {VEXTRA_IFC_ITERABLE, VEXTRA_IFC_DISPOSABLE};
const VextraInterface kPrintingReadyFirst[] = {VEXTRA_IFC_DISPOSABLE};
const VextraInterface kVbaReadyFirst[] = {VEXTRA_IFC_LIST, VEXTRA_IFC_COL, VEXTRA_IFC_ITERABLE};

struct Submodule {
    PyObject* (*create)();
    const char* attribute;
};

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
    if (PyShModule_AddType(root, &PyShFieldDescr_Type, "_FieldDescrType") < 0) return -1;
    if (PyShModule_AddType(root, &PyShMixMethodDescr_Type, "_MixMethodDescrType") < 0) return -1;
    for (const Submodule& sub : kSubmodules) {
        PyObject* module = sub.create();
        if (module == nullptr) return -1;
        if (PyModule_AddObject(root, sub.attribute, module) < 0) {
            PyShlErr_ModuleInitializationInternalError(kStartupAddChildModule, PyModule_GetName(root),
                                                       PyModule_GetName(module));
            Py_DECREF(module);
            return -1;
        }
    }
    return 0;
}

template <size_t N>
VextraModuleSpec spec(PyModuleDef* def, const char16_t* ns, const VextraInterface (&ready_first)[N],
                      const VextraModuleContent& content, int (*populate)(PyObject*) = nullptr) {
    return VextraModuleSpec{def, ns, ready_first, N, &content, populate};
}

VextraModuleSpec spec(PyModuleDef* def, const char16_t* ns, const VextraModuleContent& content) {
    return VextraModuleSpec{def, ns, nullptr, 0, &content, nullptr};
}

}  // namespace

PyObject* wrpPy_mlit_6D2970C9_diagram() {
    return vextra_build_module(spec(&wrpPy_mlds_6D2970C9_diagram, u"Vextra.Diagram", kRootReadyFirst,
                                    wrpPy_mlct_6D2970C9_diagram, populate_root));
}

PyObject* wrpPy_mlit_13CFF4AC_activexcontrols() {
    return vextra_build_module(spec(&wrpPy_mlds_13CFF4AC_activexcontrols, u"Vextra.Diagram.ActiveXControls",
                                    wrpPy_mlct_13CFF4AC_activexcontrols));
}

PyObject* wrpPy_mlit_2E8899C5_autolayout() {
    return vextra_build_module(
        spec(&wrpPy_mlds_2E8899C5_autolayout, u"Vextra.Diagram.AutoLayout", wrpPy_mlct_2E8899C5_autolayout));
}

PyObject* wrpPy_mlit_FC680436_manipulation() {
    return vextra_build_module(spec(&wrpPy_mlds_FC680436_manipulation, u"Vextra.Diagram.Manipulation",
                                    wrpPy_mlct_FC680436_manipulation));
}

PyObject* wrpPy_mlit_2AD31254_printing() {
    return vextra_build_module(spec(&wrpPy_mlds_2AD31254_printing, u"Vextra.Diagram.Printing",
                                    kPrintingReadyFirst, wrpPy_mlct_2AD31254_printing));
}

PyObject* wrpPy_mlit_E7A2C1D5_saving() {
    return vextra_build_module(
        spec(&wrpPy_mlds_E7A2C1D5_saving, u"Vextra.Diagram.Saving", wrpPy_mlct_E7A2C1D5_saving));
}

PyObject* wrpPy_mlit_9EAAF3D8_vba() {
    return vextra_build_module(
        spec(&wrpPy_mlds_9EAAF3D8_vba, u"Vextra.Diagram.Vba", kVbaReadyFirst, wrpPy_mlct_9EAAF3D8_vba));
}
