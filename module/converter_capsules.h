// Converters of the drawing value types owned by vextra.rasterkit, taken from its capsules at
// start-up and read by generated accessors afterwards.
#pragma once
#include <Python.h>

// The managed colour and rectangle records; only rasterkit and the managed side look inside.
struct alignas(8) ShlColorObject { unsigned char data[8]; };
struct alignas(16) ShlRectangleFObject { unsigned char data[32]; };
static_assert(sizeof(ShlColorObject) == 8, "colour record is 8 bytes");
static_assert(sizeof(ShlRectangleFObject) == 32, "rectangle record is 32 bytes");

// What each capsule points to: slot 0 converts to managed ("O&" shape: 1, or 0 with an error
// set), slot 1 back to Python (new reference, or null with an error set).
typedef int (*PyShConvPyToClr)(PyObject* obj, void* out);
typedef PyObject* (*PyShConvClrToPy)(const void* value);
struct PyShConverterCapsule {
    PyShConvPyToClr py_to_clr;
    PyShConvClrToPy clr_to_py;
};

// Null until start-up imported the capsules; never reset.
extern PyShConvPyToClr wrpPyl_convcaps_py_to_clr_EDE1485C_PointF;
extern PyShConvClrToPy wrpPyl_convcaps_clr_to_py_EDE1485C_PointF;
extern PyShConvPyToClr wrpPyl_convcaps_py_to_clr_52DA2AC5_Color;
extern PyShConvClrToPy wrpPyl_convcaps_clr_to_py_52DA2AC5_Color;
extern PyShConvPyToClr wrpPyl_convcaps_py_to_clr_AB15B619_PrinterSettings;
extern PyShConvClrToPy wrpPyl_convcaps_clr_to_py_AB15B619_PrinterSettings;
extern PyShConvPyToClr wrpPyl_convcaps_py_to_clr_9003D9E4_RectangleF;
extern PyShConvClrToPy wrpPyl_convcaps_clr_to_py_9003D9E4_RectangleF;

// Imports vextra.rasterkit (version-checked) and its four capsules; 0, or -1 with an error set.
int wrpPyl_ciap_6D2970C9_diagram();
