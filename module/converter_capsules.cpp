/*
 * Fills the eight converter pointers for PointF, Color, PrinterSettings and RectangleF. The
 * start-up step first imports vextra.rasterkit through the version-checked import. It then imports
 * each capsule in table order and copies the record's two function pointers into the matching
 * globals.
 */
#include "module/converter_capsules.h"

#include "module/startup.h"
#include "runtime/core/errors.h"

// Each starts null; only a run of the import step writes them, and a partial run writes only the
// pairs it reached.
PyShConvPyToClr wrpPyl_convcaps_py_to_clr_EDE1485C_PointF = nullptr;
PyShConvClrToPy wrpPyl_convcaps_clr_to_py_EDE1485C_PointF = nullptr;
PyShConvPyToClr wrpPyl_convcaps_py_to_clr_52DA2AC5_Color = nullptr;
PyShConvClrToPy wrpPyl_convcaps_clr_to_py_52DA2AC5_Color = nullptr;
PyShConvPyToClr wrpPyl_convcaps_py_to_clr_AB15B619_PrinterSettings = nullptr;
PyShConvClrToPy wrpPyl_convcaps_clr_to_py_AB15B619_PrinterSettings = nullptr;
PyShConvPyToClr wrpPyl_convcaps_py_to_clr_9003D9E4_RectangleF = nullptr;
PyShConvClrToPy wrpPyl_convcaps_clr_to_py_9003D9E4_RectangleF = nullptr;

namespace {

// Links a capsule's dotted name to the two globals its record fills.
struct CapsuleTarget {
    const char* name;
    PyShConvPyToClr* py_to_clr;
    PyShConvClrToPy* clr_to_py;
};

// Import order matters only for which pairs are set when one capsule is missing.
const CapsuleTarget kCapsules[] = {
    {"vextra.rasterkit._C_APITV1_PointF", &wrpPyl_convcaps_py_to_clr_EDE1485C_PointF,
     &wrpPyl_convcaps_clr_to_py_EDE1485C_PointF},
    {"vextra.rasterkit._C_APITV1_Color", &wrpPyl_convcaps_py_to_clr_52DA2AC5_Color,
     &wrpPyl_convcaps_clr_to_py_52DA2AC5_Color},
    {"vextra.rasterkit.printing._C_APIT_PrinterSettings", &wrpPyl_convcaps_py_to_clr_AB15B619_PrinterSettings,
     &wrpPyl_convcaps_clr_to_py_AB15B619_PrinterSettings},
    {"vextra.rasterkit._C_APITV1_RectangleF", &wrpPyl_convcaps_py_to_clr_9003D9E4_RectangleF,
     &wrpPyl_convcaps_clr_to_py_9003D9E4_RectangleF},
};

}  // namespace

int wrpPyl_ciap_6D2970C9_diagram() {
    // rasterkit is held only for the length of this call and released on every path after a
    // successful import.
    PyObject* rasterkit = PyShImport_ImportRefModule(kDiagramModuleName, "vextra.rasterkit", kSiblingReferenceVersion);
    if (rasterkit == nullptr) return -1;
    for (const CapsuleTarget& capsule : kCapsules) {
        // PyCapsule_Import returns the pointer stored in the named capsule, or null with an
        // exception set.
        auto* record = static_cast<const PyShConverterCapsule*>(PyCapsule_Import(capsule.name, 0));
        if (record == nullptr) {
            Py_DECREF(rasterkit);
            // Pairs copied before the failing capsule keep their new values; the pairs after it
            // keep their old ones.
            PyShlErr_CapsuleImportError(capsule.name);
            return -1;
        }
        *capsule.py_to_clr = record->py_to_clr;
        *capsule.clr_to_py = record->clr_to_py;
    }
    Py_DECREF(rasterkit);
    return 0;
}
