/*
 * Callbacks that let managed code work on Python lists, sequences and iterators. Each one maps a
 * call onto the C API, or onto a method call by an interned name, converts items through the
 * variant converter, and turns Python errors into integer results while leaving the Python error
 * set. Each callback that takes a value consumes its reference. Failures at an index report an
 * IndexError as -2, apart from other failures, while the index searches use -1 for not found and
 * -2 for failure.
 */
#include "runtime/callbacks/list_callbacks.h"

#include <climits>

#include "runtime/convert/strings.h"
#include "runtime/convert/variant.h"
#include "runtime/core/identifiers.h"
#include "runtime/protocol/arguments.h"

namespace {

constexpr int32_t kOk = 0;
constexpr int32_t kFailed = -1;
constexpr int32_t kOutOfRange = -2;

int32_t status_of_failure() { return PyErr_ExceptionMatches(PyExc_IndexError) ? kOutOfRange : kFailed; }

bool convert_item(PyObject* item, VariantArg* out) { return fn_conv_py_variant_to_clr_variant(item, out) == 1; }

// Calls obj.<name>(value); the value's reference is consumed.
PyObject* call_with_value(PyObject* obj, PyObject* name, PyObject* value) {
    PyObject* result = PyObject_CallMethodObjArgs(obj, name, value, nullptr);
    Py_DECREF(value);
    return result;
}

void raise_item_is_null() {
    // Keeps an error already raised by the failing call; only a null item with no error pending
    // gets this IndexError.
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_IndexError, "item is null");
}

// Narrows with an IndexError on either side, which the index searches turn into -2.
int index_to_int32(int64_t index, int32_t* out) {
    if (index < INT32_MIN) {
        PyErr_Format(PyExc_IndexError, "%s too small to convert to '%s'", "index", "Int32");
        return 0;
    }
    if (index > INT32_MAX) {
        PyErr_Format(PyExc_IndexError, "%s too big to convert to '%s'", "index", "Int32");
        return 0;
    }
    *out = static_cast<int32_t>(index);
    return 1;
}

// Returns the new list's item array for managed code to fill slot by slot through
// fn_clbk_olist_set_fast_item. The slots start null, and each must be filled before the list
// reaches Python code.
PyObject** fast_list(Py_ssize_t count, PyObject** out_list) {
    *out_list = nullptr;
    if (count < 0) {
        PyErr_SetString(PyExc_ValueError, "negative list size");
        return nullptr;
    }
    PyObject* list = PyList_New(count);
    if (list == nullptr) return nullptr;
    *out_list = list;
    return reinterpret_cast<PyListObject*>(list)->ob_item;
}

}  // namespace

int32_t fn_clbk_iter_next(PyObject* iterator, PyObject** out_item, VariantArg* out) {
    PyObject* item = PyIter_Next(iterator);
    // 1 is plain exhaustion, and 2 is an error raised by the iterator or by conversion. On 0, the
    // item's reference passes to the caller through out_item.
    if (item == nullptr) return PyErr_Occurred() ? 2 : 1;
    if (!convert_item(item, out)) {
        Py_DECREF(item);
        return 2;
    }
    *out_item = item;
    return 0;
}

int64_t fn_clbk_ucol_list_length(PyObject* list) { return PyList_Size(list); }
int64_t fn_clbk_ucol_list_longlength(PyObject* list) { return PyList_Size(list); }

// Goes through pop(index), so a negative index counts from the end as in Python, and an IndexError
// reports -2.
int32_t fn_clbk_ucol_remove_at(PyObject* obj, int32_t index) {
    PyObject* py_index = PyLong_FromLong(index);
    if (py_index == nullptr) return kFailed;
    PyObject* removed = call_with_value(obj, PyWrpIdList_Pop, py_index);
    if (removed == nullptr) return status_of_failure();
    Py_DECREF(removed);
    return kOk;
}

int32_t fn_clbk_ucol_clear(PyObject* obj) {
    PyObject* result = PyObject_CallMethodObjArgs(obj, PyWrpIdList_Clear, nullptr);
    if (result == nullptr) return kFailed;
    Py_DECREF(result);
    return kOk;
}

int64_t fn_clbk_ucol_sequence_length(PyObject* seq) { return PySequence_Size(seq); }
int64_t fn_clbk_ucol_sequence_longlength(PyObject* seq) { return PySequence_Size(seq); }

PyObject* fn_clbk_ucol_get_enumerator(PyObject* obj) {
    PyObject* iterator = PyObject_GetIter(obj);
    // An object whose __iter__ returns something that isn't an iterator is refused with the same
    // TypeError as one with no iterator at all.
    if (iterator != nullptr) {
        if (PyIter_Check(iterator)) return iterator;
        Py_DECREF(iterator);
    } else if (PyErr_Occurred()) {
        return nullptr;
    }
    PyErr_Format(PyExc_TypeError, "No iterator in '%s'", Py_TYPE(obj)->tp_name);
    return nullptr;
}

int64_t fn_clbk_ucol_object_length(PyObject* obj) { return PyObject_Size(obj); }

PyObject** fn_clbk_ucol_create_fast_list(int32_t count, PyObject** out_list) { return fast_list(count, out_list); }

PyObject** fn_clbk_ucol_create_fast_longlist(int64_t count, PyObject** out_list) {
    return fast_list(static_cast<Py_ssize_t>(count), out_list);
}

int32_t fn_clbk_ucol_get_unicode_bytes(PyObject* text, PyObject** out_holder, int32_t* out_count,
                                       const char16_t** out_units) {
    if (!PyUnicode_Check(text)) {
        PyErr_Format(PyExc_TypeError, "can't build Char from '%s'", Py_TYPE(text)->tp_name);
        return 0;
    }
    if (PyUnicode_READY(text) < 0) {
        PyErr_Clear();
        PyErr_SetString(PyExc_TypeError, "unicode object is not ready");
        return 0;
    }
    // UTF-16 in native order with a leading byte-order mark, which is skipped below. For example,
    // "ab" encodes to 6 bytes, giving (6 - 2) / 2 = 2 units.
    PyObject* encoded = PyUnicode_AsUTF16String(text);
    if (encoded == nullptr) {
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_TypeError, "cannot convert unicode object to byte string");
        return 0;
    }
    if (!PyBytes_Check(encoded)) {
        PyErr_Format(PyExc_TypeError, "converted string must be bytes-like object, not '%s'",
                     Py_TYPE(encoded)->tp_name);
        Py_DECREF(encoded);
        return 0;
    }
    char* data = PyBytes_AsString(encoded);
    if (data == nullptr) {
        Py_DECREF(encoded);
        return 0;
    }
    // The count crosses as 32 bits: refuse what it cannot hold rather than report a short text.
    const Py_ssize_t units = (PyBytes_GET_SIZE(encoded) - 2) / 2;
    if (!fn_conv_string_length_fits(units)) {
        Py_DECREF(encoded);
        return 0;
    }
    *out_count = static_cast<int32_t>(units);
    *out_holder = encoded;
    *out_units = reinterpret_cast<const char16_t*>(data + 2);   // after the byte-order mark
    // The units point into the holder, so the caller must keep *out_holder alive while reading
    // them and release it afterwards.
    return 1;
}

int32_t fn_clbk_olist_get_item(PyObject* list, int32_t index, VariantArg* out) {
    PyObject* item = PyList_GetItem(list, index);   // no counting from the end
    if (item == nullptr) return status_of_failure();
    return convert_item(item, out) ? kOk : kFailed;
}

int32_t fn_clbk_olist_set_item(PyObject* list, int32_t index, PyObject* value) {
    // PyList_SetItem takes value even when it fails, so the caller gives it up either way.
    if (PyList_SetItem(list, index, value) < 0) return status_of_failure();   // steals value
    return kOk;
}

int32_t fn_clbk_olist_add(PyObject* list, PyObject* value) {
    int rc = PyList_Append(list, value);
    Py_DECREF(value);
    if (rc < 0) return kFailed;
    // Returns the new length, so appending to a list of 3 gives 4.
    return static_cast<int32_t>(PyList_GET_SIZE(list));
}

int32_t fn_clbk_olist_insert(PyObject* list, int32_t index, PyObject* value) {
    // As with list.insert, an index beyond either end is clamped instead of raising.
    int rc = PyList_Insert(list, index, value);
    Py_DECREF(value);
    if (rc < 0) return status_of_failure();
    return kOk;
}

int32_t fn_clbk_olist_remove(PyObject* obj, PyObject* value) {
    PyObject* result = call_with_value(obj, PyWrpIdList_Remove, value);
    // A value that isn't present raises ValueError from remove and reports kFailed, like any other
    // error.
    if (result == nullptr) return kFailed;
    Py_DECREF(result);
    return kOk;
}

int32_t fn_clbk_olist_contains(PyObject* obj, PyObject* value) {
    PyObject* result = call_with_value(obj, PyWrpIdList_Index, value);
    if (result != nullptr) {
        Py_DECREF(result);
        return 1;
    }
    // Only ValueError means absent; any other error from index() is a failure.
    if (PyErr_ExceptionMatches(PyExc_ValueError)) {
        PyErr_Clear();
        return 0;
    }
    return kFailed;
}

int32_t fn_clbk_olist_index_of(PyObject* obj, PyObject* value) {
    PyObject* result = call_with_value(obj, PyWrpIdList_Index, value);
    if (result == nullptr) {
        if (PyErr_ExceptionMatches(PyExc_ValueError)) {
            PyErr_Clear();
            return -1;
        }
        return -2;
    }
    int64_t index = 0;
    int ok = fn_conv_py_obj_to_ssize_t(result, &index);
    Py_DECREF(result);
    int32_t narrow = 0;
    // index() may return something that is not an int, or a value beyond 32 bits; both report -2.
    if (!ok || !index_to_int32(index, &narrow)) return -2;
    return narrow;
}

// Stores without touching reference counts, so the value's reference moves into the list slot.
void fn_clbk_olist_set_fast_item(PyObject** items, int32_t index, PyObject* value) { items[index] = value; }

int32_t fn_clbk_oseq_get_item(PyObject* seq, int32_t index, VariantArg* out) {
    PyObject* item = PySequence_GetItem(seq, index);
    if (item == nullptr) return status_of_failure();
    if (!convert_item(item, out)) {
        Py_DECREF(item);
        return kFailed;
    }
    return kOk;   // the item's reference travels with the variant
}

int32_t fn_clbk_oseq_contains(PyObject* seq, PyObject* value) {
    int32_t result = 0;
    for (Py_ssize_t i = 0;; ++i) {
        // The length is taken again on every pass, so comparisons that shrink or grow the sequence
        // are seen.
        Py_ssize_t length = PySequence_Size(seq);
        if (length < 0) {
            // A length that cannot be taken is a failure, not "not found".
            result = -1;
            break;
        }
        if (i >= length) break;
        PyObject* item = PySequence_GetItem(seq, i);
        if (item == nullptr) {
            raise_item_is_null();
            result = -1;
            break;
        }
        int equal = PyObject_RichCompareBool(item, value, Py_EQ);
        Py_DECREF(item);
        // A non-zero comparison ends the search: 1 means found, and -1 means the comparison
        // raised.
        if (equal != 0) {
            result = equal > 0 ? 1 : -1;
            break;
        }
    }
    Py_DECREF(value);
    return result;
}

int32_t fn_clbk_oseq_index_of(PyObject* seq, PyObject* value) {
    // Here the length is taken once, before the loop.
    Py_ssize_t length = PySequence_Size(seq);
    // A length that cannot be taken is a failure, not "not found".
    int32_t result = length < 0 ? -2 : -1;
    for (Py_ssize_t i = 0; i < length; ++i) {
        PyObject* item = PySequence_GetItem(seq, i);
        if (item == nullptr) {
            raise_item_is_null();
            result = -2;
            break;
        }
        int equal = PyObject_RichCompareBool(item, value, Py_EQ);
        Py_DECREF(item);
        if (equal < 0) {
            result = -2;
            break;
        }
        if (equal > 0) {
            // result doubles as the out parameter, and a position beyond Int32 reports -2.
            result = index_to_int32(i, &result) ? result : -2;
            break;
        }
    }
    Py_DECREF(value);
    return result;
}
