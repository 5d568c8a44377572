// Managed streams of the stand-in: a memory stream, and a stream over a Python file object that
// it drives through the module's raw-I/O callbacks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "standin/model/adapters/store.h"

namespace standin::model::adapters {

// Test switches of a memory stream.
enum StreamFlags : int32_t {
    kNotSeekable = 1,
    kReadOnly = 2,
    kShortReads = 4,   // Read gives at most 4 bytes a call
};

struct MemoryStream : model::Object {
    MemoryStream(std::vector<uint8_t> bytes, int32_t f)
        : model::Object(type_of(Kind::MemoryStream)), data(std::move(bytes)), flags(f) {}
    std::vector<uint8_t> data;
    int64_t position = 0;
    int32_t flags;
    bool closed = false;
};

struct PyFileStream : model::Object {
    explicit PyFileStream(PyObject* file)
        : model::Object(type_of(Kind::PyStream)), file(Value::of_python(file).py) {}
    std::shared_ptr<PyObject> file;
};

// A stream object of the stand-in for a handle, or null (with no exception) for other objects.
std::shared_ptr<model::Object> stream_of(void* handle, Kind* kind);

// Read and Write of the stream class, for managed code that uses a stream it was given: -1 and
// false after raising a managed exception.
int32_t stream_read(void* handle, void* buffer, int32_t count);
bool stream_write(void* handle, const void* buffer, int32_t count);

}  // namespace standin::model::adapters
