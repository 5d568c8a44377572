// What the document's loading and saving share with the members around it (load options, format
// detection, shapes): reading a file or a Python stream whole, and the stand-in's own format.
#pragma once

#include <string>

#include "standin/classes.h"

namespace standin::model::document {

// False with a managed exception (a null name or stream, a missing file, a failed read).
bool read_file(const StringArg* name, std::string& out);
bool read_stream(const VariantArg* stream, std::string& out);
// The whole text to a file (created or truncated) or a Python stream; false with a managed
// exception (a null name or stream, a failed write) or the callback's Python error pending.
bool write_file(const StringArg* name, const std::string& text);
bool write_stream(const VariantArg* stream, const std::string& text);
// Raises ArgumentNullException for the parameter; always false.
bool null_argument(const char* name);
// The text is a document of the stand-in's own format (judged by its first line).
bool is_document(const std::string& text);
// Writes the whole text to a Python file object through the raw-I/O callbacks; false with the
// Python error pending when a callback failed, or with an IOException when a write took nothing.
bool write_python(PyObject* file, const std::string& text);
// The document's own saved form (it loads back).
std::string document_text(const std::shared_ptr<Object>& doc);
// What saving the document with these options writes: the document form for the diagram
// formats, a rendered form of the stand-in's own for every other kind. False with an exception.
bool saved_form(const std::shared_ptr<Object>& doc, void* options, std::string& out);
// The same for a save format code, as with the options the factory makes for it; a code without
// save options is an ArgumentException.
bool saved_form(const std::shared_ptr<Object>& doc, int32_t format, std::string& out);
// One line "setting <Name> <value>" per setting set on the options (a password only as set or
// unset), as the rendered form and a shape's rendering write them.
std::string setting_lines(Object& options);
// PDF saves (pdf.cpp): the lines recording encryption and signature (never a password, only
// whether it is set), and the page-saving callback's say over one page of the `count` written.
std::string pdf_lines(Object& options);
struct PageVerdict {
    bool output = true;   // write the page
    bool more = true;     // go on with the next
};
bool page_verdict(Object& options, int64_t page, int64_t count, PageVerdict& verdict);
// Test routes: a new object of an interface type keeping the Python stream `sink` (None:
// none), to hand out with handed_out.
std::shared_ptr<Object> recording_object(const Cls& cls, PyObject* sink);
// A load with these options may go on (no interruption requested, a load format that fits);
// false with a managed exception. Null options load as the defaults do.
bool load_allowed(void* options);

}  // namespace standin::model::document
