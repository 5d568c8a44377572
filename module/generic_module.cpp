// vextra.diagram._bindkit._generic: the element-typed arrays and enumerators of the runtime.
#include "module/module_tree.h"
#include "module/startup.h"

#include "runtime/generic/generic.h"

static PyMethodDef wrpPygn_mlmd_FFFFFF_generic_wrappers[] = {{nullptr, nullptr, 0, nullptr}};
static PyModuleDef wrpPygn_mlds_FFFFFF_generic_wrappers = {
    PyModuleDef_HEAD_INIT, "vextra.diagram._bindkit._generic", nullptr, -1, wrpPygn_mlmd_FFFFFF_generic_wrappers,
    nullptr, nullptr, nullptr, nullptr};

namespace {

constexpr unsigned kArrayMarks = VX_MARK_ILIST | VX_MARK_ICOLLECTION | VX_MARK_ITERABLE;
constexpr unsigned kIterMarks = VX_MARK_IDISPOSABLE | kVextraMarkIter;

// Arrays first, then enumerators, each in element-id order: not byte order of the names.
// No registry keys: these types stay out of the type registry.
const VxTypeRow kGenericTypes[] = {
    {&wrpPygn_tyds_ArrayWrapper_CBE911FC, "_ArrayWrapper_CBE911FC", nullptr, kArrayMarks, nullptr},
    {&wrpPygn_tyds_ArrayWrapper_487D88D9, "_ArrayWrapper_487D88D9", nullptr, kArrayMarks, nullptr},
    {&wrpPygn_tyds_ArrayWrapper_E7C32114, "_ArrayWrapper_E7C32114", nullptr, kArrayMarks, nullptr},
    {&wrpPygn_tyds_IterWrapper_CBE911FC, "_IterWrapper_CBE911FC", nullptr, kIterMarks, nullptr},
    {&wrpPygn_tyds_IterWrapper_487D88D9, "_IterWrapper_487D88D9", nullptr, kIterMarks, nullptr},
    {&wrpPygn_tyds_IterWrapper_E7C32114, "_IterWrapper_E7C32114", nullptr, kIterMarks, nullptr},
};

const VxModuleRows kGenericRows = {"vextra.diagram._bindkit._generic", "_generic", kGenericTypes,
                                   sizeof kGenericTypes / sizeof kGenericTypes[0], nullptr, 0};

}  // namespace

PyObject* wrpPygn_mlit_FFFFFFFF_generic_wrappers() {
    return vextra_build_module(
        VextraModuleSpec{&wrpPygn_mlds_FFFFFF_generic_wrappers, nullptr, 0, &kGenericRows, nullptr});
}
