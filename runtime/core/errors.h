// The module's own failure reports. Each leaves exactly one exception pending and, when an
// exception was already pending, chains it as __cause__ and __context__ of the new one.
#pragma once
#include <Python.h>

// Needs a pending error: raises exc_type with the formatted text, chained to that error.
void PyShlErr_ChainFormat(PyObject* exc_type, const char* format, ...);

void PyShlErr_ModuleInitializationInternalError(int code);
void PyShlErr_ModuleInitializationInternalError(int code, const char* name);
void PyShlErr_ModuleInitializationInternalError(int code, const char* parent, const char* child);
void PyShlErr_TypeInitializationInternalError(int code, const char* name);
void PyShlErr_TypeInitializationInternalError(int code, const char* first, const char* second);
void PyShlErr_ModulePyInitError(const char* module_name, int code);
void PyShlErr_DependencyImportError(const char* module_name);
void PyShlErr_UnableToImportModule(const char* module_name);
void PyShlErr_UnableToImportType(PyObject* type_name, const char* module_name);
void PyShlErr_CapsuleImportError(const char* capsule_name);
// The text is taken literally, never as a format.
void PyShlErr_ChainOrFormat(PyObject* exc_type, const char* text);
// Raises TypeError with the binding text, then ImportError "enum type '<name>' is not initialized"
// chained to it.
void PyShlErr_EnumTypeInitialization(const char* binding_text, const char* enum_name);
