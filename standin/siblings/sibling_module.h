// What the three stand-in sibling modules share: the version attributes every module of the
// family exposes, and the environment switches through which start-up tests bend them.
#pragma once
#include <Python.h>
#include <cstddef>
#include <cstdint>

namespace vextra_standin {

// One module of the family: its dotted name, the word of its switches
// (VEXTRA_STANDIN_<word>_...) and the versions it reports unless a switch says otherwise.
struct SiblingInfo {
    const char* module_name;
    const char* word;
    int32_t version[4];
    int32_t threshold[4];
};

// Creates the module from `def` after honouring IMPORT_FAIL, then adds VERSION and
// _BACKWARD_COMPATIBILITY_THRESHOLD as the VERSION, THRESHOLD and NO_ATTR switches say.
// New reference, or null with ImportError (or the interpreter's error) pending.
PyObject* create_sibling_module(PyModuleDef* def, const SiblingInfo& info);

// Reads the comma-separated switch VEXTRA_STANDIN_<word>_<name>: chosen[i] is set when
// allowed[i] is listed. An unknown entry is refused with ImportError, so a typo in a test's
// environment cannot pass for "nothing withheld". Returns 0, or -1 with the error pending.
int read_list_switch(const SiblingInfo& info, const char* name, const char* const* allowed,
                     size_t count, bool* chosen);

}  // namespace vextra_standin
