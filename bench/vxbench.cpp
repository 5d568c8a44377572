// The same work as the generated wrappers, written by hand as a minimal C extension: the same
// stand-in native functions (resolved through the stand-in assembly), the same conversions, a
// plain getter/setter or METH_FASTCALL function around them. The benchmark divides by these.
#include <Python.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Layout assumed for every wrapper object passed in: the object header followed directly by the
// native handle. handle_of and wrap read and write the handle at that offset.
struct Rec {   // the wrapper record: header and handle
    PyObject_HEAD
    void* handle;
};
// Same fields as the runtime's PyStringArg: character count, PyUnicode_KIND (bytes per character)
// and the str's own buffer. to_str uses length -1 with null data for None.
struct StrArg {
    int32_t length;
    int32_t kind;
    const void* data;
};

void* handle_of(PyObject* o) { return reinterpret_cast<Rec*>(o)->handle; }

// Native functions of the stand-in, resolved in setup().
int (*get_i32)(void*);
void (*set_i32)(void*, int);
double (*get_f64)(void*);
void (*set_f64)(void*, double);
PyObject* (*get_str)(void*);
void (*set_str)(void*, const StrArg*);
void* (*get_obj)(void*);
void* (*get_snap)(void*);
void (*set_snap)(void*, void*);
int64_t (*add_shape)(void*, void*, const StrArg*, int);
void (*refresh)(void*, int);
int (*get_item)(void*, int, void**);
PyTypeObject* result_type;   // DocumentProperties
PyTypeObject* snap_type;     // FloatPointNumCollection
PyTypeObject* shape_type;    // Shape
PyTypeObject* item_type;     // DataConnection

// ---- conversions, as the runtime's converters do them -------------------------------------------

bool to_i32(PyObject* v, int* out) {
    // bool is a subclass of int, so it is rejected explicitly; otherwise True would convert to 1.
    if (!PyLong_Check(v) || PyBool_Check(v)) {
        PyErr_Format(PyExc_TypeError, "can't build 'Int32' from '%s'", Py_TYPE(v)->tp_name);
        return false;
    }
    long x = PyLong_AsLong(v);
    // -1 is both a real value and PyLong_AsLong's error signal, so the pending error decides. An
    // int too large for long fails here with OverflowError.
    if (x == -1 && PyErr_Occurred()) return false;
    // Where long is wider than 32 bits, a value such as 2**31 passes PyLong_AsLong and is caught
    // only by this range check.
    if (x < INT32_MIN || x > INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "value out of Int32 range");
        return false;
    }
    *out = static_cast<int>(x);
    return true;
}

bool to_f64(PyObject* v, double* out) {
    // Floats are read directly. Ints go through PyLong_AsDouble, which raises OverflowError for an
    // int beyond double range, such as 10**400.
    if (PyFloat_Check(v)) {
        *out = PyFloat_AS_DOUBLE(v);
        return true;
    }
    if (!PyLong_Check(v) || PyBool_Check(v)) {
        PyErr_Format(PyExc_TypeError, "can't build 'Double' from '%s'", Py_TYPE(v)->tp_name);
        return false;
    }
    *out = PyLong_AsDouble(v);
    // -1.0 is a legal result, so only -1.0 together with a pending error counts as failure.
    return !(*out == -1.0 && PyErr_Occurred());
}

bool to_str(PyObject* v, StrArg* out) {
    if (v == Py_None) {
        *out = {-1, 0, nullptr};
        return true;
    }
    // PyUnicode_READY ensures the compact representation exists before kind and data are read. Its
    // failure is reported as the same TypeError.
    if (!PyUnicode_Check(v) || PyUnicode_READY(v) != 0) {
        PyErr_Format(PyExc_TypeError, "can't build String from '%s'", Py_TYPE(v)->tp_name);
        return false;
    }
    *out = {static_cast<int32_t>(PyUnicode_GET_LENGTH(v)), static_cast<int32_t>(PyUnicode_KIND(v)),
            PyUnicode_DATA(v)};
    return true;
}

// None becomes a null handle. Any other value must be an instance of type or a subclass, and its
// handle is read without taking a reference.
bool to_handle(PyObject* v, PyTypeObject* type, void** out) {
    if (v == Py_None) {
        *out = nullptr;
        return true;
    }
    if (!PyObject_TypeCheck(v, type)) {
        PyErr_Format(PyExc_TypeError, "can't build value from '%s'", Py_TYPE(v)->tp_name);
        return false;
    }
    *out = handle_of(v);
    return true;
}

// A pending error from the native call wins over any handle. A null handle without an error
// becomes None.
PyObject* wrap(void* h, PyTypeObject* type) {
    if (PyErr_Occurred()) return nullptr;
    if (h == nullptr) Py_RETURN_NONE;
    // If allocation fails, the null result passes straight through with the allocator's error.
    PyObject* o = type->tp_alloc(type, 0);
    if (o != nullptr) reinterpret_cast<Rec*>(o)->handle = h;
    return o;
}

// ---- the plain object: a handle borrowed from a wrapper it keeps alive ---------------------------

struct Plain {
    PyObject_HEAD
    void* handle;
    // Strong reference to the wrapper the handle came from, so the borrowed handle stays valid for
    // this object's lifetime. It is released in plain_dealloc.
    PyObject* source;
};

// Plain(source) copies the handle out of source once, so every getter, setter and method reads it
// directly through H.
int plain_init(PyObject* self, PyObject* args, PyObject*) {
    PyObject* source;
    if (!PyArg_ParseTuple(args, "O", &source)) return -1;
    Py_INCREF(source);
    reinterpret_cast<Plain*>(self)->source = source;
    reinterpret_cast<Plain*>(self)->handle = handle_of(source);
    return 0;
}

void plain_dealloc(PyObject* self) {
    // XDECREF is used because source is still null when __init__ never ran or failed before
    // storing it.
    Py_XDECREF(reinterpret_cast<Plain*>(self)->source);
    Py_TYPE(self)->tp_free(self);
}

void* H(PyObject* self) { return reinterpret_cast<Plain*>(self)->handle; }

PyObject* i32_get(PyObject* self, void*) {
    int v = get_i32(H(self));
    // Native getters report a managed failure as a pending Python error next to a default value,
    // so the error is checked before v is converted.
    return PyErr_Occurred() ? nullptr : PyLong_FromLong(v);
}
int i32_set(PyObject* self, PyObject* value, void*) {
    int v;
    if (value == nullptr || !to_i32(value, &v)) return -1;
    set_i32(H(self), v);
    return PyErr_Occurred() ? -1 : 0;
}
PyObject* f64_get(PyObject* self, void*) {
    double v = get_f64(H(self));
    return PyErr_Occurred() ? nullptr : PyFloat_FromDouble(v);
}
int f64_set(PyObject* self, PyObject* value, void*) {
    double v;
    if (value == nullptr || !to_f64(value, &v)) return -1;
    set_f64(H(self), v);
    return PyErr_Occurred() ? -1 : 0;
}
PyObject* str_get(PyObject* self, void*) {
    PyObject* r = get_str(H(self));
    // The native getter may return a string together with an error; the string is dropped so that
    // only the error propagates.
    if (PyErr_Occurred()) {
        Py_XDECREF(r);
        return nullptr;
    }
    return r;
}
int str_set(PyObject* self, PyObject* value, void*) {
    StrArg v;
    if (value == nullptr || !to_str(value, &v)) return -1;
    set_str(H(self), &v);
    return PyErr_Occurred() ? -1 : 0;
}
PyObject* obj_get(PyObject* self, void*) { return wrap(get_obj(H(self)), result_type); }
PyObject* snap_get(PyObject* self, void*) { return wrap(get_snap(H(self)), snap_type); }
int snap_set(PyObject* self, PyObject* value, void*) {
    void* h;
    if (value == nullptr || !to_handle(value, snap_type, &h)) return -1;
    set_snap(H(self), h);
    return PyErr_Occurred() ? -1 : 0;
}

#if PY_VERSION_HEX >= 0x03070000
// From 3.7, interpreters pass a const argument array and need METH_KEYWORDS beside METH_FASTCALL
// to receive keyword names. Older ones use a mutable array and METH_FASTCALL alone.
typedef PyObject* const* Args;
#define FASTCALL_KW (METH_FASTCALL | METH_KEYWORDS)
#else
typedef PyObject** Args;
#define FASTCALL_KW METH_FASTCALL
#endif

// Positional values, then keywords by name; a missing or unknown one is an error.
bool gather(Args args, Py_ssize_t nargs, PyObject* kwnames, const char* const* names, int n, PyObject** out) {
    // Fills out in the order of names. Positionals come first, then each keyword value, taken from
    // args[nargs + k] after the positionals. Example with names (new_shape, master_name,
    // page_number), nargs 1 and kwnames (page_number,): out becomes args[0], null, args[1], and
    // master_name is then reported missing.
    if (nargs > n) {
        PyErr_Format(PyExc_TypeError, "function takes at most %d arguments (%zd given)", n, nargs);
        return false;
    }
    for (int i = 0; i < n; ++i) out[i] = i < nargs ? args[i] : nullptr;
    Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
    for (Py_ssize_t k = 0; k < nkw; ++k) {
        PyObject* key = PyTuple_GET_ITEM(kwnames, k);
        int i = 0;
        while (i < n && !_PyUnicode_EqualToASCIIString(key, names[i])) ++i;
        // An unknown keyword fails the same way as one that repeats a value already given, such as
        // new_shape passed both by position and by name.
        if (i == n || out[i] != nullptr) {
            PyErr_SetString(PyExc_TypeError, "bad keyword argument");
            return false;
        }
        out[i] = args[nargs + k];
    }
    for (int i = 0; i < n; ++i)
        if (out[i] == nullptr) {
            PyErr_Format(PyExc_TypeError, "missing argument '%s'", names[i]);
            return false;
        }
    return true;
}

PyObject* plain_add_shape(PyObject* self, Args args, Py_ssize_t nargs, PyObject* kwnames) {
    static const char* const names[] = {"new_shape", "master_name", "page_number"};
    PyObject* a[3];
    void* shape;
    StrArg master;
    int page;
    // Conversion stops at the first failure, whose error is returned. The native call never runs
    // with partly converted arguments.
    if (!gather(args, nargs, kwnames, names, 3, a) || !to_handle(a[0], shape_type, &shape) ||
        !to_str(a[1], &master) || !to_i32(a[2], &page))
        return nullptr;
    // master points into the str's buffer, which stays alive because a[1] is borrowed from the
    // call's own arguments.
    int64_t r = add_shape(H(self), shape, &master, page);
    return PyErr_Occurred() ? nullptr : PyLong_FromLongLong(r);
}

PyObject* plain_refresh(PyObject* self, Args args, Py_ssize_t nargs, PyObject* kwnames) {
    static const char* const names[] = {"connection_type"};
    PyObject* a[1];
    int type;
    if (!gather(args, nargs, kwnames, names, 1, a) || !to_i32(a[0], &type)) return nullptr;
    refresh(H(self), type);
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
}

PyObject* plain_item(PyObject* self, Py_ssize_t i) {
    if (i < INT32_MIN || i > INT32_MAX) {
        PyErr_SetString(PyExc_IndexError, "list index out of range");
        return nullptr;
    }
    void* h = nullptr;
    int status = get_item(H(self), static_cast<int>(i), &h);
    if (status == 2) {
        PyErr_SetString(PyExc_IndexError, "list index out of range");
        return nullptr;
    }
    // Any other nonzero status returns null, relying on the native call to have set the error.
    if (status != 0) return nullptr;
    return wrap(h, item_type);
}

PyGetSetDef plain_getset[] = {
    {const_cast<char*>("i32"), i32_get, i32_set, nullptr, nullptr},
    {const_cast<char*>("f64"), f64_get, f64_set, nullptr, nullptr},
    {const_cast<char*>("text"), str_get, str_set, nullptr, nullptr},
    {const_cast<char*>("obj"), obj_get, nullptr, nullptr, nullptr},
    {const_cast<char*>("snap"), snap_get, snap_set, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};

PyMethodDef plain_methods[] = {
    {"add_shape", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(plain_add_shape)), FASTCALL_KW, nullptr},
    {"refresh", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(plain_refresh)), FASTCALL_KW, nullptr},
    {nullptr, nullptr, 0, nullptr}};

PySequenceMethods plain_sequence = [] {
    PySequenceMethods s = {};
    s.sq_item = plain_item;
    return s;
}();

PyTypeObject plain_type = [] {
    PyTypeObject t;
    std::memset(&t, 0, sizeof t);
    // The type object is static and never freed, so it starts with a reference of its own.
    t.ob_base.ob_base.ob_refcnt = 1;
    t.tp_name = "_vxbench.Plain";
    t.tp_basicsize = sizeof(Plain);
    t.tp_flags = Py_TPFLAGS_DEFAULT;
    t.tp_dealloc = plain_dealloc;
    t.tp_init = plain_init;
    t.tp_new = PyType_GenericNew;
    t.tp_getset = plain_getset;
    t.tp_methods = plain_methods;
    t.tp_as_sequence = &plain_sequence;
    return t;
}();

// setup(assembly path, DocumentProperties, FloatPointNumCollection, Shape, DataConnection)
PyObject* setup(PyObject*, PyObject* args) {
    const char* path;
    if (!PyArg_ParseTuple(args, "sO!O!O!O!", &path, &PyType_Type, &result_type, &PyType_Type, &snap_type,
                          &PyType_Type, &shape_type, &PyType_Type, &item_type))
        return nullptr;
    void* lib = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    auto resolve = lib ? reinterpret_cast<int32_t (*)(const char*, const char*, void**)>(
                             dlsym(lib, "vextra_standin_resolve"))
                       : nullptr;
    if (resolve == nullptr) {
        PyErr_SetString(PyExc_RuntimeError, "the stand-in assembly is not loaded");
        return nullptr;
    }
    struct Want {
        const char* cls;
        const char* member;
        void* slot;
    } wants[] = {
        {"WrpCs_DataConn_B5D369EA", "get_AlwaysUseConnectionFile", &get_i32},
        {"WrpCs_DataConn_B5D369EA", "set_AlwaysUseConnectionFile", &set_i32},
        {"WrpCs_AutoSpac_C0F056E9", "get_DistanceInVertical", &get_f64},
        {"WrpCs_AutoSpac_C0F056E9", "set_DistanceInVertical", &set_f64},
        {"WrpCs_DataConn_B5D369EA", "get_Command", &get_str},
        {"WrpCs_DataConn_B5D369EA", "set_Command", &set_str},
        {"WrpCs_Diagram_E655054E", "get_DocumentProps", &get_obj},
        {"WrpCs_Document_49781AC4", "get_SnapAngles", &get_snap},
        {"WrpCs_Document_49781AC4", "set_SnapAngles", &set_snap},
        {"WrpCs_Diagram_E655054E", "call_000_AddShape", &add_shape},
        {"WrpCs_DataReco_5CF50F8D", "call_001_Refresh", &refresh},
        {"WrpCs_DataConn_FBC60F2A", "btp_SqGetItem", &get_item},
    };
    for (const Want& w : wants) {
        char cls[128];
        // Prefixes the fixed namespace path. snprintf truncates any name longer than 127
        // characters instead of overflowing cls.
        std::snprintf(cls, sizeof cls, "WrpNs_Vextra.WrpNs_Diagram.%s", w.cls);
        // A nonzero status stops setup at the first unresolved member. Pointers resolved before it
        // keep their new values.
        if (resolve(cls, w.member, static_cast<void**>(w.slot)) != 0)
            return PyErr_Format(PyExc_RuntimeError, "cannot resolve %s::%s", cls, w.member);
    }
    Py_RETURN_NONE;
}

PyMethodDef module_methods[] = {{"setup", setup, METH_VARARGS, nullptr}, {nullptr, nullptr, 0, nullptr}};
PyModuleDef module_def = {PyModuleDef_HEAD_INIT, "_vxbench", nullptr, -1, module_methods};

}  // namespace

PyMODINIT_FUNC PyInit__vxbench() {
    if (PyType_Ready(&plain_type) < 0) return nullptr;
    PyObject* m = PyModule_Create(&module_def);
    if (m == nullptr) return nullptr;
    // PyModule_AddObject steals a reference on success, so one is added first for the module to
    // own.
    Py_INCREF(&plain_type);
    PyModule_AddObject(m, "Plain", reinterpret_cast<PyObject*>(&plain_type));
    return m;
}
