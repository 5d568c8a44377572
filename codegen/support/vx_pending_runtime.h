// TEMPORARY: runtime names the generated types call, declared here until the conv, objmodel
// and adapters branches land; replace this include with their headers then (vx_type.h is the
// only includer). Converters are declared with the "O&" shape; the parser passes them through
// varargs, so their exact pointer types do not matter to the generated code.
#pragma once
#include <Python.h>
#include <cstdint>
#include <string>

#include "runtime/core/clr_object.h"
#include "runtime/core/errors.h"

// Same fields as vxbench's StrArg, whose to_str fills them from a ready str and gives None length
// -1 with null data.
struct PyStringArg {
    int32_t length;
    int32_t kind;
    const void* data;
};
struct PyBytesArg {
    uint32_t acquired;
    int32_t length;
    void* data;
};
// Owns the Py_buffer behind a bytes argument; it starts not acquired, with length -1. get_info
// points into the builder, so the builder must outlive every read of that info.
struct PyBytesArgBuilder {
    Py_buffer view;
    PyBytesArg info;
    PyBytesArgBuilder() : view(), info{0, -1, nullptr} {}
    // Releases the view only when acquired is nonzero, so a builder that never acquired one
    // releases nothing.
    ~PyBytesArgBuilder() {
        if (info.acquired)
            PyBuffer_Release(&view);
    }
    const PyBytesArg* get_info() const { return &info; }
};
// Filled by vx_conv_interface: code 0 with null for None, code 0 with the handle for the exact
// type, otherwise the code reported by the instance checks plus the handle.
struct VariantArg {
    int32_t code;
    void* value;
};
struct ShlColorObject {
    unsigned char bytes[8];
};
struct ShlRectangleFObject {
    unsigned char bytes[32];
};
// vx_host_state sets failed, with the proxy's own error text, when the proxy is not valid. It sets
// failed and dependency_failed, with a report's text, when a dependency fails. vx_gate raises from
// a failed state.
struct PyHostState {
    bool failed;
    bool dependency_failed;
    std::string message;
};

// Converter in the O& shape: nonzero on success, zero with an error set, as vx_conv_class returns.
typedef int (*vx_converter)(PyObject*, void*);

// value converters
int fn_conv_py_long_to_clr_int32(PyObject*, void*);
int fn_conv_py_long_to_clr_int64(PyObject*, void*);
int fn_conv_py_ulong_to_clr_uint32(PyObject*, void*);
int fn_conv_py_ulong_to_clr_uint16(PyObject*, void*);
template <typename T>
int fn_conv_py_float_to_clr_float(PyObject*, void*);
int fn_conv_py_bool_to_clr_bool(PyObject*, void*);
int fn_conv_py_string_to_clr_char(PyObject*, void*);
int fn_conv_py_string_to_clr_string(PyObject*, void*);
int fn_conv_py_bytes_to_clr_bytes(PyObject*, void*);
int fn_conv_py_datetime_to_clr_datetime(PyObject*, void*);
int fn_conv_py_uuid_to_clr_guid(PyObject*, void*);
int wrpPye_conv_py_to_clr_stream(PyObject*, void*);
int wrpPye_conv_py_to_clr_arrlist(PyObject*, void*);
int wrpPygn_conv_py_to_clr_array_CBE911FC(PyObject*, void*);
int wrpPygn_conv_py_to_clr_array_487D88D9(PyObject*, void*);
int wrpPygn_conv_py_to_clr_array_E7C32114(PyObject*, void*);
int wrpPygn_conv_py_to_clr_array_1BA766B5(PyObject*, void*);
int wrpPygn_conv_py_to_clr_array_2A1D6ECF(PyObject*, void*);
int wrpPygn_conv_py_to_clr_array_242040B0(PyObject*, void*);
// These repeat vx_pending_capsules.h exactly, so a link may contain both.
extern int (*wrpPyl_convcaps_py_to_clr_52DA2AC5_Color)(PyObject*, void*);
extern PyObject* (*wrpPyl_convcaps_clr_to_py_52DA2AC5_Color)(const void*);
extern int (*wrpPyl_convcaps_py_to_clr_9003D9E4_RectangleF)(PyObject*, void*);
extern PyObject* (*wrpPyl_convcaps_clr_to_py_9003D9E4_RectangleF)(const void*);
extern int (*wrpPyl_convcaps_py_to_clr_AB15B619_PrinterSettings)(PyObject*, void*);

// result conversions
PyObject* fn_conv_clr_char_to_py_string(unsigned short);
PyObject* fn_conv_clr_datetime_to_py_datetime(const int64_t*);
PyObject* fn_conv_clr_guid_to_py_uuid(const void*);
PyObject* fn_conv_clr_clsobj_to_py_clsobj(void*, PyTypeObject*);
// vx_ret_collection uses the btpobj form for a base type and the absobj form otherwise, once no
// error is pending.
PyObject* fn_conv_clr_ifcimpl_to_py_ifcimpl(const PyObjectOutArg&, PyTypeObject*);
PyObject* fn_conv_clr_absobj_to_py_absobj(const PyCollectionArg&, PyTypeObject*);
PyObject* fn_conv_clr_btpobj_to_py_btpobj(const PyCollectionArg&, PyTypeObject*);

// shared slots, marks, descriptors
void wrapClrObject_tp_dealloc(PyObject*);
PyObject* wrapClrObject_str(PyObject*);
Py_hash_t wrapClrObject_hash(PyObject*);
// Compares two handles, not objects. vx_richcompare passes both operands' handles only after a
// C-level type check.
PyObject* wrapClrObject_tp_richcompare(void*, void*, int);
int wrapClrObject_tp_init_fault(PyObject*, PyObject*, PyObject*);
// vx_install_static_fields stores each returned descriptor in the type's dictionary under its row
// name.
PyObject* PyShDescr_NewStaticField(PyTypeObject*, PyGetSetDef*);

// adapters
PyObject* wrpPye_bltp_iterable_iter(PyObject*);
PyObject* wrpPye_bltp_idisposable_enter(PyObject*, PyObject*);
PyObject* wrpPye_bltp_idisposable_exit(PyObject*, PyObject*);
// Same shape as the reports that vx_host_state calls with its message string, where true means
// that dependency failed.
bool wrpPye_is_not_valid_ilist(std::string&);
bool wrpPye_is_not_valid_icollection(std::string&);
bool wrpPye_is_not_valid_iterable(std::string&);
bool wrpPye_is_not_valid_idisposable(std::string&);
bool wrpPye_is_not_valid_colbase(std::string&);
Py_ssize_t wrpPye_bltp_icol_sq_length(PyObject*);
PyObject* wrpPye_bltp_ilist_sq_concat(PyObject*, PyObject*);
PyObject* wrpPye_bltp_ilist_sq_repeat(PyObject*, Py_ssize_t);
PyObject* wrpPye_bltp_ilist_sq_item(PyObject*, Py_ssize_t);
int wrpPye_bltp_ilist_sq_ssitem(PyObject*, Py_ssize_t, PyObject*);
int wrpPye_bltp_ilist_sq_contains(PyObject*, PyObject*);
PyObject* wrpPye_bltp_ilist_sq_inplace_concat(PyObject*, PyObject*);
PyObject* wrpPye_bltp_ilist_sq_inplace_repeat(PyObject*, Py_ssize_t);
PyObject* wrpPye_bltp_ilist_mp_subscript(PyObject*, PyObject*);
int wrpPye_bltp_ilist_mp_ssubscript(PyObject*, PyObject*, PyObject*);
extern PyTypeObject wrpPye_tyds_StreamWrapper;
extern PyTypeObject wrpPye_tyds_ArrListWrapper;
extern PyTypeObject wrpPye_tyds_ColBaseWrapper;
extern PyTypeObject wrpPye_tyds_IListWrapper;
extern PyTypeObject wrpPye_tyds_IColWrapper;
extern PyTypeObject wrpPye_tyds_IterableWrapper;
extern PyTypeObject wrpPye_tyds_IDisposableWrapper;
extern PyTypeObject wrpPygn_tyds_ArrayWrapper_CBE911FC;
extern PyTypeObject wrpPygn_tyds_ArrayWrapper_487D88D9;
extern PyTypeObject wrpPygn_tyds_ArrayWrapper_E7C32114;
extern PyTypeObject wrpPygn_tyds_ArrayWrapper_1BA766B5;
extern PyTypeObject wrpPygn_tyds_ArrayWrapper_2A1D6ECF;
extern PyTypeObject wrpPygn_tyds_ArrayWrapper_242040B0;
