#include "module/module_tree.h"

#include <string>

#include "module/startup.h"
#include "runtime/core/clr_object.h"
#include "runtime/core/errors.h"
#include "runtime/core/types_map.h"

namespace {

PyObject* create_module(PyModuleDef* def) {
    PyObject* module = PyModule_Create2(def, 1013);
    if (module == nullptr) PyShlErr_ModuleInitializationInternalError(kStartupCreateModule, def->m_name);
    return module;
}

bool ready_type(PyTypeObject* type) {
    if (PyType_Ready(type) == 0) return true;
    PyShlErr_TypeInitializationInternalError(kStartupReadyType, type->tp_name);
    return false;
}

const VextraInterface kAllInterfaces[] = {VEXTRA_IFC_ITERABLE, VEXTRA_IFC_DISPOSABLE, VEXTRA_IFC_COL,
                                          VEXTRA_IFC_LIST, VEXTRA_IFC_ITER};

const char* interface_name(VextraInterface ifc) {
    switch (ifc) {
    case VEXTRA_IFC_ITERABLE: return "vextra.diagram._bindkit._interop._IterableWrapper";
    case VEXTRA_IFC_DISPOSABLE: return "vextra.diagram._bindkit._interop._IDisposableWrapper";
    case VEXTRA_IFC_COL: return "vextra.diagram._bindkit._interop._IColWrapper";
    case VEXTRA_IFC_LIST: return "vextra.diagram._bindkit._interop._IListWrapper";
    case VEXTRA_IFC_ITER: return "vextra.diagram._bindkit._interop._IterWrapper";
    }
    return "?";
}

// A build without the adapters cannot mark or ready against them; say so rather than crash.
void missing_interface_type(VextraInterface ifc) {
    PyErr_Format(PyExc_SystemError, "interface type %s is missing from this build", interface_name(ifc));
}

// Both marks get the same set; a failure raises the code of the mark that failed.
bool set_interface_marks(PyTypeObject* type, uint32_t set) {
    PyTypeObject* ifcs[5] = {};
    int count = 0;
    for (VextraInterface ifc : kAllInterfaces) {
        if ((set & ifc) == 0) continue;
        ifcs[count] = vextra_interface_type(ifc);
        if (ifcs[count] == nullptr) {
            missing_interface_type(ifc);
            PyShlErr_TypeInitializationInternalError(kStartupAdditionalIfcs, type->tp_name);
            return false;
        }
        ++count;
    }
    if (!fn_set_additional_ifcs_markattr(type, count, ifcs[0], ifcs[1], ifcs[2], ifcs[3], ifcs[4])) {
        PyShlErr_TypeInitializationInternalError(kStartupAdditionalIfcs, type->tp_name);
        return false;
    }
    if (!fn_set_implicit_ifcs_markattr(type, count, ifcs[0], ifcs[1], ifcs[2], ifcs[3], ifcs[4])) {
        PyShlErr_TypeInitializationInternalError(kStartupImplicitIfcs, type->tp_name);
        return false;
    }
    return true;
}

void register_type(const char16_t* managed_namespace, const VextraTypeRow& row) {
    std::u16string full_name(managed_namespace);
    full_name += u'.';
    for (const char* c = row.name; *c != '\0'; ++c) full_name += static_cast<char16_t>(*c);
    PyWrpTypesMap::get_instance().add(full_name, row.type);
}

bool publish_type(PyObject* module, const VextraModuleSpec& spec, const VextraTypeRow& row) {
    if (spec.managed_namespace != nullptr) register_type(spec.managed_namespace, row);
    if (row.interfaces != 0 && !set_interface_marks(row.type, row.interfaces)) return false;
    if (!fn_set_obj_type_host_markattr(row.type)) {
        PyShlErr_TypeInitializationInternalError(kStartupHostMark, row.type->tp_name);
        return false;
    }
    Py_INCREF(row.type);
    if (PyModule_AddObject(module, row.name, reinterpret_cast<PyObject*>(row.type)) < 0) {
        PyShlErr_TypeInitializationInternalError(kStartupAddType, spec.def->m_name, row.type->tp_name);
        Py_DECREF(row.type);
        return false;
    }
    return row.install_fields == nullptr || row.install_fields() >= 0;
}

bool fill_module(PyObject* module, const VextraModuleSpec& spec) {
    if (spec.populate != nullptr && spec.populate(module) < 0) return false;

    for (size_t i = 0; i < spec.ready_first_count; ++i) {
        // Without the adapters in the build there is nothing to ready; a row that asks for a
        // mark of one fails below.
        PyTypeObject* ifc = vextra_interface_type(spec.ready_first[i]);
        if (ifc != nullptr && !ready_type(ifc)) return false;
    }
    const VextraModuleContent& content = *spec.content;
    for (size_t i = 0; i < content.type_count; ++i)
        if (!ready_type(content.types[i].type)) return false;

    // Enumerations come between readying and registering: a failing one leaves the module's
    // types unregistered.
    for (size_t i = 0; i < content.enum_count; ++i) {
        const VextraEnumRow& row = content.enums[i];
        PyObject* enumeration = row.create();
        if (enumeration == nullptr) {
            PyShlErr_TypeInitializationInternalError(kStartupCreateEnum, row.dotted_name);
            return false;
        }
        if (PyModule_AddObject(module, row.name, enumeration) < 0) {
            PyShlErr_TypeInitializationInternalError(kStartupAddType, spec.def->m_name, row.dotted_name);
            Py_DECREF(enumeration);
            return false;
        }
    }

    for (size_t i = 0; i < content.type_count; ++i)
        if (!publish_type(module, spec, content.types[i])) return false;
    return true;
}

}  // namespace

PyObject* vextra_build_module(const VextraModuleSpec& spec) {
    PyObject* module = create_module(spec.def);
    if (module == nullptr) return nullptr;
    if (!fill_module(module, spec)) {
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}
