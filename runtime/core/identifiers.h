// Interned identifier strings shared by the runtime; created once at start-up, never released.
#pragma once
#include <Python.h>

#define VEXTRA_IDENTIFIERS(X)                                                   \
    X(PyWrpIdStr_Empty, "")                                                     \
    X(PyWrpIdRawIo_Write, "write")                                              \
    X(PyWrpIdRawIo_ReadInto, "readinto")                                        \
    X(PyWrpIdRawIo_Seek, "seek")                                                \
    X(PyWrpIdRawIo_Flush, "flush")                                              \
    X(PyWrpIdRawIo_Close, "close")                                              \
    X(PyWrpIdRawIo_Closed, "closed")                                            \
    X(PyWrpIdRawIo_Readable, "readable")                                        \
    X(PyWrpIdRawIo_Writable, "writable")                                        \
    X(PyWrpIdRawIo_Seekable, "seekable")                                        \
    X(PyWrpIdRawIo_Tell, "tell")                                                \
    X(PyWrpIdMarkattr_VextraClrHost, "_vextra_clr_host")                        \
    X(PyWrpIdMarkattr_ExternalAncestor, "_external_ancestor")                   \
    X(PyWrpIdMarkattr_AdditionalInterfaces, "_additional_interfaces")           \
    X(PyWrpIdMarkattr_ImplicitInterfaces, "_implicit_interfaces")               \
    X(PyWrpIdTypeName_IntEnum, "IntEnum")                                       \
    X(PyWrpIdTypeName_Enum, "Enum")                                             \
    X(PyWrpIdTypeName_Uuid, "UUID")                                             \
    X(PyWrpIdTypeName_Decimal, "Decimal")                                       \
    X(PyWrpIdTypeName_DecimalTuple, "DecimalTuple")                             \
    X(PyWrpIdTypeName_RawIOBase, "RawIOBase")                                   \
    X(PyWrpIdTypeName_BufferedIOBase, "BufferedIOBase")                         \
    X(PyWrpIdTypeName_BufferStream, "BufferStream")                             \
    X(PyWrpIdTypeName_DateTime, "datetime")                                     \
    X(PyWrpIdTypeName_TimeZone, "timezone")                                     \
    X(PyWrpIdUuid_BytesLe, "bytes_le")                                          \
    X(PyWrpIdDecimal_Exponent, "exponent")                                      \
    X(PyWrpIdDecimal_Sign, "sign")                                              \
    X(PyWrpIdDecimal_Digits, "digits")                                          \
    X(PyWrpIdDecimal_AsTuple, "as_tuple")                                       \
    X(PyWrpIdDateTime_Tzinfo, "tzinfo")                                         \
    X(PyWrpIdDateTime_UtcOffset, "utcoffset")                                   \
    X(PyWrpIdDateTime_Utc, "utc")                                               \
    X(PyWrpIdList_Extend, "extend")                                             \
    X(PyWrpIdList_Pop, "pop")                                                   \
    X(PyWrpIdList_Clear, "clear")                                               \
    X(PyWrpIdList_Remove, "remove")                                             \
    X(PyWrpIdList_Index, "index")                                               \
    X(PyWrpIdTraceBack_FormatException, "format_exception")                     \
    X(PyWrpIdTraceBack_FormatExceptionOnly, "format_exception_only")            \
    X(PyWrpIdTraceBack_FormatExceptionWarning, "FormatCallbackException")       \
    X(PyWrpIdTraceBack_Unknown, "<unknown>")                                    \
    X(PyWrpIdType_Qualname, "__qualname__")                                     \
    X(PyWrpIdWeakref_Finalize, "finalize")                                      \
    X(PyWrpIdOwn_Version, "VERSION")                                            \
    X(PyWrpIdOwn_BackwardCompatibilityThreshold, "_BACKWARD_COMPATIBILITY_THRESHOLD")

// extern "C" gives the globals unmangled names. identifiers.cpp includes this header, so its
// definitions take the same linkage. Each global stays null until fn_intern_identifiers has
// created it.
#define VEXTRA_DECLARE_IDENTIFIER(name, text) extern "C" PyObject* name;
VEXTRA_IDENTIFIERS(VEXTRA_DECLARE_IDENTIFIER)
#undef VEXTRA_DECLARE_IDENTIFIER

// Creates every identifier above, in table order; false with a Python error set on failure.
bool fn_intern_identifiers();
