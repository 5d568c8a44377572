// Module contents of a build without generated wrappers: every module is created empty.
#include "module/registration.h"

const VextraModuleContent wrpPy_mlct_6D2970C9_diagram = {nullptr, 0, nullptr, 0};
const VextraModuleContent wrpPy_mlct_13CFF4AC_activexcontrols = {nullptr, 0, nullptr, 0};
const VextraModuleContent wrpPy_mlct_2E8899C5_autolayout = {nullptr, 0, nullptr, 0};
const VextraModuleContent wrpPy_mlct_FC680436_manipulation = {nullptr, 0, nullptr, 0};
const VextraModuleContent wrpPy_mlct_2AD31254_printing = {nullptr, 0, nullptr, 0};
const VextraModuleContent wrpPy_mlct_E7A2C1D5_saving = {nullptr, 0, nullptr, 0};
const VextraModuleContent wrpPy_mlct_9EAAF3D8_vba = {nullptr, 0, nullptr, 0};
