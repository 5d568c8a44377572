// `_StreamWrapper`: a managed stream as a Python binary file object, and the stream converter.
#include <algorithm>
#include <cstring>

#include "host/object_host.h"
#include "runtime/adapters/adapters.h"
#include "runtime/adapters/host_proxies.h"
#include "runtime/adapters/host_state.h"
#include "runtime/adapters/list_protocol.h"
#include "runtime/core/identifiers.h"

// Python-side state of one wrapped stream: handle is passed to every proxy call, and closed
// becomes 1 after close() or __exit__, after which closed_check refuses most methods.
struct PyShStreamObject {
    PyObject_HEAD
    void* handle;
    uint32_t closed;
};

// Zero-filled apart from its header here; fill_stream_type sets the slots during static
// initialisation.
PyTypeObject wrpPye_tyds_StreamWrapper = {PyVarObject_HEAD_INIT(nullptr, 0)};

namespace {

// The proxy's read and write take 32-bit counts, so every transfer is split into pieces of at most
// INT32_MAX bytes.
constexpr Py_ssize_t kMaxPiece = INT32_MAX;

PyHost_ph_Stream* S() { return PyHost_ph_Stream::get_instance(); }
PyShStreamObject* as_stream(PyObject* self) { return reinterpret_cast<PyShStreamObject*>(self); }
void* handle(PyObject* self) { return as_stream(self)->handle; }

// Computed once, on first use, from the proxy's validity; stream_new and
// wrpPye_is_not_valid_stream both go by this same result afterwards.
const PyHostState& stream_state() {
    static const PyHostState state = compute_host_state({[](std::string& m) {
        PyHost_ph_Stream* proxy = PyHost_ph_Stream::get_instance();
        if (proxy->is_not_valid()) m = proxy->error_msg();
        return proxy->is_not_valid();
    }});
    return state;
}

void wrpPye_init_fields_stream(PyObject* self) {
    as_stream(self)->handle = nullptr;
    as_stream(self)->closed = 0;
}

PyObject* stream_new(PyTypeObject* type, PyObject*, PyObject*) {
    const PyHostState& state = stream_state();
    if (state.failed) {
        raise_host_state_error(state);
        return nullptr;
    }
    // Fields are reset right after allocation, so handle stays null until something else sets it.
    PyObject* self = PyType_GenericNew(type, nullptr, nullptr);
    if (self != nullptr) wrpPye_init_fields_stream(self);
    return self;
}

bool closed_check(PyObject* self) {
    if (as_stream(self)->closed == 1) {
        PyErr_SetString(PyExc_ValueError, "I/O operation on closed stream");
        return false;
    }
    return true;
}

bool seekable_check(PyObject* self) {
    bool seekable = S()->can_seek(handle(self));
    // An error from the CanSeek call is reported through PyShlErr_ChainFormat as a TypeError,
    // worded apart from the plain not-seekable case below.
    if (PyErr_Occurred()) {
        PyShlErr_ChainFormat(PyExc_TypeError,
                             "the operation supported only for seekable inner streams. an exception was thrown "
                             "during 'CanSeek' check");
        return false;
    }
    if (!seekable) {
        PyErr_SetString(PyExc_TypeError,
                        "the operation supported only for seekable inner streams. the inner stream is not seekable");
        return false;
    }
    return true;
}

// One managed Read, with its count checked against what was asked.
bool read_piece(void* h, char* at, Py_ssize_t asked, Py_ssize_t* got) {
    // Every caller caps asked at kMaxPiece, so the narrowing cast keeps its value.
    int32_t rc = S()->read(h, at, static_cast<int32_t>(asked));
    if (PyErr_Occurred()) return false;
    // A count outside 0..asked becomes an OSError, so callers never advance past the bytes the
    // buffer really received.
    if (rc < 0 || rc > asked) {
        PyErr_Format(PyExc_OSError, "raw read returned invalid length %d (should have been between 0 and %zd)", rc,
                     asked);
        return false;
    }
    *got = rc;
    return true;
}

// The growth schedule of unbounded reads.
bool grow(PyObject** bytes, Py_ssize_t filled, Py_ssize_t limit, Py_ssize_t* capacity) {
    if (filled == PY_SSIZE_T_MAX) {
        PyErr_SetString(PyExc_OverflowError,
                        "unbounded read returned more bytes than a Python bytes buffer can hold");
        return false;
    }
    // Growth step: filled 1024 adds 4096 to reach 5120; 10000 adds 20000 to reach 30000; 100000
    // adds 65536 to reach 165536; 1000000 adds an eighth to reach 1125000.
    Py_ssize_t addend = filled <= 8192 ? 4096 : filled <= 65536 ? 2 * filled : filled <= 524287 ? 65536 : filled / 8;
    // The sum saturates at PY_SSIZE_T_MAX instead of overflowing; the check above refuses a buffer
    // that has already reached it.
    Py_ssize_t next = addend > PY_SSIZE_T_MAX - filled ? PY_SSIZE_T_MAX : filled + addend;
    // A bounded read never grows past its limit, so it stops at exactly limit bytes.
    if (limit >= 0 && next > limit) next = limit;
    // On failure _PyBytes_Resize frees the object and nulls *bytes, which is why callers release
    // it with Py_XDECREF.
    if (_PyBytes_Resize(bytes, next) < 0) return false;
    *capacity = next;
    return true;
}

PyObject* shrink(PyObject* bytes, Py_ssize_t size) {
    // Only trims; if the resize fails the object is already freed and nulled, so null is returned
    // with nothing left to release.
    if (PyBytes_GET_SIZE(bytes) > size && _PyBytes_Resize(&bytes, size) < 0) return nullptr;
    return bytes;
}

PyObject* fn_stream_read_bytes_impl(void* h, Py_ssize_t limit) {
    // A bounded read allocates its whole limit at once; an unbounded one (-1) starts at 1024 bytes
    // and grows through grow.
    Py_ssize_t capacity = limit >= 0 ? limit : 1024;
    PyObject* bytes = PyBytes_FromStringAndSize(nullptr, capacity);
    if (bytes == nullptr) return nullptr;
    Py_ssize_t filled = 0;
    for (;;) {
        Py_ssize_t got;
        Py_ssize_t ask = std::min(capacity - filled, kMaxPiece);
        if (!read_piece(h, PyBytes_AS_STRING(bytes) + filled, ask, &got)) {
            Py_DECREF(bytes);
            return nullptr;
        }
        // A zero-byte read is end of stream, which ends both kinds of read.
        if (got == 0) break;
        filled += got;
        if (filled == limit) break;
        // While room is left, the next read fills it; only a full buffer triggers growth. For
        // example, in an unbounded read whose first read returns 1024, filled equals capacity and
        // the buffer grows to 5120.
        if (filled < capacity) continue;
        if (!grow(&bytes, filled, limit, &capacity)) {
            Py_XDECREF(bytes);
            return nullptr;
        }
    }
    return shrink(bytes, filled);
}

PyObject* fn_stream_read_line_impl(PyObject* self, Py_ssize_t limit) {
    void* h = handle(self);
    // Even with a larger limit the buffer starts at 1024 and grows on demand, so readline(10**9)
    // doesn't allocate the limit up front. A limit of 0 asks for zero bytes and returns empty
    // unless the read fails.
    Py_ssize_t capacity = limit >= 0 ? std::min<Py_ssize_t>(limit, 1024) : 1024;
    PyObject* bytes = PyBytes_FromStringAndSize(nullptr, capacity);
    if (bytes == nullptr) return nullptr;
    Py_ssize_t scan = 0, line = 0;
    for (;;) {
        Py_ssize_t got;
        // Taken anew on each pass because grow may move the bytes object.
        char* buf = PyBytes_AS_STRING(bytes);
        if (!read_piece(h, buf + scan, std::min(capacity - scan, kMaxPiece), &got)) {
            Py_DECREF(bytes);
            return nullptr;
        }
        if (got == 0) {
            line = scan;
            break;
        }
        Py_ssize_t end = scan + got;
        // Only the bytes just read are searched, since the earlier ones held no newline.
        const char* nl = static_cast<const char*>(memchr(buf + scan, '\n', static_cast<size_t>(got)));
        if (nl != nullptr) {
            line = nl - buf + 1;
            if (end > line) {
                // Reads overshoot the line, so the stream is moved back by the surplus relative to
                // the current position. For example, with scan 0, ten bytes read and a newline at
                // index 3, line is 4 and the stream moves back 6.
                S()->seek(h, -(end - line), 1);
                if (PyErr_Occurred()) {
                    Py_DECREF(bytes);
                    return nullptr;
                }
            }
            break;
        }
        // With a limit, the line may end without a newline once exactly limit bytes are read.
        if (end == limit) {
            line = end;
            break;
        }
        // The buffer grows only when it is full; after a partial read, the next read goes into the
        // remaining space.
        if (end == capacity && !grow(&bytes, end, limit, &capacity)) {
            Py_XDECREF(bytes);
            return nullptr;
        }
        scan = end;
    }
    return shrink(bytes, line);
}

// 0 or 1 positional size: absent and None give -1.
bool optional_size(PyObject* args, const char* name, int64_t* size) {
    *size = -1;
    Py_ssize_t given = PyTuple_GET_SIZE(args);
    if (fn_check_args_count_out_of_range(given, name, 0, 1)) return false;
    return given == 0 || fn_conv_py_optional_to_ssize_t(args, size);
}

PyObject* bool_result(bool value) {
    // The proxy can set an error while still returning a bool, and the pending error takes
    // precedence.
    if (PyErr_Occurred()) return nullptr;
    return PyBool_FromLong(value);
}

PyObject* st_close(PyObject* self, PyObject*) {
    // Closing twice is a no-op. closed is set even if Close raised, so a failing close is not
    // attempted again.
    if (as_stream(self)->closed == 1) Py_RETURN_NONE;
    S()->close(handle(self));
    as_stream(self)->closed = 1;
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
}

PyObject* st_flush(PyObject* self, PyObject*) {
    if (!closed_check(self)) return nullptr;
    S()->flush(handle(self));
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
}

PyObject* st_readable(PyObject* self, PyObject*) {
    return closed_check(self) ? bool_result(S()->can_read(handle(self))) : nullptr;
}
PyObject* st_seekable(PyObject* self, PyObject*) {
    return closed_check(self) ? bool_result(S()->can_seek(handle(self))) : nullptr;
}
PyObject* st_writable(PyObject* self, PyObject*) {
    return closed_check(self) ? bool_result(S()->can_write(handle(self))) : nullptr;
}

PyObject* st_tell(PyObject* self, PyObject*) {
    if (!closed_check(self)) return nullptr;
    int64_t pos = S()->position(handle(self));
    if (PyErr_Occurred()) return nullptr;
    return PyLong_FromLongLong(pos);
}

PyObject* st_seek(PyObject* self, PyObject* args) {
    Py_ssize_t offset;
    int whence = 0;
    if (!PyArg_ParseTuple(args, "n|i:seek", &offset, &whence)) return nullptr;
    // Arguments are validated before the closed check, so bad arguments on a closed stream report
    // the argument error.
    if (whence < 0 || whence > 2) {
        PyErr_Format(PyExc_ValueError, "invalid whence (%i, should be 0, 1 or 2)", whence);
        return nullptr;
    }
    if (whence == 0 && offset < 0) {
        PyErr_Format(PyExc_ValueError, "negative seek value %zd", offset);
        return nullptr;
    }
    if (!closed_check(self)) return nullptr;
    int64_t pos = S()->seek(handle(self), offset, whence);
    if (PyErr_Occurred()) return nullptr;
    return PyLong_FromLongLong(pos);
}

PyObject* st_truncate(PyObject* self, PyObject* args) {
    int64_t size;
    if (!optional_size(args, "truncate", &size)) return nullptr;
    // optional_size maps both an absent size and None to -1, so the argument itself is inspected
    // to tell them apart from an explicit -1. The flag passed to set_length is 1 when no size was
    // given.
    bool no_size = PyTuple_GET_SIZE(args) == 0 || PyTuple_GET_ITEM(args, 0) == Py_None;
    if (!closed_check(self)) return nullptr;
    int64_t length = S()->set_length(handle(self), no_size ? 1 : 0, no_size ? 0 : size);
    if (PyErr_Occurred()) return nullptr;
    return PyLong_FromLongLong(length);
}

const char* type_text(PyObject* obj) { return obj == Py_None ? "None" : Py_TYPE(obj)->tp_name; }

// A buffer of the argument: strided, so that a non-contiguous one is told apart from no buffer.
bool get_buffer(PyObject* obj, Py_buffer* view, int flags, const char* no_buffer, const char* not_contiguous) {
    // Any failure to export is replaced by a TypeError that names the argument's type.
    if (PyObject_GetBuffer(obj, view, flags | PyBUF_STRIDES) < 0) {
        PyErr_Clear();
        PyErr_Format(PyExc_TypeError, no_buffer, type_text(obj));
        return false;
    }
    // Only C-contiguous layouts are accepted, since the data is walked as one run of bytes by
    // pointer offsets.
    if (!PyBuffer_IsContiguous(view, 'C')) {
        PyBuffer_Release(view);
        PyErr_Format(PyExc_TypeError, not_contiguous, type_text(obj));
        return false;
    }
    return true;
}

PyObject* st_write(PyObject* self, PyObject* obj) {
    if (!closed_check(self)) return nullptr;
    Py_buffer view;
    if (!get_buffer(obj, &view, PyBUF_SIMPLE, "write argument must be bytes-like object, not '%s'",
                    "write argument must be contiguous buffer, not '%s'"))
        return nullptr;
    const char* data = static_cast<const char*>(view.buf);
    Py_ssize_t done = 0;
    // Because this is a do-while, an empty buffer still makes one write of zero bytes. The full
    // length is returned; the proxy's write reports no count, only errors.
    do {
        Py_ssize_t piece = std::min(view.len - done, kMaxPiece);
        S()->write(handle(self), data + done, static_cast<int32_t>(piece));
        if (PyErr_Occurred()) {
            PyBuffer_Release(&view);
            return nullptr;
        }
        done += piece;
    } while (done < view.len);
    Py_ssize_t len = view.len;
    PyBuffer_Release(&view);
    return PyLong_FromSsize_t(len);
}

PyObject* st_readinto(PyObject* self, PyObject* obj) {
    if (!closed_check(self)) return nullptr;
    Py_buffer view;
    if (!get_buffer(obj, &view, PyBUF_WRITABLE, "readinto argument must be read-write bytes-like object, not '%s'",
                    "readinto argument must be read-write contiguous buffer, not '%s'"))
        return nullptr;
    Py_ssize_t total = 0;
    for (;;) {
        Py_ssize_t ask = std::min(view.len - total, kMaxPiece), got;
        if (!read_piece(handle(self), static_cast<char*>(view.buf) + total, ask, &got)) {
            PyBuffer_Release(&view);
            return nullptr;
        }
        total += got;
        // Stops on a short read or a full buffer. For example, a 10-byte buffer and a read
        // returning 4 stop with 4, and later bytes are left for the next call.
        if (got < ask || total >= view.len) break;
    }
    PyBuffer_Release(&view);
    return PyLong_FromSsize_t(total);
}

PyObject* st_read(PyObject* self, PyObject* args) {
    int64_t size;
    if (!optional_size(args, "read", &size)) return nullptr;
    if (!closed_check(self)) return nullptr;
    // Sizes that fit in one piece take a single read, which may come back short; unbounded and
    // larger sizes go through the looping reader.
    if (size < 0 || size > kMaxPiece) return fn_stream_read_bytes_impl(handle(self), size < 0 ? -1 : size);
    PyObject* bytes = PyBytes_FromStringAndSize(nullptr, size);
    if (bytes == nullptr) return nullptr;
    Py_ssize_t got;
    if (!read_piece(handle(self), PyBytes_AS_STRING(bytes), size, &got)) {
        Py_DECREF(bytes);
        return nullptr;
    }
    return shrink(bytes, got);
}

PyObject* st_readall(PyObject* self, PyObject*) {
    if (!closed_check(self)) return nullptr;
    return fn_stream_read_bytes_impl(handle(self), -1);
}

PyObject* st_readline(PyObject* self, PyObject* args) {
    int64_t size;
    if (!optional_size(args, "readline", &size)) return nullptr;
    // Seekability is required because the line reader seeks back over the bytes read past the
    // newline.
    if (!closed_check(self) || !seekable_check(self)) return nullptr;
    return fn_stream_read_line_impl(self, size);
}

PyObject* st_readlines(PyObject* self, PyObject* args) {
    int64_t hint;
    if (!optional_size(args, "readlines", &hint)) return nullptr;
    if (!closed_check(self) || !seekable_check(self)) return nullptr;
    PyObject* lines = PyList_New(0);
    if (lines == nullptr) return nullptr;
    // A hint of zero or less takes every line, by extending the list from the stream's own
    // iterator.
    if (hint <= 0) {
        PyObject* rc = PyObject_CallMethodObjArgs(lines, PyWrpIdList_Extend, self, nullptr);
        if (rc == nullptr) {
            Py_DECREF(lines);
            return nullptr;
        }
        Py_DECREF(rc);
        return lines;
    }
    PyObject* it = PyObject_GetIter(self);
    if (it == nullptr) {
        Py_DECREF(lines);
        return nullptr;
    }
    int64_t total = 0;
    PyObject* line;
    while ((line = PyIter_Next(it)) != nullptr) {
        Py_ssize_t len = PyBytes_GET_SIZE(line);
        int rc = PyList_Append(lines, line);
        Py_DECREF(line);
        if (rc < 0) break;
        // Stops after the line that brings the total to hint or beyond. For example, with hint 10
        // and lines of 4 bytes, the totals are 4 and 8, and the third line meets the remaining 2,
        // so three lines are returned.
        if (len >= hint - total) break;
        total += len;
    }
    Py_DECREF(it);
    // Covers both a failed append and an error raised by the iterator; plain exhaustion leaves no
    // error.
    if (PyErr_Occurred()) {
        Py_DECREF(lines);
        return nullptr;
    }
    return lines;
}

PyObject* st_writelines(PyObject* self, PyObject* lines) {
    if (!closed_check(self)) return nullptr;
    PyObject* it = PyObject_GetIter(lines);
    if (it == nullptr) return nullptr;
    PyObject* item;
    while ((item = PyIter_Next(it)) != nullptr) {
        // Each item goes through write(), so the first failure stops the loop with the earlier
        // items already written.
        PyObject* count = st_write(self, item);
        Py_DECREF(item);
        if (count == nullptr) break;
        Py_DECREF(count);
    }
    Py_DECREF(it);
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
}

PyObject* st_fileno(PyObject*, PyObject*) {
    PyErr_SetString(PyExc_ValueError, "fileno method is not supported");
    return nullptr;
}

PyObject* st_isatty(PyObject* self, PyObject*) {
    if (!closed_check(self)) return nullptr;
    Py_RETURN_FALSE;
}

PyObject* st_exit(PyObject* self, PyObject*) {
    // Disposes the handle through the object host rather than closing it through the proxy, and
    // marks the stream closed. Returning None lets exceptions from the with-block propagate.
    ObjectHost::get_instance()->dispose(handle(self));
    as_stream(self)->closed = 1;
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
}

PyObject* st_closed(PyObject* self, void*) { return PyBool_FromLong(as_stream(self)->closed == 1); }

PyObject* st_iter(PyObject* self) {
    if (!closed_check(self) || !seekable_check(self)) return nullptr;
    Py_INCREF(self);
    return self;
}

// next() without iter() makes the same checks as iter(): a non-seekable stream would lose the
// bytes read beyond the line.
PyObject* st_iternext(PyObject* self) {
    if (!closed_check(self) || !seekable_check(self)) return nullptr;
    PyObject* line = fn_stream_read_line_impl(self, -1);
    // An empty line means end of stream, and returning null with no error pending ends the
    // iteration.
    if (line != nullptr && PyBytes_GET_SIZE(line) == 0) {
        Py_DECREF(line);
        return nullptr;
    }
    return line;
}

PyObject* st_compare(PyObject* left, PyObject* right, int op) {
    // Comparison with any other type returns NotImplemented so Python can try the reflected
    // operation.
    if (!PyObject_TypeCheck(left, &wrpPye_tyds_StreamWrapper) || !PyObject_TypeCheck(right, &wrpPye_tyds_StreamWrapper))
        Py_RETURN_NOTIMPLEMENTED;
    return wrapClrObject_tp_richcompare(handle(left), handle(right), op);
}

PyMethodDef stream_methods[] = {
    {"close", st_close, METH_NOARGS, nullptr},
    {"flush", st_flush, METH_NOARGS, nullptr},
    {"readable", st_readable, METH_NOARGS, nullptr},
    {"seekable", st_seekable, METH_NOARGS, nullptr},
    {"writable", st_writable, METH_NOARGS, nullptr},
    {"tell", st_tell, METH_NOARGS, nullptr},
    {"seek", st_seek, METH_VARARGS, nullptr},
    {"truncate", st_truncate, METH_VARARGS, nullptr},
    {"write", st_write, METH_O, nullptr},
    {"writelines", st_writelines, METH_O, nullptr},
    {"readline", st_readline, METH_VARARGS, nullptr},
    {"readlines", st_readlines, METH_VARARGS, nullptr},
    {"readinto", st_readinto, METH_O, nullptr},
    {"read", st_read, METH_VARARGS, nullptr},
    {"readall", st_readall, METH_NOARGS, nullptr},
    {"fileno", st_fileno, METH_NOARGS, nullptr},
    {"isatty", st_isatty, METH_NOARGS, nullptr},
    {"__enter__", wrpPye_bltp_idisposable_enter, METH_NOARGS, nullptr},
    {"__exit__", st_exit, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

PyGetSetDef stream_getset[] = {{const_cast<char*>("closed"), st_closed, nullptr, nullptr, nullptr},
                               {nullptr, nullptr, nullptr, nullptr, nullptr}};

bool fill_stream_type() {
    PyTypeObject& t = wrpPye_tyds_StreamWrapper;
    adapters::init_adapter_type(t, "vextra.diagram._bindkit._interop._StreamWrapper", stream_new, st_compare);
    t.tp_basicsize = sizeof(PyShStreamObject);
    t.tp_iter = st_iter;
    t.tp_iternext = st_iternext;
    t.tp_methods = stream_methods;
    t.tp_getset = stream_getset;
    return true;
}

// Forces fill_stream_type to run during static initialisation.
const bool stream_type_filled = fill_stream_type();

// An instance of the io base class (or of vextra.bytepipe's BufferStream); -1 with an error.
int is_file_instance(PyObject* obj, const char* module, PyObject* type_name) {
    PyObject* type = PyShImport_ImportType(module, type_name);
    if (type == nullptr) return -1;
    int rc = PyObject_IsInstance(obj, type);
    Py_DECREF(type);
    return rc;
}

// Returns 0 so that a converter can hand its result straight back as failure.
int refuse_stream(PyObject* obj) {
    PyErr_Format(PyExc_TypeError, "can't build Stream from '%s'", Py_TYPE(obj)->tp_name);
    return 0;
}

// Text, bytes and numbers can never be a sibling stream. Exporting a buffer is no sign: a
// sibling's stream type may well export its bytes, or derive from bytes or bytearray.
bool never_a_stream(PyObject* obj) {
    return PyUnicode_Check(obj) || PyLong_Check(obj) || PyFloat_Check(obj) || PyComplex_Check(obj) ||
           PyMemoryView_Check(obj) || PyBytes_CheckExact(obj) || PyByteArray_CheckExact(obj);
}

}  // namespace

bool wrpPye_is_not_valid_stream(std::string& message) { return report_host_state(stream_state(), message); }

// Converter result: 1 on success, 0 with an error set. None gives a null value. A wrapper, or a
// host-marked managed object assignable to the stream type, gives its handle with code 0. An
// instance of one of the three file types below is passed on as the Python object itself, with
// code 2.
int wrpPye_conv_py_to_clr_stream(PyObject* obj, VariantArg* out) {
    out->code = 0;
    out->value = nullptr;
    if (obj == Py_None) return 1;
    if (PyObject_TypeCheck(obj, &wrpPye_tyds_StreamWrapper)) {
        out->value = handle(obj);
        return 1;
    }
    if (fn_is_clr_record_layout(Py_TYPE(obj)) && fn_is_object_has_host_markattr(obj)) {
        PyHost_ph_Stream* proxy = S();
        if (proxy->is_not_valid()) {
            PyErr_SetString(PyExc_TypeError, proxy->error_msg().c_str());
            return 0;
        }
        if (proxy->is_assignable_to(adapters::handle_of(obj))) {
            out->value = adapters::handle_of(obj);
            return 1;
        }
        if (PyErr_Occurred()) return 0;   // the check's own managed error
        return refuse_stream(obj);
    }
    struct FileType {
        const char* module;
        PyObject* name;
        bool sibling;
    };
    // The io types are tried first, so vextra.bytepipe is imported only for objects that are
    // neither.
    const FileType file_types[] = {{"io", PyWrpIdTypeName_RawIOBase, false},
                                   {"io", PyWrpIdTypeName_BufferedIOBase, false},
                                   {"vextra.bytepipe", PyWrpIdTypeName_BufferStream, true}};
    for (const FileType& ft : file_types) {
        // Refused before the sibling is imported, so an overload group goes on to its path form
        // even where vextra.bytepipe cannot be imported.
        if (ft.sibling && never_a_stream(obj)) return refuse_stream(obj);
        int rc = is_file_instance(obj, ft.module, ft.name);
        // A failed import or isinstance check is passed back as failure, with its error still set.
        if (rc < 0) return 0;
        if (rc == 1) {
            out->code = 2;
            out->value = obj;
            return 1;
        }
    }
    return refuse_stream(obj);
}
