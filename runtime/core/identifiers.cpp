/*
 * Defines one null global per table entry and interns each entry's text into it.
 */
#include "runtime/core/identifiers.h"

#define VEXTRA_DEFINE_IDENTIFIER(name, text) PyObject* name = nullptr;
VEXTRA_IDENTIFIERS(VEXTRA_DEFINE_IDENTIFIER)
#undef VEXTRA_DEFINE_IDENTIFIER

bool fn_intern_identifiers() {
// Entries that already exist are skipped, so calling again after a failure resumes at the first
// entry still null.
#define VEXTRA_INTERN_IDENTIFIER(name, text)                   \
    if (name == nullptr) {                                     \
        name = PyUnicode_InternFromString(text);               \
        if (name == nullptr) return false;                     \
    }
    VEXTRA_IDENTIFIERS(VEXTRA_INTERN_IDENTIFIER)
#undef VEXTRA_INTERN_IDENTIFIER
    return true;
}
