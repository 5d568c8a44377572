// _convtest: exposes each converter to Python so that tests can drive it in both directions.
#include <Python.h>

#include <cstring>

#include "runtime/convert/bytes.h"
#include "runtime/convert/datetime.h"
#include "runtime/convert/decimal.h"
#include "runtime/convert/guid.h"
#include "runtime/convert/integers.h"
#include "runtime/convert/strings.h"
#include "runtime/convert/variant.h"
#include "runtime/core/clr_object.h"
#include "runtime/core/identifiers.h"

namespace {

// The converter F returns 0 with an error set on failure. A successful value is widened to long
// long for Python.
template <typename T, int (*F)(PyObject*, T*)>
PyObject* to_signed(PyObject*, PyObject* obj) {
    T v{};
    if (!F(obj, &v)) return nullptr;
    return PyLong_FromLongLong(static_cast<long long>(v));
}

// The unsigned form of to_signed; values go through unsigned long long, so a uint64 keeps its full
// range.
template <typename T, int (*F)(PyObject*, T*)>
PyObject* to_unsigned(PyObject*, PyObject* obj) {
    T v{};
    if (!F(obj, &v)) return nullptr;
    return PyLong_FromUnsignedLongLong(static_cast<unsigned long long>(v));
}

// The result is widened to double. For example, 0.1 through a float comes back as
// 0.10000000149011612.
template <typename T>
PyObject* to_float(PyObject*, PyObject* obj) {
    T v{};
    if (!fn_conv_py_float_to_clr_float<T>(obj, &v)) return nullptr;
    return PyFloat_FromDouble(static_cast<double>(v));
}

// When an error was pending, it is cleared and returned as (value, "error"), so a test also sees
// which value came back with the failure.
PyObject* read_bool(PyObject*, PyObject* obj) {
    bool v = fn_read_py_bool(obj);
    if (PyErr_Occurred()) {
        PyErr_Clear();
        return Py_BuildValue("(Os)", v ? Py_True : Py_False, "error");
    }
    return PyBool_FromLong(v);
}

// Code 0 means failure. Code 3 reports the value as unsigned; for example, the bit pattern -1
// shows as 18446744073709551615. Other codes report it as signed.
PyObject* read_vers_long(PyObject*, PyObject* obj) {
    int64_t v = 0;
    int code = fn_read_py_vers_long(obj, &v);
    if (code == 0) return nullptr;
    if (code == 3) return Py_BuildValue("(iK)", code, static_cast<unsigned long long>(v));
    return Py_BuildValue("(iL)", code, static_cast<long long>(v));
}

PyObject* read_double(PyObject*, PyObject* obj) {
    // 42.0 is preset so that a reader which reports success without writing is visible.
    double v = 42.0;
    if (!fn_read_py_double(obj, &v)) return nullptr;
    return PyFloat_FromDouble(v);
}

// i feeds the bool, int32 and int64 writers, and u feeds the uint32 and uint64 writers. The 32-bit
// writers see narrowed values; for example, i = 2**32+5 reaches fn_write_py_long as 5.
PyObject* write_values(PyObject*, PyObject* args) {
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;
    if (!PyArg_ParseTuple(args, "LKd", &i, &u, &d)) return nullptr;
    return Py_BuildValue("(NNNNNN)", fn_write_py_bool(static_cast<uint8_t>(i != 0)),
                         fn_write_py_long(static_cast<int32_t>(i)), fn_write_py_ulong(static_cast<uint32_t>(u)),
                         fn_write_py_longlong(i), fn_write_py_ulonglong(u), fn_write_py_double(d));
}

// (length, kind, whether data is the str's own buffer); (-1,) for None.
PyObject* string_view(PyStringArg& arg, PyObject* obj) {
    // A length of -1 stands for None.
    if (arg.length == -1) return Py_BuildValue("(i)", -1);
    return Py_BuildValue("(iiO)", arg.length, arg.kind,
                         arg.data == PyUnicode_DATA(obj) ? Py_True : Py_False);
}

PyObject* string_arg(PyObject*, PyObject* obj) {
    PyStringArg arg{0, 0, nullptr};
    if (!fn_conv_py_string_to_clr_string(obj, &arg)) return nullptr;
    return string_view(arg, obj);
}

PyObject* read_string(PyObject*, PyObject* obj) {
    PyStringArg arg{0, 0, nullptr};
    if (!fn_read_py_string(obj, &arg)) return nullptr;
    return string_view(arg, obj);
}

PyObject* string_length_fits(PyObject*, PyObject* obj) {
    Py_ssize_t n = PyLong_AsSsize_t(obj);
    // -1 together with a pending error means obj was not a usable int.
    if (n == -1 && PyErr_Occurred()) return nullptr;
    if (!fn_conv_string_length_fits(n)) return nullptr;
    Py_RETURN_TRUE;
}

// UTF-16LE bytes in, str out.
PyObject* string_from_utf16(PyObject*, PyObject* obj) {
    if (!PyBytes_Check(obj)) return nullptr;
    // The length is counted in 16-bit units, so an odd trailing byte is ignored; for example, 5
    // bytes give 2 units.
    return fn_conv_clr_string_to_py_string(reinterpret_cast<const char16_t*>(PyBytes_AS_STRING(obj)),
                                           static_cast<int32_t>(PyBytes_GET_SIZE(obj) / 2));
}

PyObject* string_from_utf16_unraisable(PyObject*, PyObject* obj) {
    PyObject* r = fn_conv_clr_string_to_py_unraisable(reinterpret_cast<const char16_t*>(PyBytes_AS_STRING(obj)),
                                                      static_cast<int32_t>(PyBytes_GET_SIZE(obj) / 2));
    // Returns the str, or the pending error, or None when there is neither.
    if (r != nullptr) return r;
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
}

PyObject* u16_buffer(PyObject*, PyObject* obj) {
    std::u16string* s = fn_create_u16_buffer(reinterpret_cast<const char16_t*>(PyBytes_AS_STRING(obj)),
                                             static_cast<int32_t>(PyBytes_GET_SIZE(obj) / 2));
    // The caller owns the returned u16string; its size()*2 bytes are copied out before it is
    // deleted.
    PyObject* r = PyBytes_FromStringAndSize(reinterpret_cast<const char*>(s->data()), s->size() * 2);
    delete s;
    return r;
}

PyObject* to_char(PyObject*, PyObject* obj) {
    uint16_t v = 0;
    if (!fn_conv_py_string_to_clr_char(obj, &v)) return nullptr;
    return PyLong_FromLong(v);
}

PyObject* char_to_str(PyObject*, PyObject* obj) {
    long v = PyLong_AsLong(obj);
    if (v == -1 && PyErr_Occurred()) return nullptr;
    // Both char conversions get the value truncated to 16 bits; for example, 65601 becomes 65.
    PyObject* a = fn_conv_clr_char_to_py_string(static_cast<uint16_t>(v));
    if (a == nullptr) return nullptr;
    PyObject* b = fn_write_py_char(static_cast<uint16_t>(v));
    if (b == nullptr) { Py_DECREF(a); return nullptr; }
    return Py_BuildValue("(NN)", a, b);
}

PyObject* to_guid(PyObject*, PyObject* obj) {
    uint8_t g[16];
    if (!fn_conv_py_uuid_to_clr_guid(obj, g)) return nullptr;
    return PyBytes_FromStringAndSize(reinterpret_cast<char*>(g), 16);
}

PyObject* read_guid(PyObject*, PyObject* obj) {
    uint8_t g[16];
    int r = fn_read_py_guid(obj, g);
    // A code of 1 comes with the 16 bytes. Code 0 with a pending error raises it; any other code
    // is returned as an int.
    if (r != 1) return r == 0 && PyErr_Occurred() ? nullptr : PyLong_FromLong(r);
    return PyBytes_FromStringAndSize(reinterpret_cast<char*>(g), 16);
}

PyObject* guid_to_uuid(PyObject*, PyObject* obj) {
    if (!PyBytes_Check(obj) || PyBytes_GET_SIZE(obj) != 16) return nullptr;
    const uint8_t* g = reinterpret_cast<const uint8_t*>(PyBytes_AS_STRING(obj));
    PyObject* a = fn_conv_clr_guid_to_py_uuid(g);
    if (a == nullptr) return nullptr;
    return Py_BuildValue("(NN)", a, fn_write_py_guid(g));
}

// (acquired, length, whether data is the object's own buffer); optionally writes `fill` through it.
PyObject* bytes_arg(PyObject*, PyObject* args) {
    PyObject* obj;
    int fill = -1;
    if (!PyArg_ParseTuple(args, "O|i", &obj, &fill)) return nullptr;
    PyBytesArgBuilder builder;
    if (!fn_conv_py_bytes_to_clr_bytes(obj, &builder)) return nullptr;
    PyBytesArg* info = builder.get_info();
    bool same = false;
    // Only acquired buffers are compared and filled. The fill is written through the converter's
    // pointer, so a test can see it land in the object itself.
    if (info->acquired) {
        Py_buffer check;
        if (PyObject_GetBuffer(obj, &check, PyBUF_SIMPLE) == 0) {
            same = check.buf == info->data;
            PyBuffer_Release(&check);
        }
        if (fill >= 0 && info->length > 0) std::memset(info->data, fill, info->length);
    }
    return Py_BuildValue("(IiO)", info->acquired, info->length, same ? Py_True : Py_False);
}

PyObject* buffer_view(PyObject*, PyObject* obj) {
    // The record is filled with 0xAB so that any field create leaves untouched shows up. The
    // runtime's reported size must be 80 before the record is used.
    unsigned char record[80];
    std::memset(record, 0xAB, sizeof record);
    Py_buffer* view = reinterpret_cast<Py_buffer*>(record);
    if (fn_get_sizeof_py_byffer() != 80) return PyErr_Format(PyExc_AssertionError, "size");
    fn_create_py_byffer(view);
    // The length is preset to -1 so the tuple shows whether the reader wrote it.
    PyBytesArg info{0, -1, nullptr};
    int ok = fn_read_py_buffer_view(obj, view, &info);
    // The view is released before ok is checked, so it is released on both paths.
    fn_release_py_buffer(view);
    if (!ok) return nullptr;
    return Py_BuildValue("(Ii)", info.acquired, info.length);
}

PyObject* bytes_from(PyObject*, PyObject* obj) {
    return fn_conv_clr_bytes_to_py_bytes(PyBytes_AS_STRING(obj), static_cast<int32_t>(PyBytes_GET_SIZE(obj)));
}

// (code, value): value is the handle as an int for codes 1 and 2, else the object itself.
PyObject* variant(PyObject*, PyObject* obj) {
    // Codes 1 and 2 carry a handle, which is returned as an int; any other code carries the object
    // itself.
    VariantArg arg{-1, nullptr};
    if (!fn_conv_py_variant_to_clr_variant(obj, &arg)) return nullptr;
    if (arg.code == 1 || arg.code == 2)
        return Py_BuildValue("(iK)", arg.code, reinterpret_cast<unsigned long long>(arg.value));
    return Py_BuildValue("(iO)", arg.code, static_cast<PyObject*>(arg.value));
}

// The low 62 bits are the ticks and the top 2 bits the kind. For example, (1<<62)|100 splits into
// (100, 1).
PyObject* split_ticks(int64_t v) {
    return Py_BuildValue("(Li)", static_cast<long long>(v & ((INT64_C(1) << 62) - 1)),
                         static_cast<int>(static_cast<uint64_t>(v) >> 62));
}

// The inverse of split_ticks, with the offset in the second word (0 if omitted). For example,
// ticks 100 with kind 2 give 0x8000000000000064. Py_None is returned only as a success marker,
// without a new reference.
PyObject* join_ticks(PyObject* args, int64_t* value) {
    long long ticks, offset = 0;
    int kind = 0;
    if (!PyArg_ParseTuple(args, "L|iL", &ticks, &kind, &offset)) return nullptr;
    value[0] = static_cast<int64_t>(static_cast<uint64_t>(ticks) | (static_cast<uint64_t>(kind) << 62));
    value[1] = offset;
    return Py_None;
}

PyObject* to_datetime(PyObject*, PyObject* obj) {
    int64_t v = 0;
    if (!fn_conv_py_datetime_to_clr_datetime(obj, &v)) return nullptr;
    return split_ticks(v);
}

PyObject* to_datetimeoffset(PyObject*, PyObject* obj) {
    // The offset word is preset to 77, so the tuple shows whether the converter wrote it.
    int64_t v[2] = {0, 77};
    if (!fn_conv_py_datetime_to_clr_datetimeoffset(obj, v)) return nullptr;
    return Py_BuildValue("(NL)", split_ticks(v[0]), static_cast<long long>(v[1]));
}

// Shared by the readers that fill two words; code 0 means failure.
PyObject* read_vers_clock(PyObject* obj, int (*reader)(PyObject*, int64_t*)) {
    int64_t v[2] = {0, 77};
    int code = reader(obj, v);
    if (code == 0) return nullptr;
    return Py_BuildValue("(iNL)", code, split_ticks(v[0]), static_cast<long long>(v[1]));
}

PyObject* read_vers_datetime(PyObject*, PyObject* obj) { return read_vers_clock(obj, fn_read_py_vers_datetime); }
PyObject* read_vers_time(PyObject*, PyObject* obj) { return read_vers_clock(obj, fn_read_py_vers_time); }

PyObject* read_vers_date(PyObject*, PyObject* obj) {
    int64_t v = 0;
    if (!fn_read_py_vers_date(obj, &v)) return nullptr;
    return split_ticks(v);
}

PyObject* to_timespan(PyObject*, PyObject* obj) {
    int64_t v = 0;
    if (!fn_conv_py_datetimedelta_to_clr_timespan(obj, &v)) return nullptr;
    return PyLong_FromLongLong(v);
}

PyObject* read_timedelta(PyObject*, PyObject* obj) {
    int64_t v = 0;
    if (!fn_read_py_datetimedelta(obj, &v)) return nullptr;
    return PyLong_FromLongLong(v);
}

PyObject* datetime_from(PyObject*, PyObject* args) {
    int64_t v[2];
    if (join_ticks(args, v) == nullptr) return nullptr;
    PyObject* a = fn_conv_clr_datetime_to_py_datetime(v);
    if (a == nullptr) return nullptr;
    PyObject* b = fn_write_py_date_time(v);
    if (b == nullptr) { Py_DECREF(a); return nullptr; }
    return Py_BuildValue("(NN)", a, b);
}

PyObject* datetimeoffset_from(PyObject*, PyObject* args) {
    int64_t v[2];
    if (join_ticks(args, v) == nullptr) return nullptr;
    PyObject* a = fn_conv_clr_datetimeoffset_to_py_datetime(v);
    if (a == nullptr) return nullptr;
    PyObject* b = fn_write_py_date_time_offset(v);
    if (b == nullptr) { Py_DECREF(a); return nullptr; }
    return Py_BuildValue("(NN)", a, b);
}

PyObject* timespan_from(PyObject*, PyObject* obj) {
    long long t = PyLong_AsLongLong(obj);
    if (t == -1 && PyErr_Occurred()) return nullptr;
    PyObject* a = fn_conv_clr_timespan_to_py_datetimedelta(t);
    if (a == nullptr) return nullptr;
    return Py_BuildValue("(NN)", a, fn_write_py_datetimedelta(t));
}

PyObject* words_tuple(const uint32_t* w) { return Py_BuildValue("(IIII)", w[0], w[1], w[2], w[3]); }

PyObject* to_decimal(PyObject*, PyObject* obj) {
    // The words are preset to 9, so the tuple shows whether the converter overwrote each one.
    uint32_t w[4] = {9, 9, 9, 9};
    if (!fn_conv_py_decimal_to_clr_decimal(obj, w)) return nullptr;
    return words_tuple(w);
}

PyObject* read_decimal(PyObject*, PyObject* obj) {
    uint32_t w[4];
    if (!fn_read_py_decimal(obj, w)) return nullptr;
    return words_tuple(w);
}

PyObject* read_decimal_tuple(PyObject*, PyObject* obj) {
    uint32_t w[4];
    if (!fn_read_py_decimal_tuple(obj, w)) return nullptr;
    return words_tuple(w);
}

// (Decimal, words after the call): the words must come back unchanged.
PyObject* decimal_from(PyObject*, PyObject* args) {
    uint32_t w[4];
    if (!PyArg_ParseTuple(args, "IIII", &w[0], &w[1], &w[2], &w[3])) return nullptr;
    PyObject* a = fn_conv_clr_decimal_to_py_decimal(w);
    if (a == nullptr) return nullptr;
    PyObject* b = fn_write_py_decimal(w);
    if (b == nullptr) { Py_DECREF(a); return nullptr; }
    return Py_BuildValue("(NNN)", a, b, words_tuple(w));
}

// Converts a decimal tuple to the integer type T; only the int8 form is exposed, as
// decimal_tuple_to_sbyte.
template <typename T>
PyObject* decimal_tuple_to_int(PyObject* obj) {
    T v{};
    if (!fn_conv_py_decimal_tuple_to_clr_int<T>(obj, &v)) return nullptr;
    return PyLong_FromLongLong(static_cast<long long>(v));
}

PyObject* decimal_tuple_to_sbyte(PyObject*, PyObject* obj) { return decimal_tuple_to_int<int8_t>(obj); }

// Static types standing for wrapper records: the object model's types are static and marked.
struct ClrStreamLike {
    // Laid out as a PyClrObject followed by a closed flag; its size is the basic size of
    // ClrStream.
    PyClrObject base;
    int32_t closed;
};

// Takes an optional integer handle. It is stored only when the instance is big enough for a
// PyClrObject, so a ClrSmall never gets one.
PyObject* clr_new(PyTypeObject* type, PyObject* args, PyObject*) {
    unsigned long long handle = 0;
    if (!PyArg_ParseTuple(args, "|K", &handle)) return nullptr;
    PyObject* self = type->tp_alloc(type, 0);
    if (self != nullptr && type->tp_basicsize >= static_cast<Py_ssize_t>(sizeof(PyClrObject)))
        reinterpret_cast<PyClrObject*>(self)->handle = reinterpret_cast<void*>(handle);
    return self;
}

// Defines a static type with only its name and basic size set; add_type fills in the rest.
#define VEXTRA_TEST_TYPE(var, name, size)                                             \
    PyTypeObject var = {PyVarObject_HEAD_INIT(nullptr, 0) name, size};
// The marks are None for ClrClass, ClrStream and ClrSmall, Ellipsis for ClrStruct, and none for
// ClrUnmarked. The recognition stubs map None to kind 0 and Ellipsis to kind 1.
VEXTRA_TEST_TYPE(ClrClassType, "_convtest.ClrClass", sizeof(PyClrObject))
VEXTRA_TEST_TYPE(ClrStructType, "_convtest.ClrStruct", sizeof(PyClrObject))
VEXTRA_TEST_TYPE(ClrStreamType, "_convtest.ClrStream", sizeof(ClrStreamLike))
VEXTRA_TEST_TYPE(ClrSmallType, "_convtest.ClrSmall", sizeof(PyObject))
VEXTRA_TEST_TYPE(ClrUnmarkedType, "_convtest.ClrUnmarked", sizeof(PyClrObject))
#undef VEXTRA_TEST_TYPE

bool add_type(PyObject* module, PyTypeObject* type, const char* name, PyObject* mark) {
    // BASETYPE lets Python tests subclass these types.
    type->tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
    type->tp_new = clr_new;
    if (PyType_Ready(type) < 0) return false;
    // The mark is written into tp_dict, which exists only after PyType_Ready. A null mark leaves
    // the type unmarked.
    if (mark != nullptr && PyDict_SetItem(type->tp_dict, PyWrpIdMarkattr_VextraClrHost, mark) < 0) return false;
    // AddObject steals this reference on success.
    Py_INCREF(type);
    return PyModule_AddObject(module, name, reinterpret_cast<PyObject*>(type)) == 0;
}

// The Python name is the function's own identifier, turned into a string.
#define O(name) {#name, name, METH_O, nullptr}
#define V(name) {#name, name, METH_VARARGS, nullptr}
PyMethodDef methods[] = {
    {"to_bool", [](PyObject*, PyObject* o) -> PyObject* {
         // 9 is preset so that a success without a write is visible.
         uint8_t v = 9;
         if (!fn_conv_py_bool_to_clr_bool(o, &v)) return nullptr;
         return PyLong_FromLong(v);
     }, METH_O, nullptr},
    {"to_int8", to_signed<int8_t, fn_conv_py_long_to_clr_int8>, METH_O, nullptr},
    {"to_uint8", to_unsigned<uint8_t, fn_conv_py_ulong_to_clr_uint8>, METH_O, nullptr},
    {"to_int16", to_signed<int16_t, fn_conv_py_long_to_clr_int16>, METH_O, nullptr},
    {"to_uint16", to_unsigned<uint16_t, fn_conv_py_ulong_to_clr_uint16>, METH_O, nullptr},
    {"to_int32", to_signed<int32_t, fn_conv_py_long_to_clr_int32>, METH_O, nullptr},
    {"to_uint32", to_unsigned<uint32_t, fn_conv_py_ulong_to_clr_uint32>, METH_O, nullptr},
    {"to_int64", to_signed<int64_t, fn_conv_py_long_to_clr_int64>, METH_O, nullptr},
    {"to_uint64", to_unsigned<uint64_t, fn_conv_py_ulong_to_clr_uint64>, METH_O, nullptr},
    {"to_single", to_float<float>, METH_O, nullptr},
    {"to_double", to_float<double>, METH_O, nullptr},
    O(decimal_tuple_to_sbyte), O(read_bool), O(read_vers_long), O(read_double), V(write_values),
    O(string_arg), O(read_string), O(string_length_fits), O(string_from_utf16),
    O(string_from_utf16_unraisable), O(u16_buffer), O(to_char), O(char_to_str),
    O(to_guid), O(read_guid), O(guid_to_uuid), V(bytes_arg), O(buffer_view), O(bytes_from), O(variant),
    O(to_datetime), O(to_datetimeoffset), O(read_vers_datetime), O(read_vers_time), O(read_vers_date),
    O(to_timespan), O(read_timedelta), V(datetime_from), V(datetimeoffset_from), O(timespan_from),
    O(to_decimal), O(read_decimal), O(read_decimal_tuple), V(decimal_from),
    {nullptr, nullptr, 0, nullptr}};
#undef O
#undef V

PyModuleDef module_def = {PyModuleDef_HEAD_INIT, "_convtest", nullptr, -1, methods};

}  // namespace

PyMODINIT_FUNC PyInit__convtest() {
    // The datetime C API is imported before the module is created, because the date and time
    // converters need it.
    if (!fn_intern_identifiers() || !fn_conv_import_datetime_api()) return nullptr;
    PyObject* m = PyModule_Create(&module_def);
    if (m == nullptr) return nullptr;
    // Any failure drops the module; types added before the failure stay readied.
    if (!add_type(m, &ClrClassType, "ClrClass", Py_None) || !add_type(m, &ClrStructType, "ClrStruct", Py_Ellipsis) ||
        !add_type(m, &ClrStreamType, "ClrStream", Py_None) || !add_type(m, &ClrSmallType, "ClrSmall", Py_None) ||
        !add_type(m, &ClrUnmarkedType, "ClrUnmarked", nullptr)) {
        Py_DECREF(m);
        return nullptr;
    }
    return m;
}
