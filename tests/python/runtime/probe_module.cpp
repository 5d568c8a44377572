// _vextra_runtime_probe: starts the host with initialize_clr_host against the stand-in and
// exposes wrapper types, result conversions, marks, callbacks and the module protocol to tests.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <map>
#include <string>

#include "host/host_environment.h"
#include "runtime/callbacks/list_callbacks.h"
#include "runtime/callbacks/rawio_callbacks.h"
#include "runtime/convert/bytes.h"
#include "runtime/convert/datetime.h"
#include "runtime/convert/decimal.h"
#include "runtime/convert/guid.h"
#include "runtime/convert/integers.h"
#include "runtime/convert/strings.h"
#include "runtime/convert/variant.h"
#include "runtime/core/clr_object.h"
#include "runtime/core/errors.h"
#include "runtime/core/identifiers.h"
#include "runtime/core/types_map.h"
#include "runtime/host_start/clr_host.h"
#include "runtime/host_start/generic_callbacks.h"
#include "runtime/protocol/arguments.h"
#include "runtime/protocol/descriptors.h"
#include "runtime/protocol/imports.h"
#include "runtime/protocol/version.h"

namespace {

const char kAssembly[] = "WrpInterop.Vextra.Diagram";

// A Probe member bound by name, once.
template <typename Fn>
Fn probe(const char* member) {
    // One map exists per instantiation of Fn, because a function-local static in a template is
    // separate for each template argument, so binding the same member under two signatures binds
    // it twice.
    static std::map<std::string, void*> bound;
    // operator[] inserts a null slot the first time a name is seen, so the first call for a member
    // falls through to the binding below; later calls reuse the stored pointer.
    void*& slot = bound[member];
    if (slot == nullptr) {
        HostEnvironment* host = HostEnvironment::instance(nullptr, false, nullptr, nullptr, nullptr, nullptr);
        // try_create_delegate writes the function pointer straight into the map slot; its result
        // is not checked, so the cast below returns whatever the slot then holds.
        host->try_create_delegate(kAssembly, "Vextra.BindKit.Testing.Probe", member, &slot);
    }
    // The caller's Fn must match the unmanaged signature of the Probe member, because nothing here
    // checks it.
    return reinterpret_cast<Fn>(slot);
}

// Treats obj as a PyClrObject, so it may only be given instances of the wrapper types built by
// make_wrapper, whose layout begins with PyClrObject.
void* handle_of(PyObject* obj) { return reinterpret_cast<PyClrObject*>(obj)->handle; }

// ----- wrapper types ---------------------------------------------------------------------------

PyObject* wrapper_richcompare(PyObject* a, PyObject* b, int op) {
    // Returning NotImplemented lets Python try the reflected comparison and then fall back to
    // identity for == and !=, instead of reading a foreign object's memory as a handle.
    if (!fn_is_this_module_clr_object(b)) Py_RETURN_NOTIMPLEMENTED;
    return wrapClrObject_tp_richcompare(handle_of(a), handle_of(b), op);
}

PyObject* struct_richcompare(PyObject* a, PyObject* b, int op) {
    // The kind written by the instance check is not used here; only whether b is a wrapper
    // instance of this module matters.
    int32_t kind = 0;
    if (!fn_is_this_module_clr_instance(b, &kind)) Py_RETURN_NOTIMPLEMENTED;
    return wrapClrStruct_tp_richcompare(handle_of(a), handle_of(b), op);
}

PyObject* broken_new(PyTypeObject*, PyObject*, PyObject*) {
    // PyInit installs this as Broken's tp_new, so calling Broken() from Python fails here while
    // the type stays in the module and in the types map like the others.
    PyErr_SetString(PyExc_TypeError, "Broken cannot be used");
    return nullptr;
}

// Returns the type by value; it is copied into a global below. is_struct switches dealloc, hash,
// text form and comparison to the struct functions. size lets a type reserve room past
// PyClrObject.
PyTypeObject make_wrapper(const char* name, bool is_struct = false, Py_ssize_t size = sizeof(PyClrObject)) {
    // Every slot not set below stays zero, and ob_type stays null until the type is readied.
    PyTypeObject t = {PyVarObject_HEAD_INIT(nullptr, 0)};
    t.tp_name = name;
    t.tp_basicsize = size;
    // Without Py_TPFLAGS_BASETYPE, Python code cannot subclass any of these types.
    t.tp_flags = Py_TPFLAGS_DEFAULT;
    t.tp_dealloc = is_struct ? wrapClrStruct_tp_dealloc : wrapClrObject_tp_dealloc;
    t.tp_hash = is_struct ? wrapClrStruct_hash : wrapClrObject_hash;
    t.tp_repr = is_struct ? wrapClrStruct_str : wrapClrObject_str;
    t.tp_richcompare = is_struct ? struct_richcompare : wrapper_richcompare;
    // Calling a wrapper type from Python first allocates through PyType_GenericNew, which
    // zero-fills the object so its handle starts null. It then reaches
    // wrapClrObject_tp_init_fault, for struct types as well.
    t.tp_init = wrapClrObject_tp_init_fault;
    t.tp_new = PyType_GenericNew;
    return t;
}

// These globals are built during static initialisation, before PyInit runs. PyInit afterwards
// changes only Broken's tp_new.
PyTypeObject Base_Type = make_wrapper("vextra.diagram.Base");
PyTypeObject Shape_Type = make_wrapper("vextra.diagram.Shape");
PyTypeObject IShape_Type = make_wrapper("vextra.diagram.IShape");
PyTypeObject Page_Type = make_wrapper("vextra.diagram.Page");
PyTypeObject Broken_Type = make_wrapper("vextra.diagram.Broken");
PyTypeObject Point_Type = make_wrapper("vextra.diagram.Point", true);
// Big is laid out 8 bytes larger than PyClrObject, so its instances carry room beyond the handle.
PyTypeObject Big_Type = make_wrapper("vextra.diagram.Big", false, sizeof(PyClrObject) + 8);

// One row per static type: the pointer, the module attribute it is added under, and an optional
// UTF-16 managed full name.
struct Registered {
    PyTypeObject* type;
    const char* attr;
    const char16_t* managed_name;
};

// IShape and Big have no managed name, so PyInit adds them to the module but never registers them
// in PyWrpTypesMap.
const Registered kTypes[] = {
    {&Base_Type, "Base", u"Vextra.Diagram.Base"},    {&Shape_Type, "Shape", u"Vextra.Diagram.Shape"},
    {&IShape_Type, "IShape", nullptr},               {&Page_Type, "Page", u"Vextra.Diagram.Page"},
    {&Broken_Type, "Broken", u"Vextra.Diagram.Broken"}, {&Point_Type, "Point", u"Vextra.Diagram.Point"},
    {&Big_Type, "Big", nullptr},
};

// ----- start -----------------------------------------------------------------------------------

PyObject* not_yet(PyObject*) {
    // Target of the placeholder callbacks that start installs; reaching it raises
    // NotImplementedError.
    PyErr_SetString(PyExc_NotImplementedError, "not part of the probe");
    return nullptr;
}

PyObject* start(PyObject*, PyObject*) {
    // The order is fixed: identifiers are interned first, then the runtime's callback tables get
    // placeholders for the five generic element kinds, and only then does the host start.
    if (!fn_intern_identifiers()) return nullptr;
    // Entries that later parts of the runtime provide; the probe never calls them.
    void* placeholder = reinterpret_cast<void*>(not_yet);
    vextra_set_olist_writer_callbacks(placeholder, placeholder, placeholder);
    for (auto e : {GenericElement::FontSourceBase_487D88D9, GenericElement::Shape_242040B0,
                   GenericElement::Double_1BA766B5, GenericElement::PointF_2A1D6ECF, GenericElement::String_CBE911FC}) {
        vextra_set_generic_list_reader(e, placeholder);
        vextra_set_generic_sequence_reader(e, placeholder);
    }
    // A non-zero status counts as failure; NULL is returned with whatever error the host start
    // left pending.
    if (initialize_clr_host("3.1", kAssembly, false, "vextra", "diagram") != 0) return nullptr;
    Py_RETURN_NONE;
}

// Same start with the callback tables left unfilled, so the host starts with those entries unset.
PyObject* start_without_tables(PyObject*, PyObject*) {
    if (!fn_intern_identifiers()) return nullptr;
    if (initialize_clr_host("3.1", kAssembly, false, "vextra", "diagram") != 0) return nullptr;
    Py_RETURN_NONE;
}

// ----- objects and results ---------------------------------------------------------------------

void* new_handle(PyObject* name) {
    // Zero-initialised, then filled from the Python str and passed by pointer to the managed side.
    PyStringArg arg{};
    if (!fn_conv_py_string_to_clr_string(name, &arg)) return nullptr;
    void* handle = probe<void* (*)(const PyStringArg*)>("NewObject")(&arg);
    // Managed calls report failure as a pending Python error, so the handle is used only when no
    // error is pending.
    return PyErr_Occurred() ? nullptr : handle;
}

// The int64 type key that the interface and collection conversions pair with a handle.
int64_t key_of(void* handle) { return probe<int64_t (*)(void*)>("TypeKey")(handle); }

PyObject* new_object(PyObject*, PyObject* args) {
    PyObject* name;
    PyTypeObject* declared;
    // "UO!" requires a str managed type name and a Python type object as the declared type.
    if (!PyArg_ParseTuple(args, "UO!", &name, &PyType_Type, &declared)) return nullptr;
    void* handle = new_handle(name);
    if (handle == nullptr) return nullptr;
    // The Python type of the result is chosen by fn_conv_clr_clsobj_to_py_clsobj from the handle,
    // the declared type and the types map filled in PyInit.
    return fn_conv_clr_clsobj_to_py_clsobj(handle, declared);
}

PyObject* null_result(PyObject*, PyObject* args) {
    PyTypeObject* declared;
    if (!PyArg_ParseTuple(args, "O!", &PyType_Type, &declared)) return nullptr;
    // Converts a null handle, showing what the conversion gives for a null managed result.
    return fn_conv_clr_clsobj_to_py_clsobj(nullptr, declared);
}

PyObject* interface_result(PyObject*, PyObject* args) {
    PyObject* name;
    PyTypeObject* declared;
    if (!PyArg_ParseTuple(args, "UO!", &name, &PyType_Type, &declared)) return nullptr;
    void* handle = new_handle(name);
    if (handle == nullptr) return nullptr;
    // The out argument carries the handle together with its type key, as the interface conversion
    // expects.
    PyObjectOutArg out{handle, key_of(handle)};
    return fn_conv_clr_ifcimpl_to_py_ifcimpl(&out, declared);
}

// (conversion, kind, managed type name or Python object, declared type)
PyObject* collection_result(PyObject*, PyObject* args) {
    const char* which;
    unsigned int kind;
    PyObject* value;
    PyTypeObject* declared;
    if (!PyArg_ParseTuple(args, "sIOO!", &which, &kind, &value, &PyType_Type, &declared)) return nullptr;
    // value starts as the Python object itself. For kind 2 it is passed on unchanged, for example
    // a Python list. Any other kind treats it as a managed type name such as
    // "Vextra.Diagram.Page", creates that object and stores its handle and type key.
    PyCollectionArg out{kind, value, 0};
    if (kind != 2) {
        out.value = new_handle(value);
        // new_handle needs a str here; any other value fails in the string conversion with its
        // error.
        if (out.value == nullptr) return nullptr;
        out.type_key = key_of(out.value);
    }
    std::string w = which;
    // Only "btp" and "abs" are matched exactly; any other text, a misspelt one included, selects
    // the interface-with-sequence conversion.
    if (w == "btp") return fn_conv_clr_btpobj_to_py_btpobj(&out, declared);
    if (w == "abs") return fn_conv_clr_absobj_to_py_absobj(&out, declared);
    return fn_conv_clr_ifcimpl_to_py_ifcimpl_wps(&out, declared);
}

PyObject* write_object(PyObject*, PyObject* obj) {
    // WriteObject hands back a PyObject*, possibly null with an error set, and
    // fn_take_ready_py_result receives it with the expected kind "object".
    PyObject* result = probe<PyObject* (*)(void*)>("WriteObject")(handle_of(obj));
    return fn_take_ready_py_result(result, "object");
}

PyObject* try_write_object(PyObject*, PyObject* obj) {
    PyObject* out = nullptr;
    int32_t status = probe<int32_t (*)(void*, PyObject**)>("TryWriteObject")(handle_of(obj), &out);
    // -1 is the failure status with an error pending; any other status with an error pending also
    // fails.
    if (status == -1) return nullptr;
    if (PyErr_Occurred()) return nullptr;
    // "N" steals a reference, so None is increfed first to have one to give. For example, status 0
    // with nothing written gives (0, None).
    return Py_BuildValue("(iN)", status, out != nullptr ? out : (Py_INCREF(Py_None), Py_None));
}

PyObject* copy_wrapper(PyObject*, PyObject* obj) {
    // CopyHandle returns a second handle; it is wrapped in obj's own Python type, so the copy and
    // the original share a type but hold separate handles.
    void* handle = probe<void* (*)(void*)>("CopyHandle")(handle_of(obj));
    if (PyErr_Occurred()) return nullptr;
    return fn_py_clr_type_generic_new(handle, Py_TYPE(obj));
}

PyObject* set_text(PyObject*, PyObject* args) {
    PyObject *obj, *text;
    if (!PyArg_ParseTuple(args, "OO", &obj, &text)) return nullptr;
    PyStringArg arg{};
    if (!fn_conv_py_string_to_clr_string(text, &arg)) return nullptr;
    // The wrapper's handle and the converted text go to the managed SetText; any failure returns
    // as a pending Python error.
    probe<void (*)(void*, const PyStringArg*)>("SetText")(handle_of(obj), &arg);
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
}

PyObject* set_hash(PyObject*, PyObject* args) {
    PyObject* obj;
    int hash;
    if (!PyArg_ParseTuple(args, "Oi", &obj, &hash)) return nullptr;
    // The int parsed with "i" is passed to SetHash unchanged as int32.
    probe<void (*)(void*, int32_t)>("SetHash")(handle_of(obj), hash);
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
}

PyObject* hold(PyObject*, PyObject* args) {
    PyObject *obj, *value;
    if (!PyArg_ParseTuple(args, "OO", &obj, &value)) return nullptr;
    // The Python object itself, not a conversion of it, is handed to the managed Hold together
    // with the handle.
    probe<void (*)(void*, PyObject*)>("Hold")(handle_of(obj), value);
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
}

PyObject* held(PyObject*, PyObject* obj) {
    PyObject* result = probe<PyObject* (*)(void*)>("Held")(handle_of(obj));
    if (PyErr_Occurred()) {
        // A result returned together with a pending error is released, so failure returns NULL
        // without keeping that reference.
        Py_XDECREF(result);
        return nullptr;
    }
    return fn_take_ready_py_result(result, "object");
}

// The text form called while a KeyError("entry") is pending: (text or None, the error after).
PyObject* repr_with_pending(PyObject*, PyObject* obj) {
    // The error is set before the text form runs, so the returned pair shows whether
    // wrapClrObject_str kept, cleared or replaced a pending error.
    PyErr_SetString(PyExc_KeyError, "entry");
    PyObject* text = wrapClrObject_str(obj);
    PyObject *t, *v, *tb;
    // Fetching clears the indicator, and normalising turns the pending string into an exception
    // instance, so v is for example KeyError('entry').
    PyErr_Fetch(&t, &v, &tb);
    PyErr_NormalizeException(&t, &v, &tb);
    Py_XDECREF(t);
    Py_XDECREF(tb);
    // Both items are stolen with "N", so a null text or error is replaced by a new reference to
    // None.
    return Py_BuildValue("(NN)", text != nullptr ? text : (Py_INCREF(Py_None), Py_None),
                         v != nullptr ? v : (Py_INCREF(Py_None), Py_None));
}

// Gives the handle address as an int, and 0 when the handle is null.
PyObject* raw_handle(PyObject*, PyObject* obj) { return PyLong_FromVoidPtr(handle_of(obj)); }

PyObject* hash_of_null(PyObject*, PyObject*) {
    // A wrapper without a handle (creation failed before one was stored).
    PyObject* obj = PyType_GenericNew(&Base_Type, nullptr, nullptr);
    if (obj == nullptr) return nullptr;
    Py_DECREF(obj);
    Py_RETURN_NONE;
}

// ----- errors ----------------------------------------------------------------------------------

PyObject* raise_managed(PyObject*, PyObject* args) {
    PyObject *first, *second;
    if (!PyArg_ParseTuple(args, "OO", &first, &second)) return nullptr;
    PyStringArg a{}, b{};
    // Both strings are converted before the managed call; the first conversion that fails returns
    // with its error.
    if (!fn_conv_py_string_to_clr_string(first, &a) || !fn_conv_py_string_to_clr_string(second, &b)) return nullptr;
    probe<void (*)(const PyStringArg*, const PyStringArg*)>("Raise")(&a, &b);
    // Raise reports through a pending error, so None comes back only when the managed call left
    // none.
    return PyErr_Occurred() ? nullptr : (Py_INCREF(Py_None), Py_None);
}

// Calls func(); with its error pending asks the managed side to catch and clear it.
PyObject* catch_text(PyObject*, PyObject* func) {
    // The call's result is discarded and any error it raised stays pending, so CatchAndClear sees
    // it. If func succeeds, no error is pending.
    PyObject* result = PyObject_CallObject(func, nullptr);
    Py_XDECREF(result);
    PyObject* text = nullptr;
    // The managed side writes its text through the pointer and returns a status; both go into the
    // returned tuple.
    int32_t status = probe<int32_t (*)(PyObject**)>("CatchAndClear")(&text);
    if (PyErr_Occurred()) {
        Py_XDECREF(text);
        return nullptr;
    }
    return Py_BuildValue("(iN)", status, text);
}

PyObject* chain_or_format(PyObject*, PyObject* args) {
    const char* text;
    if (!PyArg_ParseTuple(args, "s", &text)) return nullptr;
    // NULL is returned in every case, so Python sees whatever error PyShErr_ChainOrFormat leaves
    // pending.
    PyShlErr_ChainOrFormat(PyExc_ValueError, text);
    return nullptr;
}

// report(pending, name, args...): with `pending` a text, a TypeError of that text is pending
// first; then the named reporter runs and its error is raised.
PyObject* report(PyObject*, PyObject* args) {
    PyObject* pending;
    const char* name;
    const char *a = nullptr, *b = nullptr;
    int code = 0;
    // "Os|iss": pending is any object and name a str; code, a and b are optional, so a and b stay
    // null when left out. Example: report(None, "module1", 3, "x").
    if (!PyArg_ParseTuple(args, "Os|iss", &pending, &name, &code, &a, &b)) return nullptr;
    // The pending object becomes the value of a TypeError set before the reporter runs, so its
    // handling of an earlier error can be observed.
    if (pending != Py_None) PyErr_SetObject(PyExc_TypeError, pending);
    std::string n = name;
    // Each name selects one reporter and one overload; a and b are passed as parsed, null when
    // they were omitted.
    if (n == "module0") PyShlErr_ModuleInitializationInternalError(code);
    else if (n == "module1") PyShlErr_ModuleInitializationInternalError(code, a);
    else if (n == "module2") PyShlErr_ModuleInitializationInternalError(code, a, b);
    else if (n == "type1") PyShlErr_TypeInitializationInternalError(code, a);
    else if (n == "type2") PyShlErr_TypeInitializationInternalError(code, a, b);
    else if (n == "pyinit") PyShlErr_ModulePyInitError(a, code);
    else if (n == "dependency") PyShlErr_DependencyImportError(a);
    else if (n == "module") PyShlErr_UnableToImportModule(a);
    else if (n == "capsule") PyShlErr_CapsuleImportError(a);
    else if (n == "enum") PyShlErr_EnumTypeInitialization(a, b);
    else if (n == "type") {
        // UnableToImportType takes the type name as a Python str, which is built here and released
        // after the call.
        PyObject* type_name = PyUnicode_FromString(a);
        if (type_name == nullptr) return nullptr;
        PyShlErr_UnableToImportType(type_name, b);
        Py_DECREF(type_name);
    } else PyErr_Format(PyExc_ValueError, "no reporter %s", name);
    // NULL in every case; an unknown name raises ValueError instead of calling a reporter.
    return nullptr;
}

// Passes a null result with no error pending and the kind "str" to the result taker.
PyObject* ready_result(PyObject*, PyObject*) { return fn_take_ready_py_result(nullptr, "str"); }

// ----- marks -----------------------------------------------------------------------------------

PyObject* host_mark(PyObject*, PyObject* obj) {
    // kind starts at -1. The second item of the tuple is None when the instance check is false.
    int32_t kind = -1;
    bool has = fn_is_object_has_host_markattr(obj);
    bool inst = fn_is_instance_has_host_markattr(obj, &kind);
    return Py_BuildValue("(OO)", has ? Py_True : Py_False, inst ? PyLong_FromLong(kind) : (Py_INCREF(Py_None), Py_None));
}

// Stores any value under the host mark of a static type (Python code cannot).
PyObject* set_host_mark(PyObject*, PyObject* args) {
    PyTypeObject* type;
    PyObject* value;
    if (!PyArg_ParseTuple(args, "O!O", &PyType_Type, &type, &value)) return nullptr;
    // Writes straight into tp_dict under the interned mark key, which is interned in PyInit.
    // PyType_Modified invalidates the type's attribute cache so lookups see the new entry.
    if (PyDict_SetItem(type->tp_dict, PyWrpIdMarkattr_VextraClrHost, value) < 0) return nullptr;
    PyType_Modified(type);
    Py_RETURN_NONE;
}

PyObject* clr_instance(PyObject*, PyObject* obj) {
    int32_t kind = -1;
    // None when obj is not a wrapper instance of this module, otherwise the kind the check
    // reports.
    if (!fn_is_this_module_clr_instance(obj, &kind)) Py_RETURN_NONE;
    return PyLong_FromLong(kind);
}

PyObject* set_marks(PyObject*, PyObject* args) {
    PyTypeObject *type, *ifc;
    const char* which;
    if (!PyArg_ParseTuple(args, "O!sO!", &PyType_Type, &type, &which, &PyType_Type, &ifc)) return nullptr;
    std::string w = which;
    // "additional" and "implicit" record ifc as the type's single interface for that mark; any
    // other text records ifc as the external ancestor.
    bool ok = w == "additional" ? fn_set_additional_ifcs_markattr(type, 1, ifc)
              : w == "implicit" ? fn_set_implicit_ifcs_markattr(type, 1, ifc)
                                : fn_set_external_ancestor_markattr(type, ifc);
    if (!ok) return nullptr;
    Py_RETURN_NONE;
}

// The interface may be None: a null type, asked only of the ancestor mark.
PyObject* test_marks(PyObject*, PyObject* args) {
    PyObject *obj, *arg;
    if (!PyArg_ParseTuple(args, "OO", &obj, &arg)) return nullptr;
    // With None, ifc is null: the additional and implicit checks are skipped as false, and only
    // the ancestor check receives the null type.
    PyTypeObject* ifc = arg == Py_None ? nullptr : reinterpret_cast<PyTypeObject*>(arg);
    if (ifc != nullptr && !PyType_Check(arg)) return PyErr_Format(PyExc_TypeError, "a type or None");
    bool additional = ifc != nullptr && fn_contains_additional_ifc_markattr(obj, ifc);
    // The implicit mark is asked only when obj is itself a type; for instances it is always False.
    bool implicit = ifc != nullptr && PyType_Check(obj) &&
                    fn_contains_implicit_ifc_markattr(reinterpret_cast<PyTypeObject*>(obj), ifc);
    bool ancestor = fn_has_external_ancestor_markattr(obj, ifc);
    return Py_BuildValue("(OOO)", additional ? Py_True : Py_False, implicit ? Py_True : Py_False,
                         ancestor ? Py_True : Py_False);
}

// ----- module protocol -------------------------------------------------------------------------

PyObject* make_version(PyObject*, PyObject* args) {
    int a, b, c, d;
    const char* text;
    if (!PyArg_ParseTuple(args, "iiiis", &a, &b, &c, &d, &text)) return nullptr;
    return PyShVersionAttr_Create(a, b, c, d, text);
}

PyObject* import_ref_module(PyObject*, PyObject* args) {
    const char *importer, *name;
    int32_t r[4];
    // The reference version is a 4-tuple of ints unpacked into r.
    if (!PyArg_ParseTuple(args, "ss(iiii)", &importer, &name, &r[0], &r[1], &r[2], &r[3])) return nullptr;
    return PyShImport_ImportRefModule(importer, name, r);
}

PyObject* import_type(PyObject*, PyObject* args) {
    const char* module;
    PyObject* attr;
    if (!PyArg_ParseTuple(args, "sU", &module, &attr)) return nullptr;
    return PyShImport_ImportType(module, attr);
}

PyObject* check_args(PyObject*, PyObject* args) {
    long long n, lo, hi;
    PyObject* name;
    if (!PyArg_ParseTuple(args, "LOLL", &n, &name, &lo, &hi)) return nullptr;
    // A None name becomes a null name. A true result means the count is out of range and returns
    // NULL; otherwise False. Example: (3, "f", 0, 2) fails, (1, None, 0, 2) gives False.
    if (fn_check_args_count_out_of_range(n, name == Py_None ? nullptr : PyUnicode_AsUTF8(name), lo, hi)) return nullptr;
    Py_RETURN_FALSE;
}

// (first argument as a 1-tuple) -> the size read, or -7 when None left it unchanged.
PyObject* optional_size(PyObject*, PyObject* args) {
    int64_t size = -7;
    if (!fn_conv_py_optional_to_ssize_t(args, &size)) return nullptr;
    return PyLong_FromLongLong(size);
}

// A by-reference Int32: reads the list's first item (0 when there is none), pushes it plus one.
PyObject* by_ref(PyObject*, PyObject* obj) {
    int32_t value = 0;
    // The list starts null and the Int32 converter is cast to the generic converter type; the
    // by-reference conversion fills the list and value.
    PyParamByRef arg{nullptr, reinterpret_cast<PyShArgConverter>(fn_conv_py_long_to_clr_int32), &value};
    if (!fn_conv_py_parbyref_to_clr_parbyref(obj, &arg)) return nullptr;
    // Example: given [] the read value stays 0 and 1 is pushed onto that list.
    if (fn_push_parbyref_outvalue(arg.list, PyLong_FromLong(value + 1)) < 0) return nullptr;
    Py_RETURN_NONE;
}

// A nullable Int32: (has value, value).
PyObject* nullable(PyObject*, PyObject* obj) {
    int32_t value = 0;
    // has_value starts at 0. Example: nullable(None) gives (0, 0) and nullable(7) gives (1, 7).
    PyNullableArg arg{0, reinterpret_cast<PyShArgConverter>(fn_conv_py_long_to_clr_int32), &value};
    if (!fn_conv_py_nullable_to_clr_nullable(obj, &arg)) return nullptr;
    return Py_BuildValue("(ii)", arg.has_value, value);
}

PyObject* answer_get(PyObject* self, void*) {
    // Static: called without an instance.
    if (self != nullptr) {
        PyErr_SetString(PyExc_SystemError, "static getter got an instance");
        return nullptr;
    }
    return PyLong_FromLong(42);
}

// Used both by field_descriptor and by the "answer" static field that PyInit puts on Holder.
PyGetSetDef answer_def = {const_cast<char*>("answer"), answer_get, nullptr, const_cast<char*>("The answer."), nullptr};

PyObject* describe_type(PyObject* self, PyObject* args, PyObject* kwargs) {
    // The type form gets the call's argument tuple and keyword dict, which are shown as None when
    // absent.
    return Py_BuildValue("(sOO)", "type", args != nullptr ? args : Py_None, kwargs != nullptr ? kwargs : Py_None);
}
PyObject* describe_instance(PyObject* self, PyObject*) {
    // The instance form returns the self it was bound to.
    return Py_BuildValue("(sO)", "instance", self);
}

// Cast through void(*)(void) because a three-argument function does not match PyCFunction.
PyMethodDef describe_type_def = {"describe", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(describe_type)),
                                 METH_VARARGS | METH_KEYWORDS, nullptr};
// Both defs are named "describe". PyInit joins them into one Holder descriptor, and method_object
// picks one of them.
PyMethodDef describe_instance_def = {"describe", describe_instance, METH_NOARGS, "Describes."};

PyTypeObject Holder_Type = [] {
    PyTypeObject t = {PyVarObject_HEAD_INIT(nullptr, 0)};
    t.tp_name = "vextra.diagram.Holder";
    // Holder instances are plain objects with no fields; all of Holder's behaviour comes from the
    // descriptors PyInit adds.
    t.tp_basicsize = sizeof(PyObject);
    t.tp_flags = Py_TPFLAGS_DEFAULT;
    t.tp_new = PyType_GenericNew;
    return t;
}();

PyObject* method_object(PyObject*, PyObject* args) {
    PyObject* self;
    int noargs;
    if (!PyArg_ParseTuple(args, "Op", &self, &noargs)) return nullptr;
    // A true noargs selects the instance form. A None self becomes null, so the method object has
    // no self.
    return PyShCMethod_New(&Holder_Type, noargs ? &describe_instance_def : &describe_type_def,
                           self == Py_None ? nullptr : self);
}

// A new descriptor on each call, separate from the one stored in Holder's dict.
PyObject* field_descriptor(PyObject*, PyObject*) { return PyShDescr_NewStaticField(&Holder_Type, &answer_def); }

// ----- callbacks over Python objects -----------------------------------------------------------

PyObject* status(long long value) {
    // Turns a callback's status into (status, exception or None). Fetching clears the pending
    // error, so callback failures come back as data instead of being raised.
    if (PyErr_Occurred()) {
        PyObject *t, *v, *tb;
        PyErr_Fetch(&t, &v, &tb);
        PyErr_NormalizeException(&t, &v, &tb);
        Py_XDECREF(t);
        Py_XDECREF(tb);
        // Normalising makes v an exception instance, which "N" steals; the type and traceback are
        // released.
        return Py_BuildValue("(LN)", value, v);
    }
    return Py_BuildValue("(LO)", value, Py_None);
}

PyObject* callback(PyObject*, PyObject* args) {
    const char* name;
    PyObject* target;
    PyObject* value = Py_None;
    long long number = 0;
    // value defaults to None and number to 0, so callbacks that need neither can be called with
    // two arguments.
    if (!PyArg_ParseTuple(args, "sO|OL", &name, &target, &value, &number)) return nullptr;
    std::string n = name;
    Py_INCREF(value);   // the list and sequence callbacks take it over
    if (n == "oseq_contains") return status(fn_clbk_oseq_contains(target, value));
    if (n == "oseq_index_of") return status(fn_clbk_oseq_index_of(target, value));
    if (n == "olist_contains") return status(fn_clbk_olist_contains(target, value));
    if (n == "olist_index_of") return status(fn_clbk_olist_index_of(target, value));
    if (n == "olist_remove") return status(fn_clbk_olist_remove(target, value));
    if (n == "olist_add") return status(fn_clbk_olist_add(target, value));
    if (n == "olist_insert") return status(fn_clbk_olist_insert(target, static_cast<int32_t>(number), value));
    // The callbacks below do not take value over, so the extra reference is dropped first;
    // rawio_write still reads value, which the argument tuple keeps alive.
    Py_DECREF(value);
    if (n == "ucol_remove_at") return status(fn_clbk_ucol_remove_at(target, static_cast<int32_t>(number)));
    if (n == "olist_get_item" || n == "oseq_get_item") {
        // out starts as -1 and null; a status of 0 means out.value holds the item.
        VariantArg out{-1, nullptr};
        int32_t s = n == "olist_get_item" ? fn_clbk_olist_get_item(target, static_cast<int32_t>(number), &out)
                                          : fn_clbk_oseq_get_item(target, static_cast<int32_t>(number), &out);
        if (s == 0) {
            PyObject* item = static_cast<PyObject*>(out.value);
            // Only the list getter's item is increfed before "N" steals it; the sequence getter's
            // item is passed on as returned.
            if (n == "olist_get_item") Py_INCREF(item);
            return Py_BuildValue("(iN)", s, item);
        }
        return status(s);
    }
    if (n == "ucol_get_enumerator") {
        PyObject* it = fn_clbk_ucol_get_enumerator(target);
        // A null enumerator becomes (-1, pending error).
        return it != nullptr ? Py_BuildValue("(iN)", 0, it) : status(-1);
    }
    if (n == "ucol_get_unicode_bytes") {
        PyObject* holder = nullptr;
        int32_t count = -1;
        const char16_t* units = nullptr;
        // A false result gives (0, error or None). On success count UTF-16 units are copied into a
        // list of ints before holder is released.
        if (!fn_clbk_ucol_get_unicode_bytes(target, &holder, &count, &units)) return status(0);
        PyObject* list = PyList_New(count);
        for (int32_t i = 0; i < count; ++i) PyList_SET_ITEM(list, i, PyLong_FromLong(units[i]));
        Py_DECREF(holder);
        return Py_BuildValue("(iN)", 1, list);
    }
    if (n == "rawio_write_byte") return status(fn_clbk_rawio_write_byte(target, static_cast<int32_t>(number)));
    if (n == "rawio_readbyte") return status(fn_clbk_rawio_readbyte(target));
    if (n == "rawio_read") {
        char buffer[16] = {};
        int32_t s = fn_clbk_rawio_read(target, buffer, static_cast<int32_t>(number));
        // A positive s is the number of bytes read and is returned as bytes of that length; 0 or a
        // negative value goes through status.
        return s > 0 ? Py_BuildValue("(iy#)", s, buffer, static_cast<Py_ssize_t>(s)) : status(s);
    }
    if (n == "rawio_write") {
        Py_buffer view;
        // value must support the buffer protocol; the view is released after the write, whatever
        // status the write returns.
        if (PyObject_GetBuffer(value, &view, PyBUF_SIMPLE) < 0) return nullptr;
        int32_t s = fn_clbk_rawio_write(target, view.buf, static_cast<int32_t>(view.len));
        PyBuffer_Release(&view);
        return status(s);
    }
    if (n == "rawio_length") return status(fn_clbk_rawio_length(target));
    if (n == "rawio_readable") return status(fn_clbk_rawio_readable(target));
    if (n == "rawio_close") {
        // close returns nothing, so only a pending error signals failure.
        fn_clbk_rawio_close(target);
        if (PyErr_Occurred()) return nullptr;
        Py_RETURN_NONE;
    }
    PyErr_Format(PyExc_ValueError, "no callback %s", name);
    return nullptr;
}

// ----- echoes through the stand-in -------------------------------------------------------------

template <typename T>
using Conv = int (*)(PyObject*, T*);

template <typename T, typename Back>
PyObject* echo_scalar(PyObject* value, Conv<T> conv, const char* member, Back back) {
    T v{};
    if (!conv(value, &v)) return nullptr;
    T r = probe<T (*)(T)>(member)(v);
    if (PyErr_Occurred()) return nullptr;
    return back(r);
}

PyObject* echo(PyObject*, PyObject* args) {
    const char* kind;
    PyObject* value;
    if (!PyArg_ParseTuple(args, "sO", &kind, &value)) return nullptr;
    std::string k = kind;
    // For the small integer types a lambda widens to long; the wider types use the runtime
    // writers.
    if (k == "int8") return echo_scalar<int8_t>(value, fn_conv_py_long_to_clr_int8, "EchoInt8", [](int8_t v) { return PyLong_FromLong(v); });
    if (k == "uint8") return echo_scalar<uint8_t>(value, fn_conv_py_ulong_to_clr_uint8, "EchoUInt8", [](uint8_t v) { return PyLong_FromLong(v); });
    if (k == "int16") return echo_scalar<int16_t>(value, fn_conv_py_long_to_clr_int16, "EchoInt16", [](int16_t v) { return PyLong_FromLong(v); });
    if (k == "uint16") return echo_scalar<uint16_t>(value, fn_conv_py_ulong_to_clr_uint16, "EchoUInt16", [](uint16_t v) { return PyLong_FromLong(v); });
    if (k == "int32") return echo_scalar<int32_t>(value, fn_conv_py_long_to_clr_int32, "EchoInt32", fn_write_py_long);
    if (k == "uint32") return echo_scalar<uint32_t>(value, fn_conv_py_ulong_to_clr_uint32, "EchoUInt32", fn_write_py_ulong);
    if (k == "int64") return echo_scalar<int64_t>(value, fn_conv_py_long_to_clr_int64, "EchoInt64", fn_write_py_longlong);
    if (k == "uint64") return echo_scalar<uint64_t>(value, fn_conv_py_ulong_to_clr_uint64, "EchoUInt64", fn_write_py_ulonglong);
    if (k == "single") return echo_scalar<float>(value, fn_conv_py_float_to_clr_float<float>, "EchoSingle", [](float v) { return PyFloat_FromDouble(v); });
    if (k == "double") return echo_scalar<double>(value, fn_conv_py_float_to_clr_float<double>, "EchoDouble", fn_write_py_double);
    // bool travels as one byte, char as one UTF-16 unit and timespan as int64 ticks, each with its
    // own converter pair.
    if (k == "bool") return echo_scalar<uint8_t>(value, fn_conv_py_bool_to_clr_bool, "EchoBool", fn_write_py_bool);
    if (k == "char") return echo_scalar<uint16_t>(value, fn_conv_py_string_to_clr_char, "EchoChar", fn_write_py_char);
    if (k == "timespan") return echo_scalar<int64_t>(value, fn_conv_py_datetimedelta_to_clr_timespan, "EchoTimeSpan", fn_conv_clr_timespan_to_py_datetimedelta);
    if (k == "string") {
        PyStringArg arg{};
        if (!fn_conv_py_string_to_clr_string(value, &arg)) return nullptr;
        // EchoString returns a Python object, which goes through the result taker as "str".
        return fn_take_ready_py_result(probe<PyObject* (*)(const PyStringArg*)>("EchoString")(&arg), "str");
    }
    if (k == "bytes") {
        PyBytesArgBuilder builder;
        // The builder holds the converted bytes, and get_info gives the argument the managed side
        // reads.
        if (!fn_conv_py_bytes_to_clr_bytes(value, &builder)) return nullptr;
        return fn_take_ready_py_result(probe<PyObject* (*)(const PyBytesArg*)>("EchoBytes")(builder.get_info()), "bytearray");
    }
    if (k == "guid") {
        // A GUID is echoed as 16 raw bytes in and 16 bytes out.
        uint8_t in[16], out[16];
        if (!fn_conv_py_uuid_to_clr_guid(value, in)) return nullptr;
        probe<void (*)(const uint8_t*, uint8_t*)>("EchoGuid")(in, out);
        return fn_conv_clr_guid_to_py_uuid(out);
    }
    if (k == "datetime") {
        int64_t ticks = 0, out[2] = {};
        if (!fn_conv_py_datetime_to_clr_datetime(value, &ticks)) return nullptr;
        // The date goes in as one tick count and comes back as two int64 values, which the
        // converter turns back into a datetime.
        probe<void (*)(int64_t, int64_t*)>("EchoDateTime")(ticks, out);
        return fn_conv_clr_datetime_to_py_datetime(out);
    }
    if (k == "datetimeoffset") {
        int64_t in[2] = {}, out[2] = {};
        if (!fn_conv_py_datetime_to_clr_datetimeoffset(value, in)) return nullptr;
        probe<void (*)(const int64_t*, int64_t*)>("EchoDateTimeOffset")(in, out);
        return fn_conv_clr_datetimeoffset_to_py_datetime(out);
    }
    if (k == "decimal") {
        uint32_t in[4] = {}, out[4] = {};
        if (!fn_conv_py_decimal_to_clr_decimal(value, in)) return nullptr;
        // A decimal travels as four uint32 words each way.
        probe<void (*)(const uint32_t*, uint32_t*)>("EchoDecimal")(in, out);
        return fn_conv_clr_decimal_to_py_decimal(out);
    }
    if (k == "variant") {
        VariantArg arg{};
        if (!fn_conv_py_variant_to_clr_variant(value, &arg)) return nullptr;
        PyObject* result = probe<PyObject* (*)(const VariantArg*)>("EchoVariant")(&arg);
        // As in held, a result returned together with an error is released before NULL is
        // returned.
        if (PyErr_Occurred()) {
            Py_XDECREF(result);
            return nullptr;
        }
        return fn_take_ready_py_result(result, "object");
    }
    PyErr_Format(PyExc_ValueError, "no echo for %s", kind);
    return nullptr;
}

// Stringises the function name for Python and casts through void(*)(void), so every signature fits
// PyCFunction; the flags must match each function's real parameters.
#define FN(name, flags) {#name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(name)), flags, nullptr}

PyMethodDef methods[] = {
    FN(start, METH_NOARGS),
    FN(start_without_tables, METH_NOARGS),
    FN(new_object, METH_VARARGS),
    FN(null_result, METH_VARARGS),
    FN(interface_result, METH_VARARGS),
    FN(collection_result, METH_VARARGS),
    FN(write_object, METH_O),
    FN(try_write_object, METH_O),
    FN(copy_wrapper, METH_O),
    FN(set_text, METH_VARARGS),
    FN(set_hash, METH_VARARGS),
    FN(hold, METH_VARARGS),
    FN(held, METH_O),
    FN(repr_with_pending, METH_O),
    FN(raw_handle, METH_O),
    FN(hash_of_null, METH_NOARGS),
    FN(raise_managed, METH_VARARGS),
    FN(catch_text, METH_O),
    FN(chain_or_format, METH_VARARGS),
    FN(report, METH_VARARGS),
    FN(ready_result, METH_NOARGS),
    FN(host_mark, METH_O),
    FN(set_host_mark, METH_VARARGS),
    FN(clr_instance, METH_O),
    FN(set_marks, METH_VARARGS),
    FN(test_marks, METH_VARARGS),
    FN(make_version, METH_VARARGS),
    FN(import_ref_module, METH_VARARGS),
    FN(import_type, METH_VARARGS),
    FN(check_args, METH_VARARGS),
    FN(optional_size, METH_VARARGS),
    FN(by_ref, METH_O),
    FN(nullable, METH_O),
    FN(method_object, METH_VARARGS),
    FN(field_descriptor, METH_NOARGS),
    FN(callback, METH_VARARGS),
    FN(echo, METH_VARARGS),
    {nullptr, nullptr, 0, nullptr},
};

// m_size -1: single-phase init with no per-module state.
PyModuleDef module_def = {PyModuleDef_HEAD_INIT, "_vextra_runtime_probe", nullptr, -1, methods};

}  // namespace

PyMODINIT_FUNC PyInit__vextra_runtime_probe(void) {
    // Set before the type is added to the module, so Broken is readied with the failing
    // constructor.
    Broken_Type.tp_new = broken_new;
    PyObject* module = PyModule_Create(&module_def);
    if (module == nullptr) return nullptr;
    auto& registry = PyWrpTypesMap::get_instance();
    for (const auto& r : kTypes) {
        // Every row is added to the module; only rows with a managed name are also registered in
        // the types map.
        if (PyShModule_AddType(module, r.type, r.attr) < 0) return nullptr;
        if (r.managed_name != nullptr) registry.add(r.managed_name, r.type);
    }
    // The mark setters below run only after the identifiers are interned.
    if (!fn_intern_identifiers()) return nullptr;
    // Shape and Big get the object host mark, Point the struct mark, and Shape gets IShape as its
    // one implicit interface; Base, Page and Broken are left unmarked.
    if (!fn_set_obj_type_host_markattr(&Shape_Type) || !fn_set_obj_type_host_markattr(&Big_Type) ||
        !fn_set_stc_type_host_markattr(&Point_Type) || !fn_set_implicit_ifcs_markattr(&Shape_Type, 1, &IShape_Type))
        return nullptr;
    // The runtime's helper types are exposed under underscore names, next to Holder.
    if (PyShModule_AddType(module, &PyShVersionAttr_Type, "_ModuleVersionType") < 0 ||
        PyShModule_AddType(module, &Holder_Type, "Holder") < 0 ||
        PyShModule_AddType(module, &PyShFieldDescr_Type, "_FieldDescrType") < 0 ||
        PyShModule_AddType(module, &PyShMixMethodDescr_Type, "_MixMethodDescrType") < 0 ||
        PyShModule_AddType(module, &PyShCMethod_Type, "_MethodObjectType") < 0)
        return nullptr;
    // Holder gets the static "answer" field and one "describe" descriptor made from both method
    // forms. This happens after Holder is added, so its tp_dict exists.
    PyObject* field = PyShDescr_NewStaticField(&Holder_Type, &answer_def);
    PyObject* method = PyShDescr_NewMethod(&Holder_Type, &describe_type_def, &describe_instance_def);
    if (field == nullptr || method == nullptr || PyDict_SetItemString(Holder_Type.tp_dict, "answer", field) < 0 ||
        PyDict_SetItemString(Holder_Type.tp_dict, "describe", method) < 0)
        return nullptr;
    // The dict holds its own references, so the local ones are dropped.
    Py_DECREF(field);
    Py_DECREF(method);
    PyType_Modified(&Holder_Type);
    PyObject* version = PyShVersionAttr_Create(23, 5, 0, 0, "23.5.0.0");
    PyObject* threshold = PyShVersionAttr_Create(22, 6, 0, 0, "22.6.0.0");
    if (version == nullptr || threshold == nullptr || PyModule_AddObject(module, "VERSION", version) < 0 ||
        PyModule_AddObject(module, "_BACKWARD_COMPATIBILITY_THRESHOLD", threshold) < 0)
        return nullptr;
    return module;
}
