/*
 * Lets managed code use a Python raw file object as a stream by calling its methods through
 * interned names. Reads and writes pass the caller's memory to readinto or write as a temporary
 * buffer view, which is detached once the call returns, and the count that comes back is checked
 * against the requested size. Capability queries read the closed attribute first and answer 0 for
 * a closed file without calling the method. The length query saves the current position, seeks to
 * the end and seeks back. Failures return a negative code and leave a Python error pending, except
 * close, which reports its own failure as unraisable.
 */
#include "runtime/callbacks/rawio_callbacks.h"

#include "runtime/callbacks/buffer_view.h"
#include "runtime/core/errors.h"
#include "runtime/core/identifiers.h"
#include "runtime/convert/integers.h"

namespace {

// Calls file.<method>(view over the caller's memory) and converts the count it returns; `none`
// tells a None answer apart from every count the method can return.
int32_t transfer(PyObject* file, PyObject* method, void* data, int32_t count, int readonly, bool* none) {
    *none = false;
    // Write passes readonly 1 so the Python method cannot change the caller's data; readinto
    // passes 0 so it can fill it.
    PyObject* view = fn_create_shlbuffer_view(data, count, readonly);
    if (view == nullptr) return -1;
    PyObject* result = PyObject_CallMethodObjArgs(file, method, view, nullptr);
    // A callee that kept the view must not reach the caller's memory after the call.
    fn_detach_shlbuffer_view(view);
    Py_DECREF(view);
    if (result == nullptr) return -1;
    int32_t n = 0;
    *none = result == Py_None;
    // A None answer skips conversion and leaves n at 0; any other answer must convert to an int32.
    int ok = *none ? 1 : fn_conv_py_long_to_clr_int32(result, &n);
    Py_DECREF(result);
    // A failed call or conversion gives -1 with an error pending, but a method can also return -1
    // itself, which checked_count separates by testing for a pending error.
    return ok ? n : -1;
}

// Takes over the reference in result; a null result means the call already failed and its error
// stays pending.
bool call_to_int64(PyObject* result, int64_t* out) {
    if (result == nullptr) return false;
    int ok = fn_conv_py_long_to_clr_int64(result, out);
    Py_DECREF(result);
    return ok == 1;
}

// An exact bool from the result of a call or attribute read: 1, 0, or -1 with an error.
int32_t bool_of(PyObject* result) {
    if (result == nullptr) return -1;
    uint8_t value = 0;
    int ok = fn_conv_py_bool_to_clr_bool(result, &value);
    // The result reference is released whether or not it converted.
    Py_DECREF(result);
    return ok ? value : -1;
}

// 1 when closed, 0 when open, -1 with the chained TypeError.
int32_t closed_state(PyObject* file) {
    int32_t closed = bool_of(PyObject_GetAttr(file, PyWrpIdRawIo_Closed));
    if (closed < 0) PyShlErr_ChainFormat(PyExc_TypeError, "An error occurred while checking if the stream is closed");
    return closed;
}

int32_t capability(PyObject* file, PyObject* method) {
    int32_t closed = closed_state(file);
    // A closed file reports no capability (0) without calling the method; a failed closed check
    // gives -1.
    if (closed != 0) return closed < 0 ? -1 : 0;
    return bool_of(PyObject_CallMethodObjArgs(file, method, nullptr));
}

PyObject* seek_call(PyObject* file, int64_t offset, int32_t whence) {
    PyObject* py_offset = PyLong_FromLongLong(offset);
    PyObject* py_whence = PyLong_FromLong(whence);
    PyObject* result = nullptr;
    // If either integer could not be made, the call is skipped and null is returned with that
    // error pending; the X-variants release whichever one was made.
    if (py_offset != nullptr && py_whence != nullptr)
        result = PyObject_CallMethodObjArgs(file, PyWrpIdRawIo_Seek, py_offset, py_whence, nullptr);
    Py_XDECREF(py_offset);
    Py_XDECREF(py_whence);
    return result;
}

}  // namespace

// A count outside 0..count would make the managed caller read or skip memory it does not own.
static int32_t checked_count(int32_t n, bool none, int32_t count, const char* method) {
    // A None answer counts as zero bytes transferred.
    if (none) return 0;
    // -1 with an error pending is a failure; a bare -1 from the method falls through to the range
    // check, as does write() returning 5 for a count of 4, both raising OSError.
    if (n == -1 && PyErr_Occurred()) return -1;
    if (n < 0 || n > count) {
        PyErr_Format(PyExc_OSError, "%s() returned invalid length %d (should have been between 0 and %d)", method, n,
                     count);
        return -1;
    }
    return n;
}

int32_t fn_clbk_rawio_write(PyObject* file, const void* data, int32_t count) {
    bool none;
    int32_t n = transfer(file, PyWrpIdRawIo_Write, const_cast<void*>(data), count, 1, &none);
    return checked_count(n, none, count, "write");
}

int32_t fn_clbk_rawio_write_byte(PyObject* file, int32_t value) {
    // Only the low 8 bits are written, so 0x1FF writes 0xFF.
    unsigned char byte = static_cast<unsigned char>(value & 0xFF);
    return fn_clbk_rawio_write(file, &byte, 1);
}

int32_t fn_clbk_rawio_read(PyObject* file, void* data, int32_t count) {
    bool none;
    int32_t n = transfer(file, PyWrpIdRawIo_ReadInto, data, count, 0, &none);
    return checked_count(n, none, count, "readinto");
}

// Returns the byte as 0..255, -1 when readinto reports 0 bytes (end of stream), and -2 with an
// error pending.
int32_t fn_clbk_rawio_readbyte(PyObject* file) {
    unsigned char byte = 0;
    bool none;
    int32_t n = transfer(file, PyWrpIdRawIo_ReadInto, &byte, 1, 0, &none);
    // Here a None answer becomes an OSError and -2, not a zero count as in fn_clbk_rawio_read.
    if (none) {
        PyErr_SetString(PyExc_OSError, "no bytes are available for reading");
        return -2;
    }
    if (n == -1 && PyErr_Occurred()) return -2;
    return n == 0 ? -1 : byte;
}

int64_t fn_clbk_rawio_seek(PyObject* file, int64_t offset, int32_t whence) {
    int64_t position = 0;
    // seek returns the new position; -1 when the call or its conversion fails.
    return call_to_int64(seek_call(file, offset, whence), &position) ? position : -1;
}

int32_t fn_clbk_rawio_flush(PyObject* file) {
    // Only success matters; the value flush returns is discarded.
    PyObject* result = PyObject_CallMethodObjArgs(file, PyWrpIdRawIo_Flush, nullptr);
    if (result == nullptr) return -1;
    Py_DECREF(result);
    return 0;
}

void fn_clbk_rawio_close(PyObject* file) {
    PyObject *type, *value, *tb;
    // A pending error is set aside so close runs with no error set and the caller's error
    // survives; a failure of close itself is reported as unraisable, not returned.
    PyErr_Fetch(&type, &value, &tb);
    PyObject* result = PyObject_CallMethodObjArgs(file, PyWrpIdRawIo_Close, nullptr);
    if (result == nullptr)
        PyErr_WriteUnraisable(file);
    else
        Py_DECREF(result);
    PyErr_Restore(type, value, tb);
}

int32_t fn_clbk_rawio_readable(PyObject* file) { return capability(file, PyWrpIdRawIo_Readable); }
int32_t fn_clbk_rawio_writable(PyObject* file) { return capability(file, PyWrpIdRawIo_Writable); }
int32_t fn_clbk_rawio_seekable(PyObject* file) { return capability(file, PyWrpIdRawIo_Seekable); }

int64_t fn_clbk_rawio_tell(PyObject* file) {
    int64_t position = 0;
    return call_to_int64(PyObject_CallMethodObjArgs(file, PyWrpIdRawIo_Tell, nullptr), &position) ? position : -1;
}

// Returns the end position, -3 for a closed file, -2 for an unseekable one, -1 with a chained
// TypeError on failure.
int64_t fn_clbk_rawio_length(PyObject* file) {
    int32_t closed = closed_state(file);
    if (closed < 0) return -1;
    if (closed == 1) return -3;
    const char* failed = "While calculating the length of the stream, an error occurred.";
    int32_t seekable = bool_of(PyObject_CallMethodObjArgs(file, PyWrpIdRawIo_Seekable, nullptr));
    if (seekable < 0) {
        PyShlErr_ChainFormat(PyExc_TypeError, failed);
        return -1;
    }
    if (seekable == 0) return -2;
    // seek(0, 1) moves nowhere and returns the current position, kept as the object later passed
    // back to seek.
    PyObject* position = seek_call(file, 0, 1);
    if (position == nullptr) {
        PyShlErr_ChainFormat(PyExc_TypeError, failed);
        return -1;
    }
    int64_t end = 0;
    // seek(0, 2) goes to the end and returns its offset, the length; a 10-byte file at position 4
    // gives 10 and is then put back at 4.
    bool ok = call_to_int64(seek_call(file, 0, 2), &end);
    if (ok) {
        // seek with one argument restores the saved absolute position; it is tried only if the end
        // was reached.
        PyObject* restored = PyObject_CallMethodObjArgs(file, PyWrpIdRawIo_Seek, position, nullptr);
        ok = restored != nullptr;
        Py_XDECREF(restored);
    }
    Py_DECREF(position);
    if (!ok) {
        PyShlErr_ChainFormat(PyExc_TypeError, failed);
        return -1;
    }
    return end;
}
