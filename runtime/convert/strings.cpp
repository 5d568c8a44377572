#include "runtime/convert/strings.h"

#include <new>

#include "runtime/core/identifiers.h"

namespace {

int raise_cant_build(const char* what, PyObject* obj) {
    PyErr_Format(PyExc_TypeError, "can't build %s from '%s'", what, Py_TYPE(obj)->tp_name);
    return 0;
}

// The exact encoder path: it decides every str the fast path does not take (lone surrogates
// fail with the encoder's own error).
int char_through_encoder(PyObject* obj, uint16_t* value) {
    PyObject* encoded = PyUnicode_AsUTF16String(obj);
    if (encoded == nullptr) {
        if (!PyErr_Occurred())
            PyErr_SetString(PyExc_TypeError, "cannot convert unicode object to byte string");
        return 0;
    }
    int ok = 0;
    if (!PyBytes_Check(encoded)) {
        PyErr_Format(PyExc_TypeError, "converted string must be bytes-like object, not '%s'",
                     Py_TYPE(encoded)->tp_name);
    } else if (PyBytes_GET_SIZE(encoded) != 4) {
        PyErr_SetString(PyExc_TypeError, "string must contain one UTF-16 code unit");
    } else {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(PyBytes_AS_STRING(encoded));
        // The mark tells the byte order the encoder chose.
        *value = (b[0] == 0xFF) ? static_cast<uint16_t>(b[2] | (b[3] << 8))
                                : static_cast<uint16_t>((b[2] << 8) | b[3]);
        ok = 1;
    }
    Py_DECREF(encoded);
    return ok;
}

inline bool is_surrogate(Py_UCS4 c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

int fn_conv_refuse_string(PyObject* obj) { return raise_cant_build("String", obj); }

// The managed side asks for code 3 variants only; the type test keeps a stray object from
// being read as a str.
int fn_read_py_string(PyObject* obj, PyStringArg* arg) {
    if (!PyUnicode_Check(obj)) return raise_cant_build("String", obj);
    return fn_conv_py_string_to_clr_string_value(obj, arg);
}

int fn_conv_py_string_to_clr_char(PyObject* obj, uint16_t* value) {
    if (!PyUnicode_Check(obj)) return raise_cant_build("Char", obj);
    if (PyUnicode_READY(obj) != 0) {
        PyErr_SetString(PyExc_TypeError, "unicode object is not ready");
        return 0;
    }
    if (PyUnicode_GET_LENGTH(obj) == 1) {
        Py_UCS4 c = PyUnicode_READ_CHAR(obj, 0);
        if (c <= 0xFFFF && !is_surrogate(c)) {
            *value = static_cast<uint16_t>(c);
            return 1;
        }
    }
    return char_through_encoder(obj, value);
}

// Managed strings hold lone surrogates; they pass so that a stored str reads back identical.
PyObject* fn_conv_clr_string_to_py_string(const char16_t* units, int32_t count) {
    int byteorder = -1;  // little-endian; a leading mark stays a character
    if (count < 0) count = 0;
    return PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(units), static_cast<Py_ssize_t>(count) * 2,
                                 "surrogatepass", &byteorder);
}

PyObject* fn_conv_clr_string_to_py_unraisable(const char16_t* units, int32_t count) {
    PyObject* result = fn_conv_clr_string_to_py_string(units, count);
    if (result == nullptr && PyErr_Occurred()) PyErr_WriteUnraisable(PyWrpIdTraceBack_FormatExceptionWarning);
    return result;
}

std::u16string* fn_create_u16_buffer(const char16_t* units, int32_t count) {
    try {
        return count > 0 ? new std::u16string(units, static_cast<size_t>(count)) : new std::u16string();
    } catch (const std::bad_alloc&) {
        return nullptr;  // called from managed code: nothing may be thrown back
    }
}

PyObject* fn_conv_clr_char_to_py_string(uint16_t unit) {
    if (!is_surrogate(unit)) return PyUnicode_FromOrdinal(unit);
    char16_t u = unit;
    return fn_conv_clr_string_to_py_string(&u, 1);  // a lone surrogate, as a string holds it
}

PyObject* fn_write_py_char(uint16_t unit) { return fn_conv_clr_char_to_py_string(unit); }
