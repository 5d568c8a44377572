/*
 * Defines three GC-tracked Python types. The first is a static field descriptor, whose getter runs
 * without an instance. The second is a dual-use method descriptor: on the class it gives a shared
 * unbound method object built from type_def, and on an instance it gives a new bound method object
 * built from instance_def. The third is that method object, which calls its PyMethodDef with its
 * stored self. Each constructor readies its type on first use. Method objects built from
 * METH_NOARGS defs refuse every argument. Other defs are called through the keyword calling
 * convention.
 */
#include "runtime/protocol/descriptors.h"

#include <cstddef>
#include <cstdint>

namespace {

// A null or empty doc gives None, not an empty string.
PyObject* doc_of(const char* doc) {
    if (doc == nullptr || doc[0] == '\0') Py_RETURN_NONE;
    return PyUnicode_FromString(doc);
}

// A non-null tp_dict means PyType_Ready has already run on this type.
bool ready(PyTypeObject* type) { return type->tp_dict != nullptr || PyType_Ready(type) == 0; }

// ----- static field descriptor -----------------------------------------------------------------

PyShFieldDescrObject* as_field(PyObject* o) { return reinterpret_cast<PyShFieldDescrObject*>(o); }

void field_dealloc(PyObject* self) {
    // The object is untracked before its references are cleared, so the collector never traverses
    // it half torn down.
    PyObject_GC_UnTrack(self);
    Py_CLEAR(as_field(self)->owner);
    PyObject_GC_Del(self);
}

int field_traverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(as_field(self)->owner);
    return 0;
}

PyObject* field_repr(PyObject* self) {
    return PyUnicode_FromFormat("<attribute '%s' of '%s' objects>", as_field(self)->def->name,
                                as_field(self)->owner->tp_name);
}

PyObject* field_descr_get(PyObject* self, PyObject* obj, PyObject* type) {
    PyGetSetDef* def = as_field(self)->def;
    // Called as __get__(obj) the owner argument is missing: the object's type stands in.
    if (type == nullptr && obj != nullptr) type = reinterpret_cast<PyObject*>(Py_TYPE(obj));
    // This check fails only when both obj and type are null, or when the type argument is not a
    // type.
    if (type == nullptr || !PyType_Check(type)) {
        PyErr_Format(PyExc_TypeError, "descriptor '%s' needs a type, not '%s', as arg 2", def->name,
                     type == nullptr ? "NoneType" : Py_TYPE(type)->tp_name);
        return nullptr;
    }
    // The value is static: the instance plays no part.
    return def->get(nullptr, def->closure);
}

// Each descriptor reports the doc of its own PyGetSetDef as __doc__.
PyObject* field_get_doc(PyObject* self, void*) { return doc_of(as_field(self)->def->doc); }

PyGetSetDef field_getset[] = {
    {const_cast<char*>("__doc__"), field_get_doc, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// ----- dual-use method descriptor --------------------------------------------------------------

PyShMixMethodDescrObject* as_mix(PyObject* o) { return reinterpret_cast<PyShMixMethodDescrObject*>(o); }

void mix_dealloc(PyObject* self) {
    PyObject_GC_UnTrack(self);
    Py_CLEAR(as_mix(self)->owner);
    Py_CLEAR(as_mix(self)->unbound);
    PyObject_GC_Del(self);
}

int mix_traverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(as_mix(self)->owner);
    Py_VISIT(as_mix(self)->unbound);
    return 0;
}

PyObject* mix_repr(PyObject* self) {
    return PyUnicode_FromFormat("<method '%s' of '%s' objects>", as_mix(self)->def->ml_name,
                                as_mix(self)->owner->tp_name);
}

PyObject* mix_descr_get(PyObject* self, PyObject* obj, PyObject* type) {
    PyShMixMethodDescrObject* d = as_mix(self);
    // Both a null obj and None count as access through the class.
    if (obj == nullptr || obj == Py_None) {
        if (type == nullptr || !PyType_Check(type)) {
            PyErr_Format(PyExc_TypeError, "descriptor '%s' needs a type, not '%s', as arg 2", d->def->ml_name,
                         type == nullptr ? "NoneType" : Py_TYPE(type)->tp_name);
            return nullptr;
        }
        // The same unbound method object is shared by every class-level access. Each caller gets a
        // new reference to it.
        Py_INCREF(d->unbound);
        return d->unbound;
    }
    // Subclass instances of the owner pass this check.
    if (!PyObject_TypeCheck(obj, d->owner)) {
        PyErr_Format(PyExc_TypeError, "descriptor '%s' for '%.100s' objects doesn't apply to a '%.100s' object",
                     d->def->ml_name, d->owner->tp_name, Py_TYPE(obj)->tp_name);
        return nullptr;
    }
    // A new bound method object is made on every instance access. Two of them compare equal
    // through method_richcompare when they share self and the C function.
    return PyShCMethod_New(d->owner, d->def, obj);
}

PyObject* mix_get_doc(PyObject* self, void*) { return doc_of(as_mix(self)->def->ml_doc); }

PyGetSetDef mix_getset[] = {
    {const_cast<char*>("__doc__"), mix_get_doc, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// ----- method object ---------------------------------------------------------------------------

PyShCMethodObject* as_method(PyObject* o) { return reinterpret_cast<PyShCMethodObject*>(o); }

PyObject* call_with_keywords(PyShCMethodObject* m, PyObject* args, PyObject* kwargs) {
    // Every def without METH_NOARGS is called as a keyword-taking function with self, the args
    // tuple and the kwargs dict. The cast goes through void(*)(void) to step between the
    // function-pointer types.
    auto fn = reinterpret_cast<PyCFunctionWithKeywords>(reinterpret_cast<void (*)(void)>(m->def->ml_meth));
    return fn(m->self, args, kwargs);
}

// A null second argument is how METH_NOARGS functions are called.
PyObject* call_no_args(PyShCMethodObject* m) { return m->def->ml_meth(m->self, nullptr); }

#if PY_VERSION_HEX >= 0x03090000
PyObject* vectorcall_no_args(PyObject* callable, PyObject* const*, size_t nargsf, PyObject* kwnames) {
    PyShCMethodObject* m = as_method(callable);
    Py_ssize_t nargs = PyVectorcall_NARGS(nargsf);
    if (nargs != 0) {
        PyErr_Format(PyExc_TypeError, "%.200s() takes no arguments (%zd given)", m->def->ml_name, nargs);
        return nullptr;
    }
    if (kwnames != nullptr && PyTuple_GET_SIZE(kwnames) != 0) {
        PyErr_Format(PyExc_TypeError, "%.200s() takes no keyword arguments", m->def->ml_name);
        return nullptr;
    }
    // A non-zero return means RecursionError is already set.
    if (Py_EnterRecursiveCall(" while calling a mixed mode object")) return nullptr;
    PyObject* result = call_no_args(m);
    Py_LeaveRecursiveCall();
    return result;
}

// A no-argument method is called through its vector-call entry from every path, also through
// the call slot itself (`m.__call__(1)`), so that it refuses arguments as the older builds do.
PyObject* method_call(PyObject* self, PyObject* args, PyObject* kwargs) {
    // vectorcall is null for every def without METH_NOARGS, so those defs reach call_with_keywords
    // with the tuple and dict unchanged.
    if (as_method(self)->vectorcall != nullptr) return PyVectorcall_Call(self, args, kwargs);
    return call_with_keywords(as_method(self), args, kwargs);
}
#else
PyObject* call_through_no_args(PyShCMethodObject* m, PyObject* args, PyObject* kwargs) {
    // args can be null, and a null args counts as no positional arguments.
    if (args != nullptr && PyTuple_GET_SIZE(args) != 0) {
        PyErr_Format(PyExc_TypeError, "%.200s() takes no arguments (%zd given)", m->def->ml_name,
                     PyTuple_GET_SIZE(args));
        return nullptr;
    }
    if (kwargs != nullptr && PyDict_Size(kwargs) != 0) {
        PyErr_Format(PyExc_TypeError, "%.200s() takes no keyword arguments", m->def->ml_name);
        return nullptr;
    }
    return call_no_args(m);
}

PyObject* method_call(PyObject* self, PyObject* args, PyObject* kwargs) {
    PyShCMethodObject* m = as_method(self);
    // m->call was chosen from the def's flags when the object was made.
    return m->call(m, args, kwargs);
}
#endif

void method_dealloc(PyObject* self) {
    PyShCMethodObject* m = as_method(self);
    PyObject_GC_UnTrack(self);
    // This check relies on PyShCMethod_New setting weakreflist to null.
    if (m->weakreflist != nullptr) PyObject_ClearWeakRefs(self);
    Py_CLEAR(m->owner);
    Py_CLEAR(m->self);
    PyObject_GC_Del(self);
}

int method_traverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(as_method(self)->owner);
    Py_VISIT(as_method(self)->self);
    return 0;
}

PyObject* method_repr(PyObject* self) {
    PyShCMethodObject* m = as_method(self);
    // A null self marks the unbound method object that a dual-use descriptor hands out on class
    // access.
    if (m->self == nullptr) return PyUnicode_FromFormat("<extension function %s>", m->def->ml_name);
    return PyUnicode_FromFormat("<extension method %s of %s object at %p>", m->def->ml_name,
                                Py_TYPE(m->self)->tp_name, m->self);
}

Py_hash_t pointer_hash(const void* p) {
    uintptr_t y = reinterpret_cast<uintptr_t>(p);
    // The pointer is rotated right by 4 bits, because aligned pointers have zero low bits that
    // would otherwise crowd hash buckets. For example, 0x1000 becomes 0x100, and its low four zero
    // bits move to the top.
    y = (y >> 4) | (y << (8 * sizeof(y) - 4));
    Py_hash_t h = static_cast<Py_hash_t>(y);
    // -1 is reserved for errors in hash functions, so it is mapped to -2.
    return h == -1 ? -2 : h;
}

Py_hash_t method_hash(PyObject* self) {
    PyShCMethodObject* m = as_method(self);
    // The hash keeps the same rule as equality: same self and same C function. A null self hashes
    // to 0. XOR can produce -1 again, which is why the check is repeated below.
    Py_hash_t h = pointer_hash(m->self) ^ pointer_hash(reinterpret_cast<const void*>(m->def->ml_meth));
    return h == -1 ? -2 : h;
}

PyObject* method_richcompare(PyObject* left, PyObject* right, int op) {
    // Only the exact method type on both sides can be compared, and only for equality. Any other
    // pairing returns NotImplemented.
    if ((op != Py_EQ && op != Py_NE) || Py_TYPE(left) != &PyShCMethod_Type || Py_TYPE(right) != &PyShCMethod_Type)
        Py_RETURN_NOTIMPLEMENTED;
    PyShCMethodObject* a = as_method(left);
    PyShCMethodObject* b = as_method(right);
    // The C function pointer is compared, not the def, so two defs sharing one function compare
    // equal for the same self.
    bool equal = a->self == b->self && a->def->ml_meth == b->def->ml_meth;
    return PyBool_FromLong(op == Py_EQ ? equal : !equal);
}

PyObject* method_get_doc(PyObject* self, void*) { return doc_of(as_method(self)->def->ml_doc); }

PyGetSetDef method_getset[] = {
    {const_cast<char*>("__doc__"), method_get_doc, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyTypeObject make_field_type() {
    PyTypeObject t = {PyVarObject_HEAD_INIT(nullptr, 0)};
    t.tp_name = "vextra.diagram._FieldDescrType";
    t.tp_basicsize = sizeof(PyShFieldDescrObject);
    // The GC flag requires tp_traverse, which is set below. Owner references are then visible to
    // the collector.
    t.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC;
    t.tp_dealloc = field_dealloc;
    t.tp_repr = field_repr;
    t.tp_traverse = field_traverse;
    t.tp_descr_get = field_descr_get;
    t.tp_getset = field_getset;
    return t;
}

PyTypeObject make_mix_type() {
    PyTypeObject t = {PyVarObject_HEAD_INIT(nullptr, 0)};
    t.tp_name = "vextra.diagram._MixMethodDescrType";
    t.tp_basicsize = sizeof(PyShMixMethodDescrObject);
    t.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC;
    t.tp_dealloc = mix_dealloc;
    t.tp_repr = mix_repr;
    t.tp_traverse = mix_traverse;
    t.tp_descr_get = mix_descr_get;
    t.tp_getset = mix_getset;
    return t;
}

PyTypeObject make_method_type() {
    PyTypeObject t = {PyVarObject_HEAD_INIT(nullptr, 0)};
    t.tp_name = "vextra.diagram._MethodObjectType";
    t.tp_basicsize = sizeof(PyShCMethodObject);
    t.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC;
#if PY_VERSION_HEX >= 0x03090000
    // The per-object pointer at tp_vectorcall_offset is used when it is non-null. A null pointer
    // sends calls to tp_call, that is, to method_call.
    t.tp_flags |= Py_TPFLAGS_HAVE_VECTORCALL;
    t.tp_vectorcall_offset = offsetof(PyShCMethodObject, vectorcall);
#endif
    t.tp_dealloc = method_dealloc;
    t.tp_repr = method_repr;
    t.tp_hash = method_hash;
    t.tp_call = method_call;
    t.tp_traverse = method_traverse;
    t.tp_richcompare = method_richcompare;
    // This offset lets Python take weak references to method objects.
    t.tp_weaklistoffset = offsetof(PyShCMethodObject, weakreflist);
    t.tp_getset = method_getset;
    return t;
}

}  // namespace

// These are filled at static initialisation. PyType_Ready runs later, when the first object of
// each type is made.
PyTypeObject PyShFieldDescr_Type = make_field_type();
PyTypeObject PyShMixMethodDescr_Type = make_mix_type();
PyTypeObject PyShCMethod_Type = make_method_type();

PyObject* PyShDescr_NewStaticField(PyTypeObject* owner, PyGetSetDef* def) {
    if (!ready(&PyShFieldDescr_Type)) return nullptr;
    // The descriptor holds a strong reference to owner but only borrows def, which must outlive
    // it.
    auto* d = PyObject_GC_New(PyShFieldDescrObject, &PyShFieldDescr_Type);
    if (d == nullptr) return nullptr;
    Py_INCREF(owner);
    d->owner = owner;
    d->def = def;
    // Tracking starts only after every field is set, so field_traverse never sees uninitialised
    // memory.
    PyObject_GC_Track(d);
    return reinterpret_cast<PyObject*>(d);
}

PyObject* PyShDescr_NewMethod(PyTypeObject* owner, PyMethodDef* type_def, PyMethodDef* instance_def) {
    if (!ready(&PyShMixMethodDescr_Type)) return nullptr;
    // The unbound method object is made first, so that a failed allocation of the descriptor can
    // release it below.
    PyObject* unbound = PyShCMethod_New(owner, type_def, nullptr);
    if (unbound == nullptr) return nullptr;
    auto* d = PyObject_GC_New(PyShMixMethodDescrObject, &PyShMixMethodDescr_Type);
    if (d == nullptr) {
        Py_DECREF(unbound);
        return nullptr;
    }
    Py_INCREF(owner);
    d->owner = owner;
    d->unbound = unbound;
    d->def = instance_def;
    PyObject_GC_Track(d);
    return reinterpret_cast<PyObject*>(d);
}

PyObject* PyShCMethod_New(PyTypeObject* owner, PyMethodDef* def, PyObject* self) {
    if (!ready(&PyShCMethod_Type)) return nullptr;
    auto* m = PyObject_GC_New(PyShCMethodObject, &PyShCMethod_Type);
    if (m == nullptr) return nullptr;
    m->def = def;
    // self can be null for an unbound method object.
    Py_XINCREF(self);
    m->self = self;
    m->weakreflist = nullptr;
    Py_INCREF(owner);
    m->owner = owner;
    // METH_NOARGS alone decides which call path the object uses. Other flags are never inspected
    // here.
    const bool no_args = (def->ml_flags & METH_NOARGS) != 0;
#if PY_VERSION_HEX >= 0x03090000
    m->vectorcall = no_args ? vectorcall_no_args : nullptr;
#else
    m->call = no_args ? call_through_no_args : call_with_keywords;
#endif
    PyObject_GC_Track(m);
    return reinterpret_cast<PyObject*>(m);
}
