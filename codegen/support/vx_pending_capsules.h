// TEMPORARY: the drawing sibling's converter pointers and value records, which start-up fills
// from the rasterkit capsules. They live with the start-up code (module/), not yet on main;
// include its header instead once it lands. Identical declarations, so both may meet in a link.
#pragma once
#include <Python.h>

struct alignas(8) ShlColorObject { unsigned char data[8]; };
struct alignas(16) ShlRectangleFObject { unsigned char data[32]; };

extern int (*wrpPyl_convcaps_py_to_clr_52DA2AC5_Color)(PyObject*, void*);
extern PyObject* (*wrpPyl_convcaps_clr_to_py_52DA2AC5_Color)(const void*);
extern int (*wrpPyl_convcaps_py_to_clr_9003D9E4_RectangleF)(PyObject*, void*);
extern PyObject* (*wrpPyl_convcaps_clr_to_py_9003D9E4_RectangleF)(const void*);
extern int (*wrpPyl_convcaps_py_to_clr_AB15B619_PrinterSettings)(PyObject*, void*);
