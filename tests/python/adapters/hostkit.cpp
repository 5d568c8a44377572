// _adapters_host: starts the host against the stand-in, builds `_bindkit` with `_interop` and
// `_generic`, and reaches the stand-in's test-only members that hand out managed collections,
// enumerables and streams or consume Python ones. The start-up's module tree is not needed: the
// `_generic` creator and the FontSourceBase and Shape wrappers below stand in for it.
#include <Python.h>

#include <cstring>
#include <string>

#include "host/exchange_host.h"
#include "host/host_environment.h"
#include "runtime/adapters/adapters.h"
#include "runtime/core/identifiers.h"
#include "runtime/core/types_map.h"
#include "runtime/generic/generic.h"
#include "runtime/host_start/clr_host.h"

namespace {

// Managed assembly name, passed both to host start-up and to every delegate lookup in bind.
constexpr const char* kAssembly = "WrpInterop.Vextra.Diagram";
// Managed type that holds the test-only members bound in bind_members.
constexpr const char* kTesting = "Vextra.BindKit.Testing.Adapters";

// Out record filled by the stream members; stream_result copies its three fields into a
// PyCollectionArg.
struct CollArg {
    uint32_t kind;
    void* value;
    int64_t type_key;
};

// Managed members as native function pointers. All start null and are set during module init by
// bind_members, so none may be called before that succeeds.
struct Members {
    PyObject* (*write_list)(int32_t, VariantArg*) = nullptr;
    // Takes a kind, a converted source and flags; returns a handle and writes the type key through
    // the last pointer.
    void* (*make)(int32_t, VariantArg*, int32_t, int64_t*) = nullptr;
    PyObject* (*echo)(VariantArg*, int32_t) = nullptr;
    PyObject* (*echo_typed)(int32_t, VariantArg*) = nullptr;
    // Takes a byte pointer, a length and flags, and fills the CollArg with the resulting stream.
    void (*new_memory_stream)(const void*, int32_t, int32_t, CollArg*) = nullptr;
    void (*open_stream)(VariantArg*, CollArg*) = nullptr;
    void (*pass_stream)(VariantArg*, CollArg*) = nullptr;
    PyObject* (*read_stream)(VariantArg*, int32_t) = nullptr;
    void (*write_stream)(VariantArg*, const void*, int32_t) = nullptr;
    void* (*new_object)(const PyStringArg*) = nullptr;
} members;

// Asks the host environment to create a delegate for type.member and writes it into slot. A
// nonzero rc sets an ImportError that carries the type, member and code, so module init fails with
// that message.
bool bind(const char* type, const char* member, void* slot) {
    // Called only from PyInit after initialize_clr_host has succeeded; the environment is fetched
    // with empty arguments.
    const HostEnvironment* host = HostEnvironment::instance(nullptr, false, nullptr, nullptr, nullptr, nullptr);
    int rc = host->try_create_delegate(kAssembly, type, member, static_cast<void**>(slot));
    if (rc != 0) PyErr_Format(PyExc_ImportError, "cannot bind %s.%s (%d)", type, member, rc);
    return rc == 0;
}

// The && chain stops at the first member that fails to bind, so the ImportError names that member
// and later slots stay null.
bool bind_members() {
    return bind(kTesting, "WriteList", &members.write_list) && bind(kTesting, "Make", &members.make) &&
           bind(kTesting, "Echo", &members.echo) && bind(kTesting, "EchoTyped", &members.echo_typed) &&
           bind(kTesting, "NewMemoryStream", &members.new_memory_stream) &&
           bind(kTesting, "OpenStream", &members.open_stream) && bind(kTesting, "PassStream", &members.pass_stream) &&
           bind(kTesting, "ReadStream", &members.read_stream) && bind(kTesting, "WriteStream", &members.write_stream) &&
           bind("Vextra.BindKit.Testing.Probe", "NewObject", &members.new_object);
}

// ---- FontSourceBase and Shape: the generated wrappers' conversions, as the test needs them --------

PyObject* plain_new(PyTypeObject* type, PyObject*, PyObject*) {
    // Instances created from Python start with a null handle, so they refer to no managed object
    // until one is set.
    PyObject* self = PyType_GenericNew(type, nullptr, nullptr);
    if (self != nullptr) reinterpret_cast<PyClrObject*>(self)->handle = nullptr;
    return self;
}

// Only objects of the same Python type are compared by their handles. Otherwise NotImplemented
// lets Python try the reflected operation or fall back to its default.
PyObject* same_object(PyObject* left, PyObject* right, int op) {
    if (Py_TYPE(left) != Py_TYPE(right)) Py_RETURN_NOTIMPLEMENTED;
    return wrapClrObject_tp_richcompare(reinterpret_cast<PyClrObject*>(left)->handle,
                                        reinterpret_cast<PyClrObject*>(right)->handle, op);
}

// Only the headers are set here; ready_wrapper fills the slots before PyType_Ready.
PyTypeObject FontSourceType = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject ShapeType = {PyVarObject_HEAD_INIT(nullptr, 0)};

// Fills the type's slots, readies it, marks it as a host type and registers the managed name for
// it in the types map. The class-result conversions can then find this Python type by managed
// name. Marking runs only after PyType_Ready has succeeded.
bool ready_wrapper(PyTypeObject& t, const char* name, const char16_t* managed) {
    t.tp_name = name;
    // The instance size is a PyClrObject, so the handle field is part of each instance.
    t.tp_basicsize = sizeof(PyClrObject);
    t.tp_flags = Py_TPFLAGS_DEFAULT;
    t.tp_dealloc = wrapClrObject_tp_dealloc;
    t.tp_new = plain_new;
    t.tp_init = wrapClrObject_tp_init_fault;
    t.tp_hash = wrapClrObject_hash;
    t.tp_richcompare = same_object;
    if (PyType_Ready(&t) < 0 || !fn_set_obj_type_host_markattr(&t)) return false;
    PyWrpTypesMap::get_instance().add(managed, &t);
    return true;
}

// Follows the O& converter convention of returning 1 on success and 0 with an error set. None
// gives a null handle, and an instance of type or of a subclass gives its handle. Anything else is
// rejected.
int to_handle(PyObject* obj, void** out, PyTypeObject* type, const char* name) {
    if (obj == Py_None) {
        *out = nullptr;
        return 1;
    }
    if (PyObject_TypeCheck(obj, type)) {
        *out = reinterpret_cast<PyClrObject*>(obj)->handle;
        return 1;
    }
    // For example, passing 5 where a Shape is expected gives "can't build Shape value from 'int'".
    PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'", name, Py_TYPE(obj)->tp_name);
    return 0;
}

// Drops the partly built module and returns null, so every failure path can end with `return
// release(module)`.
PyObject* release(PyObject* module) {
    Py_DECREF(module);
    return nullptr;
}

}  // namespace

// These converters are defined outside the anonymous namespace and so have external linkage, which
// lets other translation units resolve them by these exact names.
int wrpPy_conv_py_to_clr_48237040_FontSourceBase(PyObject* obj, void** out) {
    return to_handle(obj, out, &FontSourceType, "FontSourceBase");
}
PyObject* wrpPy_conv_clr_to_py_48237040_FontSourceBase(void* handle) {
    return fn_conv_clr_clsobj_to_py_clsobj(handle, &FontSourceType);
}
int wrpPy_conv_py_to_clr_24568091_Shape(PyObject* obj, void** out) { return to_handle(obj, out, &ShapeType, "Shape"); }
// Starts null; import_point_converter fills it from the capsule during module init.
int (*wrpPyl_convcaps_py_to_clr_EDE1485C_PointF)(PyObject*, void*) = nullptr;

// The `_generic` sub-module, as start-up builds it: readied, marked and added, not registered.
PyObject* wrpPygn_mlit_FFFFFFFF_generic_wrappers() {
    // The definition is static because the module keeps a pointer to it. The second argument of
    // PyModule_Create2 is the C API version the module is built against.
    static PyModuleDef def = {PyModuleDef_HEAD_INIT, "vextra.diagram._bindkit._generic", nullptr, -1, nullptr,
                              nullptr, nullptr, nullptr, nullptr};
    PyObject* module = PyModule_Create2(&def, 1013);
    if (module == nullptr) return nullptr;
    // Array rows get the three list-like interface marks; the other rows get the two iterator
    // marks.
    struct Row {
        PyTypeObject* type;
        const char* name;
        bool array;
    } rows[] = {
        {&wrpPygn_tyds_ArrayWrapper_CBE911FC, "_ArrayWrapper_CBE911FC", true},
        {&wrpPygn_tyds_ArrayWrapper_487D88D9, "_ArrayWrapper_487D88D9", true},
        {&wrpPygn_tyds_ArrayWrapper_E7C32114, "_ArrayWrapper_E7C32114", true},
        {&wrpPygn_tyds_IterWrapper_CBE911FC, "_IterWrapper_CBE911FC", false},
        {&wrpPygn_tyds_IterWrapper_487D88D9, "_IterWrapper_487D88D9", false},
        {&wrpPygn_tyds_IterWrapper_E7C32114, "_IterWrapper_E7C32114", false},
    };
    // Each type is readied, marked with its interfaces both as additional and as implicit, and
    // then marked as a host type. Any failure abandons the module, but types readied before the
    // failure stay readied.
    for (const Row& r : rows) {
        if (PyType_Ready(r.type) < 0) return release(module);
        // The count argument must equal the number of type pointers that follow it: 3 for array
        // rows, 2 for iterator rows.
        bool marked = r.array ? fn_set_additional_ifcs_markattr(r.type, 3, &wrpPye_tyds_IListWrapper,
                                                                &wrpPye_tyds_IColWrapper, &wrpPye_tyds_IterableWrapper) &&
                                    fn_set_implicit_ifcs_markattr(r.type, 3, &wrpPye_tyds_IListWrapper,
                                                                  &wrpPye_tyds_IColWrapper, &wrpPye_tyds_IterableWrapper)
                              : fn_set_additional_ifcs_markattr(r.type, 2, &wrpPye_tyds_IDisposableWrapper,
                                                                &wrpPye_tyds_IterWrapper) &&
                                    fn_set_implicit_ifcs_markattr(r.type, 2, &wrpPye_tyds_IDisposableWrapper,
                                                                  &wrpPye_tyds_IterWrapper);
        if (!marked || !fn_set_obj_type_host_markattr(r.type)) return release(module);
        // PyModule_AddObject steals a reference only on success, so one is added first and given
        // back if the add fails.
        Py_INCREF(r.type);
        if (PyModule_AddObject(module, r.name, reinterpret_cast<PyObject*>(r.type)) < 0) {
            Py_DECREF(r.type);
            return release(module);
        }
    }
    return module;
}

namespace {

using Converter = int (*)(PyObject*, VariantArg*);

// Pairs a name that callers pass from Python with a converter from Python to a managed variant.
struct NamedConverter {
    const char* name;
    Converter fn;
    bool by_index;   // list-typed parameters: the managed side reads a Python argument by index
};

// Searched by find_converter, which takes the first entry whose name matches exactly. The five
// hex-named entries are the generic array converters, and echo_typed also uses them by id.
const NamedConverter kConverters[] = {
    {"idisposable", wrpPye_conv_py_to_clr_idisposable, false},
    {"iterable", wrpPye_conv_py_to_clr_iterable, false},
    {"iter", wrpPye_conv_py_to_clr_iter, false},
    {"icollection", wrpPye_conv_py_to_clr_icollection, false},
    {"ilist", wrpPye_conv_py_to_clr_ilist, true},
    {"array", wrpPye_conv_py_to_clr_array, true},
    {"arrlist", wrpPye_conv_py_to_clr_arrlist, true},
    {"colbase", wrpPye_conv_py_to_clr_colbase, true},
    {"rocolbase", wrpPye_conv_py_to_clr_rocolbase, true},
    {"stream", wrpPye_conv_py_to_clr_stream, false},
    {"CBE911FC", wrpPygn_conv_py_to_clr_array_CBE911FC, true},
    {"487D88D9", wrpPygn_conv_py_to_clr_array_487D88D9, true},
    {"1BA766B5", wrpPygn_conv_py_to_clr_array_1BA766B5, true},
    {"2A1D6ECF", wrpPygn_conv_py_to_clr_array_2A1D6ECF, true},
    {"242040B0", wrpPygn_conv_py_to_clr_array_242040B0, true},
};

// A linear search. On a miss it sets KeyError and returns null, so callers check for null before
// calling fn.
const NamedConverter* find_converter(const char* name) {
    for (const NamedConverter& c : kConverters)
        if (std::strcmp(c.name, name) == 0) return &c;
    PyErr_Format(PyExc_KeyError, "no converter %s", name);
    return nullptr;
}

// convert(name, obj) -> (kind, the value is obj itself, the value is obj's handle)
PyObject* convert(PyObject*, PyObject* args) {
    const char* name;
    PyObject* obj;
    if (!PyArg_ParseTuple(args, "sO", &name, &obj)) return nullptr;
    const NamedConverter* c = find_converter(name);
    // The code starts at -1 and the value at null, so the result shows exactly what the converter
    // wrote.
    VariantArg arg{-1, nullptr};
    if (c == nullptr || !c->fn(obj, &arg)) return nullptr;
    // True only when the converter passed through the managed handle of this module's own CLR
    // object; a null value never counts.
    bool is_handle = arg.value != nullptr && fn_is_this_module_clr_object(obj) &&
                     arg.value == reinterpret_cast<PyClrObject*>(obj)->handle;
    return Py_BuildValue("(iOO)", arg.code, arg.value == obj ? Py_True : Py_False, is_handle ? Py_True : Py_False);
}

// make(kind, source=None, flags=0, wrap=None): a managed collection (kinds 0-2 through the list
// writers), or a handle of another kind wrapped as `wrap` by the class-result conversion.
PyObject* make(PyObject*, PyObject* args) {
    int kind, flags = 0;
    PyObject *source = Py_None, *wrap = Py_None;
    if (!PyArg_ParseTuple(args, "i|OiO", &kind, &source, &flags, &wrap)) return nullptr;
    VariantArg src{0, nullptr};
    // The source goes through the iterable converter even when it is None, so the converter
    // decides what None becomes.
    if (!wrpPye_conv_py_to_clr_iterable(source, &src)) return nullptr;
    // Without wrap, the managed WriteList member builds the Python result itself.
    if (wrap == Py_None) return members.write_list(kind, &src);
    // PyErr_Format always returns null, so its result can be returned directly.
    if (!PyType_Check(wrap)) return PyErr_Format(PyExc_TypeError, "wrap must be a type");
    int64_t key = 0;
    void* handle = members.make(kind, &src, flags, &key);
    // Failure is detected by a pending Python error, not by the handle, because a null handle
    // alone does not signal an error here.
    if (PyErr_Occurred()) return nullptr;
    // The handle and its type key are packed into the out-arg record that the interface-result
    // conversion takes together with wrap.
    PyObjectOutArg out{handle, key};
    return fn_conv_clr_ifcimpl_to_py_ifcimpl(&out, reinterpret_cast<PyTypeObject*>(wrap));
}

// Converts obj with the named converter and passes by_index, so the managed Echo reads list-typed
// arguments by index.
PyObject* echo(PyObject*, PyObject* args) {
    const char* name;
    PyObject* obj;
    if (!PyArg_ParseTuple(args, "sO", &name, &obj)) return nullptr;
    const NamedConverter* c = find_converter(name);
    VariantArg src{0, nullptr};
    if (c == nullptr || !c->fn(obj, &src)) return nullptr;
    return members.echo(&src, c->by_index);
}

// echo_typed(id, obj): the typed reader of the id reads the argument.
PyObject* echo_typed(PyObject*, PyObject* args) {
    const char* id;
    PyObject* obj;
    if (!PyArg_ParseTuple(args, "sO", &id, &obj)) return nullptr;
    // The reader number is the position in this array, which follows the element order of the
    // generic callback tables. For example, "2A1D6ECF" selects reader 3.
    static const char* const order[] = {"487D88D9", "242040B0", "1BA766B5", "2A1D6ECF", "CBE911FC"};
    const NamedConverter* c = find_converter(id);
    VariantArg src{0, nullptr};
    // The id must name both a converter in kConverters and a reader in order. Each of the five hex
    // ids does both.
    if (c == nullptr || !c->fn(obj, &src)) return nullptr;
    for (int i = 0; i < 5; ++i)
        if (std::strcmp(order[i], id) == 0) return members.echo_typed(i, &src);
    // Reached when the id names a converter but no typed reader; for example, "ilist" converts
    // successfully and then ends here.
    return PyErr_Format(PyExc_KeyError, "no reader %s", id);
}

// A pending error from the managed call takes precedence. Otherwise the out record becomes a
// PyCollectionArg and is wrapped as a stream.
PyObject* stream_result(const CollArg& out) {
    if (PyErr_Occurred()) return nullptr;
    PyCollectionArg arg{out.kind, out.value, out.type_key};
    return fn_conv_clr_absobj_to_py_absobj(&arg, &wrpPye_tyds_StreamWrapper);
}

PyObject* memory_stream(PyObject*, PyObject* args) {
    Py_buffer data;
    int flags = 0;
    // y* requires a buffer-supporting object; the buffer is released right after the managed call.
    if (!PyArg_ParseTuple(args, "y*|i", &data, &flags)) return nullptr;
    CollArg out{};
    // The length is narrowed to int32 for the managed member.
    members.new_memory_stream(data.buf, static_cast<int32_t>(data.len), flags, &out);
    PyBuffer_Release(&data);
    return stream_result(out);
}

// One body serves both open_stream and pass_stream through a pointer to member. Because the
// entries are METH_O, obj is the single argument itself.
template <void (*Members::*Fn)(VariantArg*, CollArg*)>
PyObject* stream_of(PyObject*, PyObject* obj) {
    VariantArg src{0, nullptr};
    if (!wrpPye_conv_py_to_clr_stream(obj, &src)) return nullptr;
    CollArg out{};
    (members.*Fn)(&src, &out);
    return stream_result(out);
}

PyObject* read_stream(PyObject*, PyObject* args) {
    PyObject* obj;
    // If the caller gives no chunk size, 4096 is used.
    int chunk = 4096;
    if (!PyArg_ParseTuple(args, "O|i", &obj, &chunk)) return nullptr;
    VariantArg src{0, nullptr};
    if (!wrpPye_conv_py_to_clr_stream(obj, &src)) return nullptr;
    return members.read_stream(&src, chunk);
}

PyObject* write_stream(PyObject*, PyObject* args) {
    PyObject* obj;
    Py_buffer data;
    if (!PyArg_ParseTuple(args, "Oy*", &obj, &data)) return nullptr;
    VariantArg src{0, nullptr};
    // The write happens only if the stream converts. The buffer is released on both paths before
    // the pending error is checked.
    if (wrpPye_conv_py_to_clr_stream(obj, &src)) members.write_stream(&src, data.buf, static_cast<int32_t>(data.len));
    PyBuffer_Release(&data);
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
}

// new_object(managed type name, wrap): a probe object of the model, e.g. a Vextra.Diagram.Shape.
PyObject* new_object(PyObject*, PyObject* args) {
    PyObject *name, *wrap;
    // U requires a str and O! requires a type object; other arguments raise TypeError here.
    if (!PyArg_ParseTuple(args, "UO!", &name, &PyType_Type, &wrap)) return nullptr;
    PyStringArg view{};
    if (!fn_conv_py_string_to_clr_string(name, &view)) return nullptr;
    // The returned handle is turned into an instance of wrap by the class-object conversion.
    void* handle = members.new_object(&view);
    if (PyErr_Occurred()) return nullptr;
    return fn_conv_clr_clsobj_to_py_clsobj(handle, reinterpret_cast<PyTypeObject*>(wrap));
}

// is_not_valid(name) -> None, or the binding text of the check that failed.
PyObject* is_not_valid(PyObject*, PyObject* arg) {
    // Each check returns true when its binding is not valid and may write a description into the
    // string. These names are separate from kConverters; for example, the array check for CBE911FC
    // is "array_CBE911FC".
    static const struct {
        const char* name;
        bool (*check)(std::string&);
    } checks[] = {
        {"idisposable", wrpPye_is_not_valid_idisposable}, {"iterable", wrpPye_is_not_valid_iterable},
        {"iter", wrpPye_is_not_valid_iter},               {"icollection", wrpPye_is_not_valid_icollection},
        {"ilist", wrpPye_is_not_valid_ilist},             {"array", wrpPye_is_not_valid_array},
        {"arrlist", wrpPye_is_not_valid_arrlist},         {"colbase", wrpPye_is_not_valid_colbase},
        {"rocolbase", wrpPye_is_not_valid_rocolbase},     {"stream", wrpPye_is_not_valid_stream},
        {"array_CBE911FC", wrpPygn_is_not_valid_array_CBE911FC},
        {"iterable_CBE911FC", wrpPygn_is_not_valid_iterable_CBE911FC},
        {"iter_CBE911FC", wrpPygn_is_not_valid_iter_CBE911FC},
    };
    const char* name = PyUnicode_AsUTF8(arg);
    if (name == nullptr) return nullptr;
    for (const auto& c : checks)
        if (std::strcmp(c.name, name) == 0) {
            // The preset text is what comes back if a check reports a failure without writing its
            // own message.
            std::string message = "unchanged";
            if (!c.check(message)) Py_RETURN_NONE;
            return PyUnicode_FromString(message.c_str());
        }
    return PyErr_Format(PyExc_KeyError, "no check %s", name);
}

PyMethodDef methods[] = {
    {"convert", convert, METH_VARARGS, nullptr},
    {"make", make, METH_VARARGS, nullptr},
    {"echo", echo, METH_VARARGS, nullptr},
    {"echo_typed", echo_typed, METH_VARARGS, nullptr},
    {"memory_stream", memory_stream, METH_VARARGS, nullptr},
    {"open_stream", stream_of<&Members::open_stream>, METH_O, nullptr},
    {"pass_stream", stream_of<&Members::pass_stream>, METH_O, nullptr},
    {"read_stream", read_stream, METH_VARARGS, nullptr},
    {"write_stream", write_stream, METH_VARARGS, nullptr},
    {"new_object", new_object, METH_VARARGS, nullptr},
    {"is_not_valid", is_not_valid, METH_O, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// The size is -1, so the module has no per-module state; everything it uses lives in the globals
// above.
PyModuleDef def = {PyModuleDef_HEAD_INIT, "_adapters_host", nullptr, -1, methods, nullptr, nullptr, nullptr, nullptr};

// The PointF converter comes from the drawing module's capsule, as start-up takes it.
bool import_point_converter() {
    // The layout of the record stored in the capsule; only to_managed is taken from it.
    struct Converters {
        int (*to_managed)(PyObject*, void*);
        PyObject* (*to_python)(const void*);
    };
    // The module reference is dropped at once, since only the import itself is needed before the
    // capsule is read.
    PyObject* rasterkit = PyImport_ImportModule("vextra.rasterkit");
    if (rasterkit == nullptr) return false;
    Py_DECREF(rasterkit);
    // A null record means the capsule lookup failed and an error is set, so init fails.
    auto* record = static_cast<const Converters*>(PyCapsule_Import("vextra.rasterkit._C_APITV1_PointF", 0));
    if (record == nullptr) return false;
    wrpPyl_convcaps_py_to_clr_EDE1485C_PointF = record->to_managed;
    return true;
}

}  // namespace

// The order matters. Identifiers and the PointF converter come first, then the CLR host. The
// members can be bound only once the host is up. The wrapper types are readied before the module
// that exposes them is created.
PyMODINIT_FUNC PyInit__adapters_host(void) {
    if (!fn_intern_identifiers() || !import_point_converter()) return nullptr;
    // A nonzero return means the host did not start, and the module import fails.
    if (initialize_clr_host("3.1", kAssembly, false, "vextra", "diagram") != 0) return nullptr;
    if (!bind_members()) return nullptr;
    if (!ready_wrapper(FontSourceType, "_adapters_host.FontSourceBase", u"Vextra.Diagram.FontSourceBase") ||
        !ready_wrapper(ShapeType, "_adapters_host.Shape", u"Vextra.Diagram.Shape"))
        return nullptr;
    PyObject* module = PyModule_Create(&def);
    if (module == nullptr) return nullptr;
    // Adds the common wrappers into this module; a null result means that failed.
    if (wrpPye_mlit_FFFFFFFF_common_wrappers(module) == nullptr) return release(module);
    // AddObject steals these references on success, so each type is given one first.
    Py_INCREF(&FontSourceType);
    Py_INCREF(&ShapeType);
    if (PyModule_AddObject(module, "FontSourceBase", reinterpret_cast<PyObject*>(&FontSourceType)) < 0 ||
        PyModule_AddObject(module, "Shape", reinterpret_cast<PyObject*>(&ShapeType)) < 0)
        return release(module);
    return module;
}
