// vextra.diagram._bindkit._generic: the element-typed arrays and enumerators of the runtime.
// Its types are marked and published but stay out of the type registry.
#include "module/module_tree.h"
#include "module/startup.h"

#include "runtime/adapters/adapters.h"

#ifdef VEXTRA_HAVE_GENERIC_TYPES
extern PyTypeObject wrpPygn_tyds_ArrayWrapper_CBE911FC;
extern PyTypeObject wrpPygn_tyds_ArrayWrapper_487D88D9;
extern PyTypeObject wrpPygn_tyds_ArrayWrapper_E7C32114;
extern PyTypeObject wrpPygn_tyds_IterWrapper_CBE911FC;
extern PyTypeObject wrpPygn_tyds_IterWrapper_487D88D9;
extern PyTypeObject wrpPygn_tyds_IterWrapper_E7C32114;
#endif

static PyMethodDef wrpPygn_mlmd_FFFFFF_generic_wrappers[] = {{nullptr, nullptr, 0, nullptr}};
static PyModuleDef wrpPygn_mlds_FFFFFF_generic_wrappers = {
    PyModuleDef_HEAD_INIT, "vextra.diagram._bindkit._generic", nullptr, -1, wrpPygn_mlmd_FFFFFF_generic_wrappers,
    nullptr, nullptr, nullptr, nullptr};

namespace {

#ifdef VEXTRA_HAVE_GENERIC_TYPES
constexpr uint32_t kArrayMarks = VEXTRA_IFC_LIST | VEXTRA_IFC_COL | VEXTRA_IFC_ITERABLE;
constexpr uint32_t kIterMarks = VEXTRA_IFC_DISPOSABLE | VEXTRA_IFC_ITER;

// Arrays first, then enumerators, each in element-id order: not byte order of the names.
const VextraTypeRow kGenericTypes[] = {
    {&wrpPygn_tyds_ArrayWrapper_CBE911FC, "_ArrayWrapper_CBE911FC", kArrayMarks, nullptr},
    {&wrpPygn_tyds_ArrayWrapper_487D88D9, "_ArrayWrapper_487D88D9", kArrayMarks, nullptr},
    {&wrpPygn_tyds_ArrayWrapper_E7C32114, "_ArrayWrapper_E7C32114", kArrayMarks, nullptr},
    {&wrpPygn_tyds_IterWrapper_CBE911FC, "_IterWrapper_CBE911FC", kIterMarks, nullptr},
    {&wrpPygn_tyds_IterWrapper_487D88D9, "_IterWrapper_487D88D9", kIterMarks, nullptr},
    {&wrpPygn_tyds_IterWrapper_E7C32114, "_IterWrapper_E7C32114", kIterMarks, nullptr},
};

const VextraModuleContent kGenericContent = {kGenericTypes, sizeof kGenericTypes / sizeof kGenericTypes[0], nullptr, 0};
#else
// Until the element types are part of the build, _generic is created empty.
const VextraModuleContent kGenericContent = {nullptr, 0, nullptr, 0};
#endif

}  // namespace

PyObject* wrpPygn_mlit_FFFFFFFF_generic_wrappers() {
    return vextra_build_module(
        VextraModuleSpec{&wrpPygn_mlds_FFFFFF_generic_wrappers, nullptr, nullptr, 0, &kGenericContent, nullptr});
}
