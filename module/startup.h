// What the start-up steps of vextra.diagram share.
#pragma once
#include <Python.h>
#include <cstdint>

#include "runtime/protocol/imports.h"

constexpr const char kDiagramModuleName[] = "vextra.diagram";

// Lowest sibling version this build works with (major, minor, patch, sub).
constexpr int32_t kSiblingReferenceVersion[4] = {22, 6, 1, 0};

// Start-up error codes. The entry point's own steps report one of these through the final
// "One or more errors occurred ..." text; the module creators raise the others directly.
enum VextraStartupCode : int {
    kStartupVersionAttr = -1001,
    kStartupAddChildModule = -1002,
    kStartupCreateModule = -1003,
    kStartupVersionType = -1004,
    kStartupBindkit = -1005,
    kStartupRootModule = -1006,
    kStartupHost = -1007,
    kStartupObjtrack = -1008,
    kStartupRasterkit = -1009,
    kStartupIdentifiers = -1010,
    kStartupCreateEnum = -1013,
    kStartupAddType = -1014,
    kStartupReadyType = -1015,
    kStartupHostMark = -1016,
    kStartupAdditionalIfcs = -1017,
    kStartupImplicitIfcs = -1018,
    kStartupThreshold = -1019,
    kStartupStaticField = -1020,
};

// Module creators: a new reference to the module, or null with ImportError set.
PyObject* wrpPy_mlit_6D2970C9_diagram();
PyObject* wrpPy_mlit_13CFF4AC_activexcontrols();
PyObject* wrpPy_mlit_2E8899C5_autolayout();
PyObject* wrpPy_mlit_FC680436_manipulation();
PyObject* wrpPy_mlit_2AD31254_printing();
PyObject* wrpPy_mlit_E7A2C1D5_saving();
PyObject* wrpPy_mlit_9EAAF3D8_vba();
PyObject* wrpPygn_mlit_FFFFFFFF_generic_wrappers();
