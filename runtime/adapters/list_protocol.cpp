/*
 * Provides the shared helpers behind the list protocol templates, which sort out the right
 * operand, snapshot sequences and build new lists for repetition and concatenation. It also
 * implements CollectionProto, which gets length, membership and counts from the ICol host instance
 * and elements from the adapter's own iteration. Concatenation runs in a fixed order: read the
 * length, classify and size `other`, read the elements, then build the result. Element vectors
 * hold new references, and repeat_elements and concat_elements consume them on every path, success
 * or failure.
 */
#include "runtime/adapters/list_protocol.h"

#include "runtime/adapters/adapters.h"
#include "runtime/adapters/host_proxies.h"

namespace adapters {

bool wrapped_source(PyObject* obj, VariantArg* out) {
    int32_t kind = 0;
    // The second check runs only when the first fails, so `kind` comes from whichever check
    // succeeded.
    if (!fn_is_this_module_clr_instance(obj, &kind) && !fn_is_instance_has_sound_host_markattr(obj, &kind)) return false;
    out->code = kind;
    out->value = handle_of(obj);
    return true;
}

OtherKind classify_other(PyObject* other) {
    // Exact lists and tuples are later read through the PySequence_Fast macros, with no Python
    // calls per item.
    if (PyList_CheckExact(other) || PyTuple_CheckExact(other)) return OtherKind::kListOrTuple;
    bool is_sequence = PySequence_Check(other);
    // A sequence without sq_length cannot be sized, so it drops to the iteration path below.
    if (is_sequence && Py_TYPE(other)->tp_as_sequence->sq_length != nullptr) return OtherKind::kSequence;
    if (Py_TYPE(other)->tp_iter != nullptr || is_sequence) return OtherKind::kIterable;
    return OtherKind::kNone;
}

void release_all(std::vector<PyObject*>& items) {
    for (PyObject* item : items) Py_DECREF(item);
    items.clear();
}

bool snapshot_sequence(PyObject* seq, Py_ssize_t m, std::vector<PyObject*>& out) {
    out.reserve(static_cast<size_t>(m));
    for (Py_ssize_t k = 0; k < m; ++k) {
        PyObject* item = PySequence_GetItem(seq, k);
        if (item == nullptr) {
            // Drops the references taken so far, so a failure leaves `out` empty.
            release_all(out);
            return false;
        }
        out.push_back(item);
    }
    return true;
}

PyObject* repeat_elements(std::vector<PyObject*>& elements, Py_ssize_t r) {
    Py_ssize_t n = static_cast<Py_ssize_t>(elements.size());
    if (r < 0) r = 0;
    // With n = 3, any r above PY_SSIZE_T_MAX / 3 would overflow n * r. When n is 0 the check is
    // skipped, which avoids dividing by zero and yields an empty list.
    if (n > 0 && r > PY_SSIZE_T_MAX / n) {
        release_all(elements);
        return PyErr_NoMemory();
    }
    PyObject* result = PyList_New(n * r);
    if (result == nullptr) {
        release_all(elements);
        return nullptr;
    }
    for (Py_ssize_t i = 0; i < n; ++i)
        for (Py_ssize_t j = 0; j < r; ++j) {
            // Each slot owns its own reference; the vector's references are dropped at the end.
            Py_INCREF(elements[i]);
            // Copy j fills block j: with n = 2 and r = 3, element 1 lands at indices 1, 3 and 5.
            PyList_SET_ITEM(result, i + j * n, elements[i]);
        }
    release_all(elements);
    return result;
}

bool concat_other(PyObject* other, OtherKind* kind, Py_ssize_t* m) {
    *kind = classify_other(other);
    *m = 0;
    if (*kind == OtherKind::kNone) {
        PyErr_SetString(PyExc_ValueError, "argument must be iterable or sequence");
        return false;
    }
    if (*kind == OtherKind::kSequence) {
        *m = PySequence_Size(other);
        // A negative size means PySequence_Size already set the error.
        if (*m < 0) return false;
    }
    return true;
}

PyObject* concat_elements(std::vector<PyObject*>& elements, PyObject* other, OtherKind kind, Py_ssize_t m) {
    Py_ssize_t n = static_cast<Py_ssize_t>(elements.size());
    // Taken now: reading the elements may have run Python code that changed the list.
    if (kind == OtherKind::kListOrTuple) m = PySequence_Fast_GET_SIZE(other);
    // Written as a subtraction so the check itself cannot overflow.
    if (m > PY_SSIZE_T_MAX - n) {
        release_all(elements);
        return PyErr_NoMemory();
    }
    PyObject* result = PyList_New(n + m);
    if (result == nullptr) {
        release_all(elements);
        return nullptr;
    }
    // The vector's references move into the list, so the clear below must not release them again.
    for (Py_ssize_t i = 0; i < n; ++i) PyList_SET_ITEM(result, i, elements[i]);
    elements.clear();
    if (kind == OtherKind::kListOrTuple) {
        for (Py_ssize_t k = 0; k < m; ++k) {
            PyObject* item = PySequence_Fast_GET_ITEM(other, k);
            Py_INCREF(item);
            PyList_SET_ITEM(result, n + k, item);
        }
        return result;
    }
    if (kind == OtherKind::kSequence) {
        for (Py_ssize_t k = 0; k < m; ++k) {
            PyObject* item = PySequence_GetItem(other, k);
            if (item == nullptr) {
                // Unfilled places are null and skipped by the list's deallocation.
                Py_DECREF(result);
                return nullptr;
            }
            PyList_SET_ITEM(result, n + k, item);
        }
        return result;
    }
    // Only the iterable case reaches here, and concat_other left m at 0, so the result holds n
    // places and grows by appending.
    PyObject* it = PyObject_GetIter(other);
    if (it == nullptr) {
        Py_DECREF(result);
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "argument must be iterable");
        return nullptr;
    }
    PyObject* item;
    while ((item = PyIter_Next(it)) != nullptr) {
        int rc = PyList_Append(result, item);
        Py_DECREF(item);
        if (rc < 0) break;
    }
    Py_DECREF(it);
    // PyIter_Next returns null both at the end and on an error, and an append failure also breaks
    // the loop; only a pending error tells these cases apart.
    if (PyErr_Occurred()) {
        Py_DECREF(result);
        return nullptr;
    }
    return result;
}

namespace {

bool icol_length(PyObject* self, Py_ssize_t* out) {
    int32_t n = PyHost_ph_ICol::get_instance()->sq_length(handle_of(self));
    // A negative count with no error pending is read as an empty collection.
    if (n < 0 && PyErr_Occurred()) return false;
    *out = n < 0 ? 0 : n;
    return true;
}

// The collection's elements through its own enumeration; exactly n of them.
bool enumerate_elements(PyObject* self, Py_ssize_t n, std::vector<PyObject*>& out) {
    PyObject* it = wrpPye_bltp_iterable_iter(self);
    // A null or None iterator becomes a ValueError unless an error is already pending.
    if (it == nullptr || it == Py_None) {
        Py_XDECREF(it);
        if (!PyErr_Occurred())
            PyErr_SetString(PyExc_ValueError, "the collection was modified during the operation");
        return false;
    }
    PyObject* item;
    while ((item = PyIter_Next(it)) != nullptr) out.push_back(item);
    Py_DECREF(it);
    if (PyErr_Occurred()) {
        release_all(out);
        return false;
    }
    // A count that differs from the length read earlier means the enumeration did not match the
    // collection, so everything is released.
    if (static_cast<Py_ssize_t>(out.size()) != n) {
        release_all(out);
        PyErr_SetString(PyExc_ValueError, "argument must be iterable or sequence");
        return false;
    }
    return true;
}

}  // namespace

Py_ssize_t CollectionProto::sq_length(PyObject* self) {
    Py_ssize_t n;
    return icol_length(self, &n) ? n : -1;
}

PyObject* CollectionProto::length_get(PyObject* self, void*) {
    Py_ssize_t n;
    return icol_length(self, &n) ? PyLong_FromSsize_t(n) : nullptr;
}

int CollectionProto::sq_contains(PyObject* self, PyObject* value) {
    VariantArg arg;
    if (!fn_conv_py_variant_to_clr_variant(value, &arg)) return -1;
    int32_t rc = PyHost_ph_ICol::get_instance()->sq_contains(handle_of(self), &arg);
    if (PyErr_Occurred()) return -1;
    // Any nonzero managed result counts as found, giving 1.
    return rc != 0;
}

PyObject* CollectionProto::contains(PyObject* self, PyObject* value) {
    int rc = sq_contains(self, value);
    return rc < 0 ? nullptr : PyBool_FromLong(rc);
}

PyObject* CollectionProto::count(PyObject* self, PyObject* value) {
    VariantArg arg;
    if (!fn_conv_py_variant_to_clr_variant(value, &arg)) return nullptr;
    int32_t rc = PyHost_ph_ICol::get_instance()->count_of(handle_of(self), &arg);
    if (PyErr_Occurred()) return nullptr;
    return PyLong_FromLong(rc);
}

PyObject* CollectionProto::sq_concat(PyObject* self, PyObject* other) {
    Py_ssize_t n, m;
    // The length is read before `other` is examined, so a failing length read is reported first.
    if (!icol_length(self, &n)) return nullptr;
    OtherKind kind;
    if (!concat_other(other, &kind, &m)) return nullptr;
    std::vector<PyObject*> items;
    if (!enumerate_elements(self, n, items)) return nullptr;
    return concat_elements(items, other, kind, m);
}

PyObject* CollectionProto::sq_repeat(PyObject* self, Py_ssize_t k) {
    Py_ssize_t n;
    if (!icol_length(self, &n)) return nullptr;
    std::vector<PyObject*> items;
    if (!enumerate_elements(self, n, items)) return nullptr;
    return repeat_elements(items, k);
}

// A one-fold repetition gives a new list that shares references to the same elements.
PyObject* CollectionProto::copy(PyObject* self, PyObject*) { return sq_repeat(self, 1); }

}  // namespace adapters
