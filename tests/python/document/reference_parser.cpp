// The interpreter's classic keyword parser, as the generated code called it before it took the
// cached parser: the reference that the wrappers' argument messages must still match.
#include <Python.h>

#include <string>
#include <vector>

namespace {

int accept(PyObject*, void*) { return 1; }

// classic(count, keywords, args, kwargs): None, or the parser's TypeError.
PyObject* classic(PyObject*, PyObject* a) {
    PyObject *keywords, *args, *kwargs;
    int count;
    if (!PyArg_ParseTuple(a, "iO!O!O", &count, &PyTuple_Type, &keywords, &PyTuple_Type, &args, &kwargs))
        return nullptr;
    if (count > 4 || PyTuple_GET_SIZE(keywords) != count) {
        PyErr_SetString(PyExc_ValueError, "up to four keywords, one per argument");
        return nullptr;
    }
    std::vector<char*> names;
    for (int i = 0; i < count; ++i) names.push_back(const_cast<char*>(PyUnicode_AsUTF8(PyTuple_GET_ITEM(keywords, i))));
    names.push_back(nullptr);
    std::string format;
    for (int i = 0; i < count; ++i) format += "O&";
    void* slot = nullptr;
    int ok = PyArg_ParseTupleAndKeywords(args, kwargs == Py_None ? nullptr : kwargs, format.c_str(), names.data(),
                                         accept, &slot, accept, &slot, accept, &slot, accept, &slot);
    if (!ok) return nullptr;
    Py_RETURN_NONE;
}

PyMethodDef methods[] = {{"classic", classic, METH_VARARGS, nullptr}, {nullptr, nullptr, 0, nullptr}};
PyModuleDef module = {PyModuleDef_HEAD_INIT, "_vx_reference_parser", nullptr, -1, methods};

}  // namespace

PyMODINIT_FUNC PyInit__vx_reference_parser() { return PyModule_Create(&module); }
