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
// A load with these options may go on (no interruption requested, a load format that fits);
// false with a managed exception. Null options load as the defaults do.
bool load_allowed(void* options);

}  // namespace standin::model::document
