#include "module/module_tree.h"

#include <new>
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

const unsigned kAllMarks[] = {VX_MARK_ILIST, VX_MARK_ICOLLECTION, VX_MARK_ITERABLE, VX_MARK_IDISPOSABLE,
                              kVextraMarkIter};

// Both marks get the same set; a failure raises the code of the mark that failed.
bool set_interface_marks(PyTypeObject* type, unsigned set) {
    PyTypeObject* ifcs[5] = {};
    int count = 0;
    for (unsigned mark : kAllMarks) {
        if ((set & mark) == 0) continue;
        ifcs[count] = vextra_interface_type(mark);
        // A mark holds the type in a set, which hashes it: it must be ready even when the
        // module's own list did not name it.
        if (!ready_type(ifcs[count])) return false;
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

// Registry keys are ASCII managed names; the registry keeps them as UTF-16. Running out of
// memory for the key fails the module: the exception must not unwind into the interpreter.
bool register_type(const VxTypeRow& row) {
    try {
        std::u16string key;
        for (const char* c = row.registry_key; *c != '\0'; ++c) key += static_cast<char16_t>(*c);
        PyWrpTypesMap::get_instance().add(key, row.type);
        return true;
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
        return false;
    }
}

bool publish_type(PyObject* module, const VextraModuleSpec& spec, const VxTypeRow& row) {
    if (row.registry_key != nullptr && !register_type(row)) return false;
    if (row.marks != 0 && !set_interface_marks(row.type, row.marks)) return false;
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
    return row.install_static_fields == nullptr || row.install_static_fields() >= 0;
}

bool fill_module(PyObject* module, const VextraModuleSpec& spec) {
    if (spec.populate != nullptr && spec.populate(module) < 0) return false;

    for (size_t i = 0; i < spec.ready_first_count; ++i)
        if (!ready_type(vextra_interface_type(spec.ready_first[i]))) return false;
    static const VxModuleRows kEmpty = {nullptr, nullptr, nullptr, 0, nullptr, 0};
    const VxModuleRows& content = spec.rows != nullptr ? *spec.rows : kEmpty;
    for (int i = 0; i < content.type_count; ++i)
        if (!ready_type(content.types[i].type)) return false;

    // Enumerations come between readying and registering: a failing one leaves the module's
    // types unregistered.
    for (int i = 0; i < content.enum_count; ++i) {
        const VxEnumRow& row = content.enums[i];
        PyObject* enumeration = row.create();
        if (enumeration == nullptr) {
            PyShlErr_TypeInitializationInternalError(kStartupCreateEnum, row.dotted);
            return false;
        }
        if (PyModule_AddObject(module, row.name, enumeration) < 0) {
            PyShlErr_TypeInitializationInternalError(kStartupAddType, spec.def->m_name, row.dotted);
            Py_DECREF(enumeration);
            return false;
        }
    }

    for (int i = 0; i < content.type_count; ++i)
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
