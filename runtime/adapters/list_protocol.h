// The Python list and collection protocols over managed lists, arrays and collections. One body
// per operation, instantiated per adapter family with the family's members and element handling.
//
// An Ops family provides:
//   using Arg;                                  element as passed to managed code
//   static int to_clr(PyObject*, Arg*)          element converter ("O&" shape)
//   static int32_t length(void*)                count; negative with an error pending
//   static int32_t get_item(void*, int32_t, PyObject**)   0 delivered, 2 out of range, else error
//   static PyObject* get_item_nocheck(void*, int32_t)     new reference; null = failure
//   static int32_t set_item(void*, int32_t, Arg*)         0 stored, 2 out of range, else error
//   static void set_item_nocheck(void*, int32_t, Arg*)
//   static int32_t set_items(void*, VariantArg*, int32_t, int32_t, int32_t)   1 = done
//   static int32_t contains(void*, Arg*), count_of(void*, Arg*)
//   static int32_t index_by(void*, int32_t, int32_t, int32_t, int32_t, Arg*)
//   static void sort(void*, int32_t), reverse(void*)
// and, for the resizable families (kResizable):
//   add, insert, remove, remove_at, pop, clear, inplace_concat, inplace_repeat, remove_items,
//   kLowStartForContiguousDelete, kHasCapacity and ensure_capacity.
#pragma once
#include <Python.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "runtime/adapters/deps.h"

namespace adapters {

inline void* handle_of(PyObject* self) { return reinterpret_cast<PyClrObject*>(self)->handle; }

// A managed call that failed without leaving an error must not surface as a bare null.
inline void ensure_error() {
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_SystemError, "managed adapter call failed without an error");
}

inline int32_t clamp_int32(Py_ssize_t value) {
    if (value < INT32_MIN) return INT32_MIN;
    if (value > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(value);
}

// Counts handed to managed code: negative means none, beyond int32 is refused.
inline bool count_to_int32(Py_ssize_t value, int32_t* out) {
    if (value > INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "count too big to convert to 'Int32'");
        return false;
    }
    *out = value < 0 ? 0 : static_cast<int32_t>(value);
    return true;
}

// The handle of a wrapper of this module or of a host-marked object, as a source for the
// managed whole-slice and whole-list operations.
bool wrapped_source(PyObject* obj, VariantArg* out);

// Appends new references to the items of a list, tuple, sized sequence or iterable; messages of
// concatenation and extension. false with an error set.
enum class OtherKind { kListOrTuple, kSequence, kIterable, kNone };
OtherKind classify_other(PyObject* other);

// A new list of n * r places filled from the n elements, each element repeated r times. Sizes
// that cannot be allocated raise MemoryError as the interpreter's list does.
PyObject* repeat_elements(std::vector<PyObject*>& elements, Py_ssize_t r);
void release_all(std::vector<PyObject*>& items);
// What concatenation needs of `other` before the adapter's elements are read: its kind (an
// unusable one is refused) and, for a sized sequence, its length. false with an error set.
bool concat_other(PyObject* other, OtherKind* kind, Py_ssize_t* m);
PyObject* concat_elements(std::vector<PyObject*>& elements, PyObject* other, OtherKind kind, Py_ssize_t m);

// Items 0..m-1 of a sequence as new references (a copy taken before the target is changed).
bool snapshot_sequence(PyObject* seq, Py_ssize_t m, std::vector<PyObject*>& out);

template <typename Ops>
struct ListProto {
    using Arg = typename Ops::Arg;

    static bool read_length(PyObject* self, Py_ssize_t* out) {
        int32_t n = Ops::length(handle_of(self));
        if (n < 0 && PyErr_Occurred()) return false;
        *out = n < 0 ? 0 : n;
        return true;
    }

    static Py_ssize_t sq_length(PyObject* self) {
        Py_ssize_t n;
        return read_length(self, &n) ? n : -1;
    }

    static PyObject* length_get(PyObject* self, void*) {
        Py_ssize_t n;
        return read_length(self, &n) ? PyLong_FromSsize_t(n) : nullptr;
    }

    static PyObject* item_at(PyObject* self, Py_ssize_t i) {
        if (i < INT32_MIN || i > INT32_MAX) {
            PyErr_SetString(PyExc_IndexError, "list index out of range");
            return nullptr;
        }
        PyObject* item = nullptr;
        int32_t rc = Ops::get_item(handle_of(self), static_cast<int32_t>(i), &item);
        if (rc == 0) return item;
        if (rc == 2) {
            PyErr_SetString(PyExc_IndexError, "list index out of range");
            return nullptr;
        }
        ensure_error();
        return nullptr;
    }

    static PyObject* sq_item(PyObject* self, Py_ssize_t i) { return item_at(self, i); }

    static int remove_at(PyObject* self, int32_t i);

    static int sq_ass_item(PyObject* self, Py_ssize_t i, PyObject* value) {
        if (i < INT32_MIN || i > INT32_MAX) {
            PyErr_SetString(PyExc_IndexError, "list index out of range");
            return -1;
        }
        if (value == nullptr) return remove_at(self, static_cast<int32_t>(i));
        Arg arg;
        if (!Ops::to_clr(value, &arg)) return -1;
        int32_t rc = Ops::set_item(handle_of(self), static_cast<int32_t>(i), &arg);
        if (rc == 0) return 0;
        if (rc == 2) PyErr_SetString(PyExc_IndexError, "list index out of range");
        else ensure_error();
        return -1;
    }

    static bool normalize(PyObject* key, Py_ssize_t len, Py_ssize_t* out) {
        Py_ssize_t i = PyNumber_AsSsize_t(key, PyExc_IndexError);
        if (i == -1 && PyErr_Occurred()) return false;
        if (i < 0) i += len;
        *out = i;
        return true;
    }

    static void bad_key(PyObject* key) {
        PyErr_Format(PyExc_TypeError, "list indices must be integers or slices, not %.200s", Py_TYPE(key)->tp_name);
    }

    static bool unpack(PyObject* slice, Py_ssize_t len, Py_ssize_t* start, Py_ssize_t* step, Py_ssize_t* n) {
        Py_ssize_t stop;
        if (PySlice_Unpack(slice, start, &stop, step) < 0) return false;
        *n = PySlice_AdjustIndices(len, start, &stop, *step);
        return true;
    }

    // The length comes first: a failing read is reported before the key is looked at.
    static PyObject* mp_subscript(PyObject* self, PyObject* key) {
        Py_ssize_t len;
        if (!read_length(self, &len)) return nullptr;
        bool is_index = PyIndex_Check(key);
        if (!is_index && !PySlice_Check(key)) {
            bad_key(key);
            return nullptr;
        }
        if (is_index) {
            Py_ssize_t i;
            if (!normalize(key, len, &i)) return nullptr;
            return item_at(self, i);
        }
        Py_ssize_t start, step, n;
        if (!unpack(key, len, &start, &step, &n)) return nullptr;
        if (n <= 0) return PyList_New(0);
        PyObject* result = PyList_New(n);
        if (result == nullptr) return nullptr;
        for (Py_ssize_t k = 0; k < n; ++k) {
            PyObject* item = Ops::get_item_nocheck(handle_of(self), static_cast<int32_t>(start + k * step));
            if (item == nullptr || PyErr_Occurred()) {
                Py_XDECREF(item);
                ensure_error();
                Py_DECREF(result);
                return nullptr;
            }
            PyList_SET_ITEM(result, k, item);
        }
        return result;
    }

    static bool set_one(PyObject* self, Py_ssize_t pos, PyObject* value) {
        Arg arg;
        if (!Ops::to_clr(value, &arg)) return false;
        Ops::set_item_nocheck(handle_of(self), static_cast<int32_t>(pos), &arg);
        return !PyErr_Occurred();
    }

    static int size_mismatch(Py_ssize_t m, Py_ssize_t n) {
        PyErr_Format(PyExc_ValueError, "attempt to assign sequence of size %zd to extended slice of size %zd", m, n);
        return -1;
    }

    static int set_each(PyObject* self, Py_ssize_t start, Py_ssize_t step, std::vector<PyObject*>& items) {
        int rc = 0;
        for (size_t k = 0; k < items.size() && rc == 0; ++k)
            if (!set_one(self, start + static_cast<Py_ssize_t>(k) * step, items[k])) rc = -1;
        release_all(items);
        return rc;
    }

    static int assign_slice(PyObject* self, Py_ssize_t start, Py_ssize_t step, Py_ssize_t n, PyObject* v) {
        if (PyList_CheckExact(v) || PyTuple_CheckExact(v)) {
            Py_ssize_t m = PySequence_Fast_GET_SIZE(v);
            if (m != n) return size_mismatch(m, n);
            // The items are held while managed code may call back into Python.
            std::vector<PyObject*> items;
            if (!snapshot_sequence(v, m, items)) return -1;
            return set_each(self, start, step, items);
        }
        if (PySequence_Check(v) && Py_TYPE(v)->tp_as_sequence->sq_length != nullptr) {
            Py_ssize_t m = PySequence_Size(v);
            if (m < 0) return -1;
            if (m != n) return size_mismatch(m, n);
            VariantArg source;
            if (wrapped_source(v, &source)) {
                int32_t done = Ops::set_items(handle_of(self), &source, static_cast<int32_t>(start),
                                              static_cast<int32_t>(m), static_cast<int32_t>(step));
                if (PyErr_Occurred()) return -1;
                if (done == 1) return 0;
            }
            // The source may be this very list: read it whole before writing.
            std::vector<PyObject*> items;
            if (!snapshot_sequence(v, m, items)) return -1;
            return set_each(self, start, step, items);
        }
        PyErr_SetString(PyExc_TypeError, "must assign iterable to extended slice");
        return -1;
    }

    static int delete_slice(PyObject* self, Py_ssize_t start, Py_ssize_t step, Py_ssize_t n);

    static int mp_ass_subscript(PyObject* self, PyObject* key, PyObject* value) {
        Py_ssize_t len;
        if (!read_length(self, &len)) return -1;
        bool is_index = PyIndex_Check(key);
        if (!is_index && !PySlice_Check(key)) {
            bad_key(key);
            return -1;
        }
        if (is_index) {
            Py_ssize_t i;
            if (!normalize(key, len, &i)) return -1;
            if (value == nullptr && !Ops::kResizable) return refuse_removal();
            return sq_ass_item(self, i, value);
        }
        Py_ssize_t start, step, n;
        if (!unpack(key, len, &start, &step, &n)) return -1;
        if (value == nullptr) return Ops::kResizable ? delete_slice(self, start, step, n) : refuse_removal();
        return assign_slice(self, start, step, n, value);
    }

    static int refuse_removal() {
        PyErr_SetString(PyExc_ValueError, "elements removing not supported");
        return -1;
    }

    static int sq_contains(PyObject* self, PyObject* value) {
        Arg arg;
        if (!Ops::to_clr(value, &arg)) return -1;
        int32_t rc = Ops::contains(handle_of(self), &arg);
        if (PyErr_Occurred()) return -1;
        return rc != 0;
    }

    static PyObject* contains(PyObject* self, PyObject* value) {
        int rc = sq_contains(self, value);
        return rc < 0 ? nullptr : PyBool_FromLong(rc);
    }

    static PyObject* count(PyObject* self, PyObject* value) {
        Arg arg;
        if (!Ops::to_clr(value, &arg)) return nullptr;
        int32_t rc = Ops::count_of(handle_of(self), &arg);
        if (PyErr_Occurred()) return nullptr;
        return PyLong_FromLong(rc);
    }

    static PyObject* index(PyObject* self, PyObject* args) {
        Arg arg;
        Py_ssize_t start = 0, stop = 0;
        if (!PyArg_ParseTuple(args, "O&|nn:index", reinterpret_cast<int (*)(PyObject*, void*)>(&Ops::to_clr), &arg,
                              &start, &stop))
            return nullptr;
        Py_ssize_t given = PyTuple_GET_SIZE(args);
        int32_t rc = Ops::index_by(handle_of(self), given >= 2, clamp_int32(start), given >= 3, clamp_int32(stop), &arg);
        if (PyErr_Occurred()) return nullptr;
        if (rc < 0) {
            PyErr_SetString(PyExc_ValueError, "value is not in list");
            return nullptr;
        }
        return PyLong_FromLong(rc);
    }

    static PyObject* sort(PyObject* self, PyObject* args, PyObject* kwargs) {
        static const char* keywords[] = {"key", "reverse", nullptr};
        PyObject* key = nullptr;
        int reverse = 0;
        if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|Op:sort", const_cast<char**>(keywords), &key, &reverse))
            return nullptr;
        if (key != nullptr && key != Py_None) {
            PyErr_SetString(PyExc_ValueError, "custom sorting key is not supported");
            return nullptr;
        }
        Ops::sort(handle_of(self), reverse ? 1 : 0);
        if (PyErr_Occurred()) return nullptr;
        Py_RETURN_NONE;
    }

    static PyObject* reverse(PyObject* self, PyObject*) {
        Ops::reverse(handle_of(self));
        if (PyErr_Occurred()) return nullptr;
        Py_RETURN_NONE;
    }

    // The n elements in order as new references.
    static bool elements(PyObject* self, Py_ssize_t n, std::vector<PyObject*>& out) {
        out.reserve(static_cast<size_t>(n));
        for (Py_ssize_t k = 0; k < n; ++k) {
            PyObject* item = Ops::get_item_nocheck(handle_of(self), static_cast<int32_t>(k));
            if (item == nullptr || PyErr_Occurred()) {
                Py_XDECREF(item);
                ensure_error();
                release_all(out);
                return false;
            }
            out.push_back(item);
        }
        return true;
    }

    static PyObject* sq_repeat(PyObject* self, Py_ssize_t k) {
        Py_ssize_t n;
        if (!read_length(self, &n)) return nullptr;
        std::vector<PyObject*> items;
        if (!elements(self, n, items)) return nullptr;
        return repeat_elements(items, k);
    }

    static PyObject* copy(PyObject* self, PyObject*) { return sq_repeat(self, 1); }

    static PyObject* sq_concat(PyObject* self, PyObject* other) {
        Py_ssize_t n, m;
        if (!read_length(self, &n)) return nullptr;
        OtherKind kind;
        if (!concat_other(other, &kind, &m)) return nullptr;
        std::vector<PyObject*> items;
        if (!elements(self, n, items)) return nullptr;
        return concat_elements(items, other, kind, m);
    }

    // Resizable families only.
    static PyObject* append(PyObject* self, PyObject* value) {
        Arg arg;
        if (!Ops::to_clr(value, &arg)) return nullptr;
        Ops::add(handle_of(self), &arg);
        if (PyErr_Occurred()) return nullptr;
        Py_RETURN_NONE;
    }

    static PyObject* insert(PyObject* self, PyObject* args) {
        Py_ssize_t pos;
        Arg arg;
        if (!PyArg_ParseTuple(args, "nO&:insert", &pos, reinterpret_cast<int (*)(PyObject*, void*)>(&Ops::to_clr), &arg))
            return nullptr;
        // Beyond int32 the managed list is shorter anyway: the clamp keeps "append" and "front".
        Ops::insert(handle_of(self), clamp_int32(pos), &arg);
        if (PyErr_Occurred()) return nullptr;
        Py_RETURN_NONE;
    }

    static PyObject* remove(PyObject* self, PyObject* value) {
        Arg arg;
        if (!Ops::to_clr(value, &arg)) return nullptr;
        int32_t rc = Ops::remove(handle_of(self), &arg);
        if (PyErr_Occurred()) return nullptr;
        if (rc == 0) {
            PyErr_SetString(PyExc_ValueError, "list.remove(x): x not in list");
            return nullptr;
        }
        Py_RETURN_NONE;
    }

    static PyObject* pop(PyObject* self, PyObject* args) {
        Py_ssize_t given = PyTuple_GET_SIZE(args);
        if (fn_check_args_count_out_of_range(given, "pop", 0, 1)) return nullptr;
        int32_t has_index = 0;
        int64_t index = 0;
        // An explicit None acts as an omitted index.
        if (given == 1 && PyTuple_GET_ITEM(args, 0) != Py_None) {
            if (!fn_conv_py_optional_to_ssize_t(args, &index)) return nullptr;
            has_index = 1;
            if (index < INT32_MIN || index > INT32_MAX) {
                PyErr_SetString(PyExc_IndexError, "pop index out of range");
                return nullptr;
            }
        }
        PyObject* item = nullptr;
        int32_t rc = Ops::pop(handle_of(self), has_index, static_cast<int32_t>(index), &item);
        if (rc == 0) return item;
        if (rc == 1) PyErr_SetString(PyExc_IndexError, "pop from empty list");
        else if (rc == 2) PyErr_SetString(PyExc_IndexError, "pop index out of range");
        else ensure_error();
        return nullptr;
    }

    static PyObject* clear(PyObject* self, PyObject*) {
        Ops::clear(handle_of(self));
        if (PyErr_Occurred()) return nullptr;
        Py_RETURN_NONE;
    }

    static bool add_item(PyObject* self, PyObject* item) {
        Arg arg;
        if (!Ops::to_clr(item, &arg)) return false;
        Ops::add(handle_of(self), &arg);
        return !PyErr_Occurred();
    }

    static bool extend_impl(PyObject* self, PyObject* other) {
        VariantArg source;
        if (wrapped_source(other, &source)) {
            int32_t done = Ops::inplace_concat(handle_of(self), &source);
            if (PyErr_Occurred()) return false;
            if (done == 1) return true;
        }
        OtherKind kind = classify_other(other);
        if (kind == OtherKind::kNone) {
            PyErr_SetString(PyExc_ValueError, "argument must be iterable or sequence");
            return false;
        }
        if (kind == OtherKind::kIterable) {
            PyObject* it = PyObject_GetIter(other);
            if (it == nullptr) {
                if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "argument must be iterable");
                return false;
            }
            PyObject* item;
            while ((item = PyIter_Next(it)) != nullptr) {
                bool ok = add_item(self, item);
                Py_DECREF(item);
                if (!ok) break;
            }
            Py_DECREF(it);
            return !PyErr_Occurred();
        }
        Py_ssize_t m = kind == OtherKind::kListOrTuple ? PySequence_Fast_GET_SIZE(other) : PySequence_Size(other);
        if (m < 0) return false;
        if (Ops::kHasCapacity) {
            int32_t capacity;
            if (!count_to_int32(m, &capacity)) return false;
            Ops::ensure_capacity(handle_of(self), capacity);
            if (PyErr_Occurred()) return false;
        }
        for (Py_ssize_t k = 0; k < m; ++k) {
            PyObject* item;
            if (kind == OtherKind::kListOrTuple) {
                // The list may shrink while managed code runs Python code.
                if (k >= PySequence_Fast_GET_SIZE(other)) break;
                item = PySequence_Fast_GET_ITEM(other, k);
                Py_INCREF(item);
            } else {
                item = PySequence_GetItem(other, k);
                if (item == nullptr) return false;
            }
            bool ok = add_item(self, item);
            Py_DECREF(item);
            if (!ok) return false;
        }
        return true;
    }

    static PyObject* extend(PyObject* self, PyObject* other) {
        if (!extend_impl(self, other)) return nullptr;
        Py_RETURN_NONE;
    }

    static PyObject* sq_inplace_concat(PyObject* self, PyObject* other) {
        if (!extend_impl(self, other)) return nullptr;
        Py_INCREF(self);
        return self;
    }

    static PyObject* sq_inplace_repeat(PyObject* self, Py_ssize_t k) {
        int32_t count;
        if (!count_to_int32(k, &count)) return nullptr;
        Ops::inplace_repeat(handle_of(self), count);
        if (PyErr_Occurred()) return nullptr;
        Py_INCREF(self);
        return self;
    }
};

template <typename Ops>
int ListProto<Ops>::remove_at(PyObject* self, int32_t i) {
    if constexpr (Ops::kResizable) {
        int32_t rc = Ops::remove_at(handle_of(self), i);
        if (rc == 0) return 0;
        if (rc == 2) PyErr_SetString(PyExc_IndexError, "list index out of range");
        else ensure_error();
        return -1;
    } else {
        return refuse_removal();
    }
}

template <typename Ops>
int ListProto<Ops>::delete_slice(PyObject* self, Py_ssize_t start, Py_ssize_t step, Py_ssize_t n) {
    if constexpr (Ops::kResizable) {
        if (step > 0) {
            start = start + (n - 1) * step;
            step = -step;
        }
        if (Ops::kLowStartForContiguousDelete && step == -1) start = start - n + 1;
        if (start < 0) start = 0;
        Ops::remove_items(handle_of(self), static_cast<int32_t>(start), static_cast<int32_t>(n),
                          static_cast<int32_t>(step));
        return PyErr_Occurred() ? -1 : 0;
    } else {
        return refuse_removal();
    }
}

// The collection protocol: length, membership and counting through the collection class,
// elements through the adapter's own enumeration.
struct CollectionProto {
    static Py_ssize_t sq_length(PyObject* self);
    static PyObject* length_get(PyObject* self, void*);
    static int sq_contains(PyObject* self, PyObject* value);
    static PyObject* contains(PyObject* self, PyObject* value);
    static PyObject* count(PyObject* self, PyObject* value);
    static PyObject* sq_concat(PyObject* self, PyObject* other);
    static PyObject* sq_repeat(PyObject* self, Py_ssize_t k);
    static PyObject* copy(PyObject* self, PyObject*);
};

}  // namespace adapters
