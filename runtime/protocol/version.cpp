/*
 * Defines the version type: four read-only int32 numbers plus a str view. str() returns the view,
 * and repr shows the type name with the view. Hashing and comparison use the numbers alone, never
 * the view. The public readers (GetView, Compare, HasLayout) do not check the type. They read any
 * object by the shared layout, so other modules' version objects, each of their own type, can be
 * checked. HasLayout must approve an object before the other two read it.
 */
#include "runtime/protocol/version.h"

#include <cstddef>
#include <cstring>

#include "structmember.h"

namespace {

PyShVersionObject* as_version(PyObject* obj) { return reinterpret_cast<PyShVersionObject*>(obj); }

void version_dealloc(PyObject* self) {
    Py_CLEAR(as_version(self)->view);
    // tp_free is used without GC untracking, since the type is not GC-tracked.
    Py_TYPE(self)->tp_free(self);
}

PyObject* version_str(PyObject* self) {
    PyObject* view = as_version(self)->view;
    // Returns a new reference to the stored view; no new string is built.
    Py_INCREF(view);
    return view;
}

PyObject* version_repr(PyObject* self) {
    return PyUnicode_FromFormat("<%s: %U>", Py_TYPE(self)->tp_name, as_version(self)->view);
}

Py_hash_t version_hash(PyObject* self) {
    const PyShVersionObject* v = as_version(self);
    int32_t numbers[4] = {v->major, v->minor, v->patch, v->sub};
    unsigned char bytes[sizeof numbers];
    std::memcpy(bytes, numbers, sizeof numbers);
    // This is a 32-bit FNV-1a hash over the sixteen bytes of the numbers in native byte order.
    // Equal numbers always hash equal, whatever the view.
    uint32_t hash = 2166136261u;
    for (unsigned char b : bytes) {
        hash ^= b;
        hash *= 16777619u;
    }
    // The 32-bit result is sign-extended into Py_hash_t, and -1 is mapped to -2 because -1 is
    // reserved for errors.
    Py_hash_t result = static_cast<int32_t>(hash);
    return result == -1 ? -2 : result;
}

int compare_numbers(const int32_t left[4], const int32_t right[4]) {
    for (int i = 0; i < 4; ++i) {
        if (left[i] < right[i]) return -1;
        if (left[i] > right[i]) return 1;
    }
    return 0;
}

void numbers_of(PyObject* obj, int32_t out[4]) {
    const PyShVersionObject* v = as_version(obj);
    out[0] = v->major;
    out[1] = v->minor;
    out[2] = v->patch;
    out[3] = v->sub;
}

PyObject* version_richcompare(PyObject* left, PyObject* right, int op) {
    // Only this module's own version type can be compared here. Objects of other modules' version
    // types give NotImplemented and are compared through PyShVersionAttr_Compare instead.
    if (Py_TYPE(left) != &PyShVersionAttr_Type || Py_TYPE(right) != &PyShVersionAttr_Type)
        Py_RETURN_NOTIMPLEMENTED;
    int32_t a[4], b[4];
    numbers_of(left, a);
    numbers_of(right, b);
    const int c = compare_numbers(a, b);
    bool result = false;
    switch (op) {
        case Py_LT: result = c < 0; break;
        case Py_LE: result = c <= 0; break;
        case Py_EQ: result = c == 0; break;
        case Py_NE: result = c != 0; break;
        case Py_GT: result = c > 0; break;
        case Py_GE: result = c >= 0; break;
    }
    return PyBool_FromLong(result);
}

PyObject* version_get_view(PyObject* self, void*) { return version_str(self); }

PyMemberDef version_members[] = {
    {const_cast<char*>("major"), T_INT, offsetof(PyShVersionObject, major), READONLY, nullptr},
    {const_cast<char*>("minor"), T_INT, offsetof(PyShVersionObject, minor), READONLY, nullptr},
    {const_cast<char*>("patch"), T_INT, offsetof(PyShVersionObject, patch), READONLY, nullptr},
    {const_cast<char*>("sub"), T_INT, offsetof(PyShVersionObject, sub), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

PyGetSetDef version_getset[] = {
    {const_cast<char*>("view"), version_get_view, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyTypeObject make_version_type() {
    PyTypeObject type = {PyVarObject_HEAD_INIT(nullptr, 0)};
    type.tp_name = "vextra.diagram._ModuleVersionType";
    type.tp_basicsize = sizeof(PyShVersionObject);
    // No GC flag is set: the only reference held is a str, which cannot form a cycle.
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    type.tp_dealloc = version_dealloc;
    type.tp_repr = version_repr;
    type.tp_str = version_str;
    type.tp_hash = version_hash;
    type.tp_richcompare = version_richcompare;
    type.tp_members = version_members;
    type.tp_getset = version_getset;
    return type;
}

}  // namespace

PyTypeObject PyShVersionAttr_Type = make_version_type();

PyObject* PyShVersionAttr_Create(int32_t major, int32_t minor, int32_t patch, int32_t sub, const char* text) {
    // Calling this again is cheap, because PyType_Ready returns at once for a type already
    // readied.
    if (PyType_Ready(&PyShVersionAttr_Type) < 0) return nullptr;
    PyObject* obj = PyShVersionAttr_Type.tp_alloc(&PyShVersionAttr_Type, 0);
    if (obj == nullptr) return nullptr;
    PyShVersionObject* v = as_version(obj);
    v->major = major;
    v->minor = minor;
    v->patch = patch;
    v->sub = sub;
    // If the text cannot be decoded, the DECREF below deallocates the object with a null view,
    // which Py_CLEAR accepts. tp_alloc zero-fills the object, so view starts null.
    v->view = PyUnicode_FromString(text);
    if (v->view == nullptr) {
        Py_DECREF(obj);
        return nullptr;
    }
    return obj;
}

// Returns a borrowed reference, valid only while obj is alive.
PyObject* PyShVersionAttr_GetView(PyObject* obj) { return as_version(obj)->view; }

int PyShVersionAttr_Compare(const int32_t reference[4], PyObject* obj) {
    int32_t numbers[4];
    numbers_of(obj, numbers);
    // Returns -1, 0 or 1 from the reference's point of view: 1 means the object's version is lower
    // than the reference.
    return compare_numbers(reference, numbers);
}

bool PyShVersionAttr_HasLayout(PyObject* obj) {
    PyTypeObject* type = Py_TYPE(obj);
    // A variable-size type, or a fixed size too small to hold the four numbers and the view, is
    // refused before any field is read.
    if (type->tp_itemsize != 0 || type->tp_basicsize < static_cast<Py_ssize_t>(sizeof(PyShVersionObject)))
        return false;
    PyObject* view = as_version(obj)->view;
    // The numbers cannot be validated by layout; only the view's type is checked.
    return view != nullptr && PyUnicode_Check(view);
}
