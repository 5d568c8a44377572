/* The values that cross between vextra.rasterkit and the managed side, and the record behind
   each of its converter capsules. Plain C so that the stand-in managed side can share it. */
#ifndef VEXTRA_RASTERKIT_H
#define VEXTRA_RASTERKIT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _object PyObject;

/* What each capsule points to: Python to managed ("O&" convention: 1, or 0 with an error set),
   then managed to Python (new reference, or null with an error set). */
typedef struct VextraRkConverters {
    int (*to_managed)(PyObject* value, void* out);
    PyObject* (*to_python)(const void* in);
} VextraRkConverters;

/* A point as it lies in a managed element slot. */
typedef struct ShlPointFValue {
    double x;
    double y;
} ShlPointFValue;

/* A colour: 0xAARRGGBB, then four bytes written as zero and ignored when read. */
typedef struct ShlColorObject {
    uint32_t argb;
    uint32_t reserved;
} ShlColorObject;

typedef struct ShlRectangleFObject {
    double x;
    double y;
    double width;
    double height;
} ShlRectangleFObject;

/* What a printer-settings handle points to. The handle is lent by the PrinterSettings object
   that was converted and stays valid only while that object lives (during the call it is an
   argument of): the managed side copies what it keeps and never frees it. */
typedef struct VextraRkPrinterSettings {
    const char* printer_name; /* UTF-8, NUL-terminated, never null ("" when unnamed) */
    int32_t copies;           /* 1 or more */
    int32_t from_page;        /* 0 or more */
    int32_t to_page;          /* 0 or more */
    uint8_t collate;          /* 0 or 1 */
    uint8_t landscape;        /* 0 or 1 */
} VextraRkPrinterSettings;

#ifdef __cplusplus
}
#endif

#endif
