// Vextra.BindKit.Interop.SiApiStream over the stand-in's memory streams and Python-file streams.
#include "standin/model/adapters/streams.h"

#include <algorithm>
#include <cstring>

#include "standin/model/registry.h"

namespace standin::model::adapters {

std::shared_ptr<model::Object> stream_of(void* handle, Kind* kind) {
    // A null handle is rejected before deref, so no exception is raised for it here.
    if (handle == nullptr) return nullptr;
    auto obj = deref(handle);
    if (!obj || !kind_of(*obj, *kind) || (*kind != Kind::MemoryStream && *kind != Kind::PyStream)) return nullptr;
    return obj;
}

namespace {

constexpr const char* kStream = "Vextra.BindKit.Interop.SiApiStream";
constexpr const char* kIOException = "System.IO.IOException";

// The raw-I/O table, by position.
enum RawIo { kWrite = 0, kRead = 2, kSeek = 4, kFlush = 5, kClose = 6, kReadable = 7, kWritable = 8,
             // These are positions in the raw-I/O table. Entries 1 and 3 are never used by this
             // code.
             kSeekable = 9, kTell = 10, kLength = 11 };

template <typename Fn>
Fn rawio(RawIo index) {
    return entry<Fn>(kRawIoTable, index);
}

// The stream of a handle for a member call: a managed exception for anything else.
struct Target {
    // Exactly one of memory or file is set once ok is true.
    std::shared_ptr<MemoryStream> memory;
    PyObject* file = nullptr;
    bool ok = false;
};

Target target(void* handle, const char* member, bool need_open = true) {
    Target t;
    // enter runs before any lookup. When it fails, the result is not ok and nothing else is raised
    // here.
    if (!enter(kStream, member)) return t;
    Kind kind;
    auto obj = stream_of(handle, &kind);
    if (!obj) {
        // A null or released handle raises its own exception here.
        if (deref(handle)) raise_managed("System.InvalidCastException", "The object is not a stream.");
        return t;
    }
    if (kind == Kind::PyStream) {
        t.file = std::static_pointer_cast<PyFileStream>(obj)->file.get();
    } else {
        t.memory = std::static_pointer_cast<MemoryStream>(obj);
        // need_open is false for the capability queries and Close, so a closed memory stream can
        // still answer them. Python file streams are not checked for being open here.
        if (need_open && (t.memory->closed || t.memory->disposed)) {
            raise_managed("System.ObjectDisposedException", "Cannot access a closed Stream.");
            return t;
        }
    }
    t.ok = true;
    return t;
}

bool memory_open(const MemoryStream& m) { return !m.closed && !m.disposed; }

// A capability of a Python file: 1, 0, or a managed exception from its Python error.
bool py_capability(PyObject* file, RawIo which) {
    // The table entry returns 1 for yes, 0 for no, and a negative value for a Python error, which
    // is raised and then read as false.
    int32_t rc = rawio<int32_t (*)(PyObject*)>(which)(file);
    if (rc < 0) raise_python_error(kIOException);
    return rc == 1;
}

bool can_read(void* h) {
    Target t = target(h, "CanRead", false);
    if (!t.ok) return false;
    if (t.file) return py_capability(t.file, kReadable);
    // An open memory stream is always readable. Only the flags restrict seeking and writing.
    return memory_open(*t.memory);
}

bool can_seek(void* h) {
    Target t = target(h, "CanSeek", false);
    if (!t.ok) return false;
    if (t.file) return py_capability(t.file, kSeekable);
    return memory_open(*t.memory) && !(t.memory->flags & kNotSeekable);
}

bool can_write(void* h) {
    Target t = target(h, "CanWrite", false);
    if (!t.ok) return false;
    if (t.file) return py_capability(t.file, kWritable);
    return memory_open(*t.memory) && !(t.memory->flags & kReadOnly);
}

bool refuse_seeking(const MemoryStream& m) {
    if (!(m.flags & kNotSeekable)) return false;
    raise_managed("System.NotSupportedException", "Stream does not support seeking.");
    return true;
}

int64_t length(void* h) {
    Target t = target(h, "Length");
    if (!t.ok) return 0;
    // A memory stream flagged not seekable refuses Length with NotSupportedException and reports
    // 0.
    if (t.memory) return refuse_seeking(*t.memory) ? 0 : static_cast<int64_t>(t.memory->data.size());
    int64_t n = rawio<int64_t (*)(PyObject*)>(kLength)(t.file);
    // The file length call signals a closed file with -3 and an unseekable one with -2. Any other
    // negative value means a Python error is pending. All of these report 0.
    if (n == -3) raise_managed("System.ObjectDisposedException", "Cannot access a closed file.");
    else if (n == -2) raise_managed("System.NotSupportedException", "Stream does not support seeking.");
    else if (n < 0) raise_python_error(kIOException);
    return n < 0 ? 0 : n;
}

int64_t position(void* h) {
    Target t = target(h, "Position");
    if (!t.ok) return 0;
    if (t.memory) return refuse_seeking(*t.memory) ? 0 : t.memory->position;
    int64_t p = rawio<int64_t (*)(PyObject*)>(kTell)(t.file);
    if (p < 0) raise_python_error(kIOException);
    return p;
}

void close(void* h) {
    Target t = target(h, "Close", false);
    if (!t.ok) return;
    // Closing a memory stream only sets the flag. Its data stays, but every member that needs an
    // open stream now raises ObjectDisposedException.
    if (t.memory) t.memory->closed = true;
    else rawio<void (*)(PyObject*)>(kClose)(t.file);
}

void flush(void* h) {
    Target t = target(h, "Flush");
    // Flushing a memory stream does nothing.
    if (t.ok && t.file && rawio<int32_t (*)(PyObject*)>(kFlush)(t.file) < 0) raise_python_error(kIOException);
}

// The count read, or -1 after raising a managed exception.
int32_t read_checked(void* h, void* buffer, int32_t count) {
    log_args(kStream, "Read", {count});
    Target t = target(h, "Read");
    if (!t.ok) return -1;
    if (count < 0) {
        raise_managed("System.ArgumentOutOfRangeException", "Non-negative number required.");
        return -1;
    }
    if (t.file) {
        int32_t n = rawio<int32_t (*)(PyObject*, void*, int32_t)>(kRead)(t.file, buffer, count);
        if (n < 0) raise_python_error(kIOException);
        return n;
    }
    MemoryStream& m = *t.memory;
    // The short-reads test flag caps each read at 4 bytes. For example, a read of 100 returns 4.
    if (m.flags & kShortReads) count = std::min(count, 4);
    // The position may lie past the end after a seek, so the bytes left are clamped to zero. For
    // example, with size 10, position 8 and count 5, 2 bytes are copied and the position becomes
    // 10.
    int64_t left = std::max<int64_t>(0, static_cast<int64_t>(m.data.size()) - m.position);
    int32_t n = static_cast<int32_t>(std::min<int64_t>(count, left));
    if (n > 0) std::memcpy(buffer, m.data.data() + m.position, static_cast<size_t>(n));
    m.position += n;
    return n;
}

// The member form turns the -1 error result into 0, and the exception is still pending.
// stream_read passes the -1 through.
int32_t read(void* h, void* buffer, int32_t count) { return std::max(read_checked(h, buffer, count), 0); }

int64_t seek(void* h, int64_t offset, int32_t origin) {
    log_args(kStream, "Seek", {offset, origin});
    Target t = target(h, "Seek");
    if (!t.ok) return 0;
    if (t.file) {
        int64_t p = rawio<int64_t (*)(PyObject*, int64_t, int32_t)>(kSeek)(t.file, offset, origin);
        if (p < 0) raise_python_error(kIOException);
        return p;
    }
    MemoryStream& m = *t.memory;
    if (refuse_seeking(m)) return 0;
    if (origin < 0 || origin > 2) {
        raise_managed("System.ArgumentException", "Invalid seek origin.");
        return 0;
    }
    // Origin 0 counts from the start, 1 from the current position and 2 from the end. For example,
    // with size 10 and position 4, seek(-2, 1) moves to 2.
    int64_t base = origin == 0 ? 0 : origin == 1 ? m.position : static_cast<int64_t>(m.data.size());
    if (base + offset < 0) {
        raise_managed(kIOException, "An attempt was made to move the position before the beginning of the stream.");
        return 0;
    }
    // A position past the end is allowed. A later write fills the gap with zeros.
    return m.position = base + offset;
}

// No size given: the stream ends at the current position, as Python's truncate() does.
int64_t set_length(void* h, int32_t no_size, int64_t size) {
    log_args(kStream, "SetLength", {no_size, size});
    Target t = target(h, "SetLength");
    if (!t.ok) return 0;
    if (t.file) {
        raise_managed("System.NotSupportedException", "Stream does not support setting the length.");
        return 0;
    }
    MemoryStream& m = *t.memory;
    if (refuse_seeking(m)) return 0;
    if (m.flags & kReadOnly) {
        raise_managed("System.NotSupportedException", "Stream does not support writing.");
        return 0;
    }
    if (no_size) size = m.position;
    if (size < 0) {
        raise_managed("System.ArgumentOutOfRangeException", "Length must be non-negative.");
        return 0;
    }
    // Growing the stream zero-fills the new bytes. The position is left as it is, even when it now
    // lies past the new end.
    m.data.resize(static_cast<size_t>(size));
    return size;
}

// false after raising a managed exception.
bool write_checked(void* h, const void* buffer, int32_t count) {
    log_args(kStream, "Write", {count});
    Target t = target(h, "Write");
    if (!t.ok) return false;
    auto bytes = static_cast<const uint8_t*>(buffer);
    if (t.file) {
        // A partial write is continued; a file that takes nothing would never finish.
        auto write_fn = rawio<int32_t (*)(PyObject*, const void*, int32_t)>(kWrite);
        int32_t done = 0;
        // The do-while calls the write at least once, even for a count of 0.
        do {
            int32_t n = write_fn(t.file, bytes + done, count - done);
            if (n < 0) return raise_python_error(kIOException), false;
            if (n == 0 && count > 0) return raise_managed(kIOException, "The stream did not accept the data."), false;
            done += n;
        } while (done < count);
        return true;
    }
    MemoryStream& m = *t.memory;
    if (m.flags & kReadOnly) return raise_managed("System.NotSupportedException", "Stream does not support writing."), false;
    // Writing at position 12 into 10 bytes with a count of 3 grows the data to 15 bytes. Bytes 10
    // and 11 become zero.
    size_t end = static_cast<size_t>(m.position) + static_cast<size_t>(count);
    if (end > m.data.size()) m.data.resize(end);
    if (count > 0) std::memcpy(m.data.data() + m.position, bytes, static_cast<size_t>(count));
    m.position = static_cast<int64_t>(end);
    return true;
}

// The member form drops the result, and the exception is still pending. stream_write returns it.
void write(void* h, const void* buffer, int32_t count) { write_checked(h, buffer, count); }

}  // namespace

int32_t stream_read(void* h, void* buffer, int32_t count) { return read_checked(h, buffer, count); }
bool stream_write(void* h, const void* buffer, int32_t count) { return write_checked(h, buffer, count); }

namespace {

bool is_assignable_to(void* h) {
    Kind kind;
    // This never raises an exception. It only reports whether the handle is a memory stream or a
    // Python-file stream.
    return stream_of(h, &kind) != nullptr;
}

// These member names match the ones passed to target, so enter and the exception texts name the
// member being served.
VEXTRA_STANDIN_MEMBER(kStream, "CanRead", can_read);
VEXTRA_STANDIN_MEMBER(kStream, "CanSeek", can_seek);
VEXTRA_STANDIN_MEMBER(kStream, "CanWrite", can_write);
VEXTRA_STANDIN_MEMBER(kStream, "Length", length);
VEXTRA_STANDIN_MEMBER(kStream, "Position", position);
VEXTRA_STANDIN_MEMBER(kStream, "Close", close);
VEXTRA_STANDIN_MEMBER(kStream, "Flush", flush);
VEXTRA_STANDIN_MEMBER(kStream, "Read", read);
VEXTRA_STANDIN_MEMBER(kStream, "Seek", seek);
VEXTRA_STANDIN_MEMBER(kStream, "SetLength", set_length);
VEXTRA_STANDIN_MEMBER(kStream, "Write", write);
VEXTRA_STANDIN_MEMBER(kStream, "IsAssignableTo", is_assignable_to);

}  // namespace
}  // namespace standin::model::adapters
