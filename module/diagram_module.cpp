// Entry point of vextra.diagram.
#include <Python.h>

static struct PyModuleDef diagram_def = {PyModuleDef_HEAD_INIT, "vextra.diagram", nullptr, -1, nullptr};

PyMODINIT_FUNC PyInit_diagram(void) { return PyModule_Create(&diagram_def); }
