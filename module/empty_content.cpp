// The registration table of a build without generated wrappers: every module is created empty.
#include "codegen/support/vx_registration.h"

const VxModuleRows vx_module_rows[] = {{"vextra.diagram", nullptr, nullptr, 0, nullptr, 0}};
const int vx_module_row_count = 1;
