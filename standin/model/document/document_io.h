// What the document's loading shares with the members around it (load options, format
// detection): reading a file or a Python stream whole, and the stand-in's own format.
#pragma once

#include <string>

#include "standin/classes.h"

namespace standin::model::document {

// False with a managed exception (a null name or stream, a missing file, a failed read).
bool read_file(const StringArg* name, std::string& out);
bool read_stream(const VariantArg* stream, std::string& out);
// The text is a document of the stand-in's own format (judged by its first line).
bool is_document(const std::string& text);
// Writes the whole text to a Python file object through the raw-I/O callbacks; false with the
// Python error pending when a callback failed.
bool write_python(PyObject* file, const std::string& text);
// The document's own saved form (it loads back).
std::string document_text(const std::shared_ptr<Object>& doc);
// What saving the document with these options writes: the document form for the diagram
// formats, a rendered form of the stand-in's own for every other kind. False with an exception.
bool saved_form(const std::shared_ptr<Object>& doc, void* options, std::string& out);
// A load with these options may go on (no interruption requested, a load format that fits);
// false with a managed exception. Null options load as the defaults do.
bool load_allowed(void* options);

}  // namespace standin::model::document
