// GUIDs: 16 bytes in the order of `uuid.UUID.bytes_le`, both ways.
#pragma once
#include <Python.h>
#include <cstdint>

int fn_conv_py_uuid_to_clr_guid(PyObject* obj, uint8_t* guid);
// Copies `bytes_le`, which must be bytes of length 16 (a subclass may override it).
int fn_conv_py_uuid_to_clr_guid_value(PyObject* obj, uint8_t* guid);
int fn_read_py_guid(PyObject* obj, uint8_t* guid);
PyObject* fn_conv_clr_guid_to_py_uuid(const uint8_t* guid);
PyObject* fn_write_py_guid(const uint8_t* guid);
