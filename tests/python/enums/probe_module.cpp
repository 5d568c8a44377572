// _vextra_enum_probe: the generated enumeration creators and their host proxies over the
// stand-in, for as long as the module does not link the generated wrappers yet.
// create(name) calls the creator wrpPy_eypi_<hash>_<Name> by its name.
#include <Python.h>
#include <dlfcn.h>

#include <string>

#include "runtime/core/identifiers.h"
#include "runtime/host_start/clr_host.h"
#include "runtime/host_start/generic_callbacks.h"

namespace {

void not_used() {}

PyObject* start(PyObject*, PyObject*) {
    if (!fn_intern_identifiers())
        return nullptr;
    // Callbacks that the runtime leaves to later parts; no enumeration calls them.
    void* placeholder = reinterpret_cast<void*>(not_used);
    vextra_set_olist_writer_callbacks(placeholder, placeholder, placeholder);
    for (auto e : {GenericElement::FontSourceBase_487D88D9, GenericElement::Shape_242040B0,
                   GenericElement::Double_1BA766B5, GenericElement::PointF_2A1D6ECF,
                   GenericElement::String_CBE911FC}) {
        vextra_set_generic_list_reader(e, placeholder);
        vextra_set_generic_sequence_reader(e, placeholder);
    }
    if (initialize_clr_host("3.1", "WrpInterop.Vextra.Diagram", false, "vextra", "diagram") != 0)
        return nullptr;
    Py_RETURN_NONE;
}

PyObject* create(PyObject*, PyObject* arg) {
    const char* name = PyUnicode_AsUTF8(arg);
    if (name == nullptr)
        return nullptr;
    Dl_info self;
    if (!dladdr(reinterpret_cast<void*>(&create), &self)) {
        PyErr_SetString(PyExc_OSError, "cannot find the probe's own library");
        return nullptr;
    }
    void* lib = dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    // A C++ function of no arguments: _Z<length><name>v
    std::string symbol = "_Z" + std::to_string(std::string(name).size()) + name + "v";
    void* fn = lib ? dlsym(lib, symbol.c_str()) : nullptr;
    if (lib)
        dlclose(lib);
    if (fn == nullptr) {
        PyErr_Format(PyExc_LookupError, "no creator %s", name);
        return nullptr;
    }
    return reinterpret_cast<PyObject* (*)()>(fn)();
}

PyMethodDef methods[] = {
    {"start", start, METH_NOARGS, nullptr},
    {"create", create, METH_O, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef module_def = {PyModuleDef_HEAD_INIT, "_vextra_enum_probe", nullptr, -1, methods};

}  // namespace

PyMODINIT_FUNC PyInit__vextra_enum_probe(void) { return PyModule_Create(&module_def); }
