// Stand-in of vextra.objtrack: vextra.diagram imports it for its side effects and checks its
// version; nothing else of it is used.
#include "sibling_module.h"

namespace {

const vextra_standin::SiblingInfo info = {"vextra.objtrack", "OBJTRACK", {22, 6, 1, 0},
                                          {22, 6, 0, 0}};

PyModuleDef objtrack_def = {PyModuleDef_HEAD_INIT, "vextra.objtrack",
                            "Object tracking of the family (version attributes only).", -1,
                            nullptr};

}  // namespace

PyMODINIT_FUNC PyInit_objtrack(void) {
    return vextra_standin::create_sibling_module(&objtrack_def, info);
}
