// Shared helpers of the generated Python types: thin inline result conversions and the
// out-of-line pieces every type uses (gate, overload groups, conversions, static fields).
#pragma once
#include <Python.h>
#include <cstdint>
#include <string>

#include "runtime/adapters/adapters.h"
#include "runtime/adapters/host_state.h"
#include "runtime/convert/bytes.h"
#include "runtime/convert/datetime.h"
#include "runtime/convert/guid.h"
#include "runtime/convert/host_mark.h"
#include "runtime/convert/integers.h"
#include "runtime/convert/strings.h"
#include "runtime/convert/variant.h"
#include "runtime/core/clr_object.h"
#include "runtime/core/errors.h"
#include "runtime/core/managed_services.h"
#include "runtime/generic/generic.h"
#include "runtime/protocol/descriptors.h"
#include "vx_host_proxy.h"
#include "module/converter_capsules.h"

#define VX_H(self) (reinterpret_cast<PyClrObject*>(self)->handle)

typedef ValidityCheck vx_report;

// Methods take the interpreter's cached keyword parser (format and keywords read once) and its
// vector calling convention (no tuple per call). On 3.9 the interpreter itself refuses a keyword
// name that is no str, with its own text ("keywords must be strings"), before the method runs.
// 3.6 passes keyword names to plain METH_FASTCALL.
#if PY_VERSION_HEX >= 0x03070000
typedef PyObject* const* vx_args_t;
#define VX_FASTCALL_KW (METH_FASTCALL | METH_KEYWORDS)
#define VX_PARSE(...) _PyArg_ParseStackAndKeywords(args, nargs, kwnames, __VA_ARGS__)
#else
typedef PyObject** vx_args_t;
#define VX_FASTCALL_KW METH_FASTCALL
#define VX_PARSE(...) _PyArg_ParseStack(args, nargs, kwnames, __VA_ARGS__)
#endif
#define VX_METHOD_PARAMS vx_args_t args, Py_ssize_t nargs, PyObject *kwnames
#define VX_FORWARD args, nargs, kwnames
#define VX_GIVEN (nargs + (kwnames ? PyTuple_GET_SIZE(kwnames) : 0))
// A call that names each parameter exactly once (by position, or by its interned keyword) is
// converted directly, in parameter order, with the same converters: what the parser would do,
// without reading its format. Anything else goes to the parser, which then judges the whole
// call itself; nothing is converted twice.
inline bool vx_direct_tuple(const _PyArg_Parser* p, PyObject* args, PyObject* kw, int n, PyObject** v) {
    Py_ssize_t npos = PyTuple_GET_SIZE(args);
    Py_ssize_t nkw = kw ? PyDict_Size(kw) : 0;
    if (npos + nkw != n || (nkw && !p->kwtuple))
        return false;
    for (Py_ssize_t i = 0; i < npos; ++i)
        v[i] = PyTuple_GET_ITEM(args, i);
    for (Py_ssize_t i = npos; i < n; ++i)
        if (!(v[i] = PyDict_GetItem(kw, PyTuple_GET_ITEM(p->kwtuple, i))))
            return false;
    return true;
}
__attribute__((always_inline)) inline bool vx_direct_stack(const _PyArg_Parser* p, vx_args_t args, Py_ssize_t nargs, PyObject* kwnames,
                            int n, PyObject** v) {
    Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
    if (nargs + nkw != n || (nkw && !p->kwtuple))
        return false;
    for (Py_ssize_t i = 0; i < nargs; ++i)
        v[i] = args[i];
    for (Py_ssize_t i = nargs; i < n; ++i) {
        PyObject* name = PyTuple_GET_ITEM(p->kwtuple, i);
        Py_ssize_t j = 0;
        while (j < nkw && PyTuple_GET_ITEM(kwnames, j) != name)
            ++j;
        if (j == nkw)
            return false;
        v[i] = args[nargs + j];
    }
    return true;
}
#define VX_DIRECT(p, n, v) vx_direct_stack(p, args, nargs, kwnames, n, v)
#define VX_INIT_DIRECT(p, n, v) vx_direct_tuple(p, args, kw, n, v)

// Constructors: tp_init always receives a tuple and a dictionary.
#define VX_INIT_PARSE(...) _PyArg_ParseTupleAndKeywordsFast(args, kw, __VA_ARGS__)
#define VX_INIT_GIVEN (PyTuple_GET_SIZE(args) + (kw ? PyDict_Size(kw) : 0))

// One form of an overload group. Returns the outcome of the form; when its arguments do not
// fit, returns null and stores the parse error's value in *nofit (null nofit: leave it pending).
typedef PyObject* (*vx_form)(PyObject* self, VX_METHOD_PARAMS, PyObject** nofit);
// A constructor form: tp_init receives a tuple and a dictionary.
typedef PyObject* (*vx_init_form)(PyObject* self, PyObject* args, PyObject* kw, PyObject** nofit);

PyHostState vx_host_state(const VxHostProxyBase& own, const vx_report* deps, int n);
// Raises the type's usability error and returns true when the type cannot be used. The state
// is computed on first use, binding the proxy: running out of memory for a binding text raises
// MemoryError (and the next use computes it again) instead of unwinding into the interpreter.
bool vx_gate(const PyHostState& (*state)());
bool vx_report_state(const PyHostState& state, std::string& message);
PyObject* vx_new(PyTypeObject* type);
PyTypeObject vx_type_base(const char* tp_name);

PyObject* vx_nofit(PyObject** nofit);
// A form that the argument count alone shows not to fit is passed over without running its
// parser; only when no form fits is it run again (`vx_retry`) to give the parser's own message.
extern char vx_skipped_mark, vx_retry_mark;
#define vx_skipped (reinterpret_cast<PyObject*>(&vx_skipped_mark))
#define vx_retry (reinterpret_cast<PyObject*>(&vx_retry_mark))
__attribute__((always_inline)) inline bool vx_skip(PyObject** nofit, Py_ssize_t given, Py_ssize_t most) {
    if (!nofit || given <= most || *nofit == vx_retry)
        return false;
    *nofit = vx_skipped;
    return true;
}
PyObject* vx_group(const vx_form* forms, int n, PyObject* self, VX_METHOD_PARAMS);
PyObject* vx_init_group(const vx_init_form* forms, int n, PyObject* self, PyObject* args, PyObject* kw);
int vx_init_result(PyObject* outcome);
PyObject* vx_ctor_done(PyObject* self, void* handle);
int vx_refuse_delete();
// Releases a handle the wrapper will not keep; a pending error is set aside meanwhile.
inline void vx_free_handle(void* handle) { release_unwrapped_handle(handle); }

int vx_conv_class(PyObject* value, void** out, PyTypeObject* type, const char* name,
                  vx_report report, bool (*assignable)(void*));
int vx_conv_interface(PyObject* value, VariantArg* out, PyTypeObject* type, const char* name,
                      vx_report report, bool (*assignable)(const VariantArg*));
PyObject* vx_richcompare(PyObject* self, PyObject* other, int op, PyTypeObject* type);
bool vx_index_ok(Py_ssize_t index);
bool vx_item_status(int status);
// The same for an element handle: one written next to a failure status is released.
bool vx_item_status(int status, void* written);
int vx_install_static_fields(PyTypeObject* type, PyGetSetDef* const* rows, int n);

inline PyObject* vx_ret_none() {
    if (PyErr_Occurred())
        return nullptr;
    Py_RETURN_NONE;
}
inline PyObject* vx_ret_i32(int v) { return PyErr_Occurred() ? nullptr : PyLong_FromLong(v); }
inline PyObject* vx_ret_i64(int64_t v) {
    return PyErr_Occurred() ? nullptr : PyLong_FromLongLong(v);
}
inline PyObject* vx_ret_u32(unsigned int v) {
    return PyErr_Occurred() ? nullptr : PyLong_FromUnsignedLong(v);
}
inline PyObject* vx_ret_u16(unsigned short v) {
    return PyErr_Occurred() ? nullptr : PyLong_FromUnsignedLong(v);
}
inline PyObject* vx_ret_f64(double v) { return PyErr_Occurred() ? nullptr : PyFloat_FromDouble(v); }
// Only the low byte of a managed bool is meaningful.
inline PyObject* vx_ret_bool(unsigned char v) {
    return PyErr_Occurred() ? nullptr : PyBool_FromLong(v != 0);
}
inline PyObject* vx_ret_char(unsigned short v) {
    return PyErr_Occurred() ? nullptr : fn_conv_clr_char_to_py_string(v);
}
// A ready object from the managed side: released when an error came with it; a bare null
// (no object, no error) is the managed side's fault and becomes SystemError.
inline PyObject* vx_ret_obj(PyObject* r) {
    if (PyErr_Occurred()) {
        Py_XDECREF(r);
        return nullptr;
    }
    return fn_take_ready_py_result(r, "result");
}
inline PyObject* vx_ret_handle(void* h, PyObject* (*conv)(void*)) {
    if (PyErr_Occurred()) {
        if (h)
            vx_free_handle(h);
        return nullptr;
    }
    return conv(h);
}
inline PyObject* vx_ret_array(void* h, PyTypeObject* type) {
    if (PyErr_Occurred()) {
        if (h)
            vx_free_handle(h);
        return nullptr;
    }
    return fn_conv_clr_clsobj_to_py_clsobj(h, type);
}
inline PyObject* vx_ret_ifc(const PyObjectOutArg& out, PyObject* (*conv)(const PyObjectOutArg&)) {
    if (PyErr_Occurred()) {
        if (out.handle)
            vx_free_handle(out.handle);
        return nullptr;
    }
    return conv(out);
}
PyObject* vx_ret_collection(const PyCollectionArg& out, PyTypeObject* type, bool base_type);
inline PyObject* vx_ret_datetime(const int64_t* v) {
    return PyErr_Occurred() ? nullptr : fn_conv_clr_datetime_to_py_datetime(v);
}
inline PyObject* vx_ret_guid(const uint8_t* v) {
    return PyErr_Occurred() ? nullptr : fn_conv_clr_guid_to_py_uuid(v);
}
inline PyObject* vx_ret_color(const ShlColorObject& v) {
    return PyErr_Occurred() ? nullptr : wrpPyl_convcaps_clr_to_py_52DA2AC5_Color(&v);
}
inline PyObject* vx_ret_rectf(const ShlRectangleFObject& v) {
    return PyErr_Occurred() ? nullptr : wrpPyl_convcaps_clr_to_py_9003D9E4_RectangleF(&v);
}
inline int vx_set_done() { return PyErr_Occurred() ? -1 : 0; }
