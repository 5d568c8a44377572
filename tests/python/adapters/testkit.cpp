// _adapters_testkit: reaches the adapter runtime's converters and raw-I/O callbacks directly.
#include <Python.h>
#include <cstring>
#include <string>

#include "runtime/adapters/adapters.h"
#include "runtime/callbacks/list_callbacks.h"
#include "runtime/callbacks/rawio_callbacks.h"
#include "runtime/core/identifiers.h"
#include "runtime/generic/generic.h"

namespace {

using Converter = int (*)(PyObject*, VariantArg*);

// (code, value is the object itself) or the converter's error.
PyObject* convert_with(Converter conv, PyObject* obj) {
    // The code starts at -1 and the value at null, so the tuple shows what the converter set.
    VariantArg arg{-1, nullptr};
    if (!conv(obj, &arg)) return nullptr;
    // The second item is True only when the converter passed the object itself through as the
    // value.
    return Py_BuildValue("(iO)", arg.code, arg.value == obj ? Py_True : Py_False);
}

PyObject* conv_stream(PyObject*, PyObject* o) { return convert_with(wrpPye_conv_py_to_clr_stream, o); }
PyObject* conv_ilist(PyObject*, PyObject* o) { return convert_with(wrpPye_conv_py_to_clr_ilist, o); }
PyObject* conv_icollection(PyObject*, PyObject* o) { return convert_with(wrpPye_conv_py_to_clr_icollection, o); }
PyObject* conv_iter(PyObject*, PyObject* o) { return convert_with(wrpPye_conv_py_to_clr_iter, o); }
PyObject* conv_iterable(PyObject*, PyObject* o) { return convert_with(wrpPye_conv_py_to_clr_iterable, o); }
PyObject* conv_array(PyObject*, PyObject* o) { return convert_with(wrpPye_conv_py_to_clr_array, o); }

// rawio_write(file, data) -> status: the file's write sees a view over data's bytes.
PyObject* rawio_write(PyObject*, PyObject* args) {
    PyObject* file;
    Py_buffer data;
    if (!PyArg_ParseTuple(args, "Oy*", &file, &data)) return nullptr;
    // The callback gets the file object and a view over the caller's bytes, with the length
    // narrowed to int32.
    int32_t rc = fn_clbk_rawio_write(file, data.buf, static_cast<int32_t>(data.len));
    PyBuffer_Release(&data);
    // A pending error is recorded as a flag and then cleared, so the status can be returned as a
    // normal result.
    PyObject* pending = PyErr_Occurred() ? Py_True : Py_False;
    PyErr_Clear();
    return Py_BuildValue("(iO)", rc, pending);
}

// rawio_read(file, count) -> (status, bytes filled, error pending); the error stays pending for
// the caller to inspect through sys.exc_info-free means: it is returned and cleared.
PyObject* rawio_read(PyObject*, PyObject* args) {
    PyObject* file;
    int count;
    if (!PyArg_ParseTuple(args, "Oi", &file, &count)) return nullptr;
    // A negative count makes the bytes constructor fail, so the call returns an error before the
    // callback runs.
    PyObject* bytes = PyBytes_FromStringAndSize(nullptr, count);
    if (bytes == nullptr) return nullptr;
    // Zeroing the buffer makes the bytes the callback did not fill read as zero.
    memset(PyBytes_AS_STRING(bytes), 0, static_cast<size_t>(count));
    int32_t rc = fn_clbk_rawio_read(file, PyBytes_AS_STRING(bytes), count);
    PyObject *type, *value, *tb;
    // Fetching takes over the pending error. Normalizing turns its value into an exception
    // instance, which the tuple then holds by its own reference.
    PyErr_Fetch(&type, &value, &tb);
    PyErr_NormalizeException(&type, &value, &tb);
    // N hands the bytes' reference to the tuple, so bytes is not released separately.
    PyObject* result = Py_BuildValue("(iNO)", rc, bytes, value ? value : Py_None);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(tb);
    return result;
}

PyObject* rawio_readbyte(PyObject*, PyObject* file) {
    int32_t rc = fn_clbk_rawio_readbyte(file);
    // Any error raised by the callback is discarded; only the status is returned.
    PyErr_Clear();
    return PyLong_FromLong(rc);
}

// seq_status(name, seq, value) for the sequence callbacks that take over `value`.
PyObject* oseq(PyObject*, PyObject* args) {
    const char* name;
    PyObject *seq, *value;
    if (!PyArg_ParseTuple(args, "sOO", &name, &seq, &value)) return nullptr;
    // The callback takes over one reference, so one is added here; the caller's own reference
    // stays intact.
    Py_INCREF(value);   // taken over by the callback
    // A name starting with 'c' calls contains; any other name calls index_of.
    int32_t rc = name[0] == 'c' ? fn_clbk_oseq_contains(seq, value) : fn_clbk_oseq_index_of(seq, value);
    PyObject* pending = PyErr_Occurred() ? Py_True : Py_False;
    PyErr_Clear();
    return Py_BuildValue("(iO)", rc, pending);
}

// olist(name, target, index, value) -> (status, pending error type or None) for the list-table and
// collection-table entries that take a value over (a reference is handed to them) or an index.
PyObject* olist(PyObject*, PyObject* args) {
    const char* name;
    PyObject *target, *value;
    int index;
    if (!PyArg_ParseTuple(args, "sOiO", &name, &target, &index, &value)) return nullptr;
    // As in oseq, one reference is handed to whichever value callback runs.
    Py_INCREF(value);   // taken over by the value callbacks
    int32_t rc;
    std::string n = name;
    if (n == "set_item") rc = fn_clbk_olist_set_item(target, index, value);
    else if (n == "add") rc = fn_clbk_olist_add(target, value);
    else if (n == "insert") rc = fn_clbk_olist_insert(target, index, value);
    else if (n == "remove") rc = fn_clbk_olist_remove(target, value);
    else if (n == "contains") rc = fn_clbk_olist_contains(target, value);
    else if (n == "index_of") rc = fn_clbk_olist_index_of(target, value);
    else {
        // remove_at and clear take no value, so the extra reference is given back.
        Py_DECREF(value);
        // Any name not matched above calls clear, unless it is "remove_at".
        rc = n == "remove_at" ? fn_clbk_ucol_remove_at(target, index) : fn_clbk_ucol_clear(target);
    }
    PyObject *type = nullptr, *exc = nullptr, *tb = nullptr;
    // Only the exception type is kept for the result; the value and traceback are dropped.
    PyErr_Fetch(&type, &exc, &tb);
    Py_XDECREF(exc);
    Py_XDECREF(tb);
    PyObject* result = Py_BuildValue("(iO)", rc, type ? type : Py_None);
    Py_XDECREF(type);
    return result;
}

PyObject* fast_list(PyObject*, PyObject* arg) {
    PyObject* list = nullptr;
    // The callback writes the new list through the out pointer and returns its item storage. A
    // null list means it failed.
    PyObject** items = fn_clbk_ucol_create_fast_list(static_cast<int32_t>(PyLong_AsLong(arg)), &list);
    if (list == nullptr) return nullptr;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i) {
        // Each slot gets None, with one reference handed to set_fast_item per slot.
        Py_INCREF(Py_None);
        fn_clbk_olist_set_fast_item(items, static_cast<int32_t>(i), Py_None);
    }
    return list;
}

// reader(id, seq, index, is_list) -> (status, converted value or None, pending error type or None, the
// sequence reader's item reference handed out): the typed readers without a managed caller.
PyObject* reader(PyObject*, PyObject* args) {
    const char* id;
    PyObject* seq;
    int index, is_list;
    if (!PyArg_ParseTuple(args, "sOip", &id, &seq, &index, &is_list)) return nullptr;
    // 32 zeroed, 16-aligned bytes, large enough to hold either a PyStringArg or a double.
    alignas(16) unsigned char out[32] = {};
    PyObject* item = nullptr;
    int32_t rc;
    PyObject* value = nullptr;
    // The id "CBE911FC" goes through the string readers; any other id goes through the 1BA766B5
    // readers, which yield a double.
    if (std::strcmp(id, "CBE911FC") == 0) {
        auto* s = reinterpret_cast<PyStringArg*>(out);
        rc = is_list ? fn_clbk_pylist_CBE911FC_get_item(seq, index, s) : fn_clbk_pyseq_CBE911FC_get_item(seq, index, &item, s);
        // A negative length becomes None; otherwise a str is built from the kind, data and length.
        if (rc == 0) value = s->length < 0 ? (Py_INCREF(Py_None), Py_None)
                                           : PyUnicode_FromKindAndData(s->kind, s->data, s->length);
    } else {
        auto* d = reinterpret_cast<double*>(out);
        rc = is_list ? fn_clbk_pylist_1BA766B5_get_item(seq, index, d) : fn_clbk_pyseq_1BA766B5_get_item(seq, index, &item, d);
        if (rc == 0) value = PyFloat_FromDouble(*d);
    }
    PyObject* pending = nullptr;
    if (PyErr_Occurred()) {
        PyObject *type, *tb;
        PyErr_Fetch(&type, &pending, &tb);
        Py_XDECREF(pending);
        Py_XDECREF(tb);
        pending = type;
    }
    // Only the sequence readers can hand out an item reference. It is released here, and the
    // result reports whether one was given.
    bool handed_out = item != nullptr;
    Py_XDECREF(item);
    PyObject* result = Py_BuildValue("(iOOO)", rc, value ? value : Py_None, pending ? pending : Py_None,
                                     handed_out ? Py_True : Py_False);
    Py_XDECREF(value);
    Py_XDECREF(pending);
    return result;
}

// Builds a new interop wrappers module on every call.
PyObject* interop(PyObject*, PyObject*) { return wrpPye_mlit_FFFFFFFF_interop_wrappers(); }

PyMethodDef methods[] = {
    {"conv_stream", conv_stream, METH_O, nullptr},
    {"conv_ilist", conv_ilist, METH_O, nullptr},
    {"conv_icollection", conv_icollection, METH_O, nullptr},
    {"conv_iter", conv_iter, METH_O, nullptr},
    {"conv_iterable", conv_iterable, METH_O, nullptr},
    {"conv_array", conv_array, METH_O, nullptr},
    {"rawio_write", rawio_write, METH_VARARGS, nullptr},
    {"rawio_read", rawio_read, METH_VARARGS, nullptr},
    {"rawio_readbyte", rawio_readbyte, METH_O, nullptr},
    {"oseq", oseq, METH_VARARGS, nullptr},
    {"fast_list", fast_list, METH_O, nullptr},
    {"olist", olist, METH_VARARGS, nullptr},
    {"interop", interop, METH_NOARGS, nullptr},
    {"reader", reader, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

PyModuleDef def = {PyModuleDef_HEAD_INIT, "_adapters_testkit", nullptr, -1, methods,
                   nullptr, nullptr, nullptr, nullptr};

}  // namespace

// Only identifiers are interned; no host is started, so the callbacks work on Python objects
// alone.
PyMODINIT_FUNC PyInit__adapters_testkit(void) {
    if (!fn_intern_identifiers()) return nullptr;
    return PyModule_Create(&def);
}
