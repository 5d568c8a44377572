// The document: created empty, loaded from a file or a Python stream, saved and exported, in a
// small text format of the stand-in's own that keeps the whole object graph below the document
// (pages, masters, properties, data record sets, items of collections, shared objects once).
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "standin/model/document/document_io.h"

namespace standin::model {
namespace {

// Must be the first line of every saved text. load_text requires it exactly, and is_document tests
// for it followed by a newline.
constexpr const char* kMagic = "VXSD 1";
const Cls& kDiagram = c_E6EB9258;

// ---- the format ---------------------------------------------------------------------------------

const char kHex[] = "0123456789abcdef";

// Writes two lowercase hex digits per byte, high nibble first, so bytes 0x1f 0xa0 give "1fa0". An
// empty run is written as "-" so the field is never blank, which would break the >> reads in
// load_text.
std::string hex(const uint8_t* p, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(kHex[p[i] >> 4]);
        out.push_back(kHex[p[i] & 15]);
    }
    return out.empty() ? "-" : out;
}

// Reverses hex. "-" decodes to nothing, and an odd length or any character outside 0-9 and
// lowercase a-f fails.
bool unhex(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    if (text == "-") return true;
    if (text.size() % 2) return false;
    auto nib = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = nib(text[i]), lo = nib(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return true;
}

// Serialises the graph reachable from one object. A first pass numbers each object once in
// visiting order, then the text lists the types, followed by the properties and items, which refer
// to objects by those numbers.
class Writer {
public:
    std::string save(const std::shared_ptr<Object>& root) {
        visit(root);
        std::ostringstream out;
        out << kMagic << '\n';
        // One "o" line per object, in id order, so load_text can create every object before any
        // "O" reference to it is read.
        for (size_t i = 0; i < order_.size(); ++i) out << "o " << i << ' ' << order_[i]->type->full_name << '\n';
        for (size_t i = 0; i < order_.size(); ++i) {
            // Objects without state get only their "o" line.
            if (!order_[i]->state) continue;
            const State& s = *static_cast<State*>(order_[i]->state.get());
            // Properties whose value is Unset or PyRef are dropped, so after loading the document
            // has no such key.
            for (const auto& p : s.props)
                if (p.second.kind != Value::Unset && p.second.kind != Value::PyRef)
                    out << "p " << i << ' ' << p.first << ' ' << value(p.second) << '\n';
            for (const Value& v : s.items) out << "i " << i << ' ' << value(v) << '\n';
        }
        out << "end\n";
        return out.str();
    }

private:
    // Depth-first. The ids_ check stops cycles and writes a shared object once, with every
    // reference to it pointing at the same id.
    void visit(const std::shared_ptr<Object>& obj) {
        if (ids_.count(obj.get())) return;
        // The root is visited first, so it is always object 0, which load_text requires to be the
        // diagram.
        ids_[obj.get()] = order_.size();
        order_.push_back(obj);
        if (!obj->state) return;
        const State& s = *static_cast<State*>(obj->state.get());
        for (const auto& p : s.props)
            if (p.second.kind == Value::Ref) visit(p.second.ref);
        for (const Value& v : s.items)
            if (v.kind == Value::Ref) visit(v.ref);
    }

    std::string value(const Value& v) {
        std::ostringstream out;
        switch (v.kind) {
        case Value::Int: out << "I " << v.i; break;
        case Value::Real: {
            // A real is written as its 64-bit pattern, so NaNs, signed zeros and every digit
            // survive the round trip. For example, 1.0 is written as R 4607182418800017408.
            uint64_t bits;
            std::memcpy(&bits, &v.d, 8);
            out << "R " << bits;
            break;
        }
        case Value::Text:
            // Text is UTF-16, so its byte count is twice its length. On a little-endian machine
            // "Ab" becomes T 41006200.
            out << "T " << hex(reinterpret_cast<const uint8_t*>(v.text.data()), v.text.size() * 2);
            break;
        case Value::Blob: out << "B " << hex(v.blob.data(), v.blob.size()); break;
        case Value::Stamp: out << "S " << v.stamp[0] << ' ' << v.stamp[1]; break;
        // at() finds every reference, because visit reached every referenced object before value
        // runs.
        case Value::Ref: out << "O " << ids_.at(v.ref.get()); break;
        // Null and any other kind are written as n.
        default: out << "n"; break;
        }
        return out.str();
    }

    // Maps each object's address to its id. order_ holds the shared pointers, which keeps the
    // objects alive while the text is built.
    std::map<const Object*, size_t> ids_;
    std::vector<std::shared_ptr<Object>> order_;
};

// The document of a saved text; null with `error` set when the text is not one.
std::shared_ptr<Object> load_text(const std::string& text, std::string& error) {
    // Anything other than an exact magic first line is refused before any object is made.
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kMagic) {
        error = "The file format is not recognised.";
        return nullptr;
    }
    std::vector<std::shared_ptr<Object>> objs;
    // Parses one value after its tag. It returns false for an unknown tag, bad hex, or a reference
    // to an object not yet declared.
    auto read_value = [&](std::istringstream& ls, Value& v) {
        std::string kind;
        ls >> kind;
        if (kind == "n") {
            v.kind = Value::Null;
        } else if (kind == "I") {
            v.kind = Value::Int;
            ls >> v.i;
        } else if (kind == "R") {
            uint64_t bits = 0;
            ls >> bits;
            std::memcpy(&v.d, &bits, 8);
            v.kind = Value::Real;
        } else if (kind == "T" || kind == "B") {
            std::string h;
            ls >> h;
            // Text and blobs share the hex decoder, so the text bytes pass through v.blob first.
            if (!unhex(h, v.blob)) return false;
            if (kind == "T") {
                if (v.blob.size() % 2) return false;   // not whole UTF-16 units
                // The bytes are copied back into UTF-16 units in memory order, which undoes the
                // writer's raw copy.
                v.text.assign(v.blob.size() / 2, u'\0');
                std::memcpy(&v.text[0], v.blob.data(), v.blob.size());
                v.blob.clear();
                v.kind = Value::Text;
            } else {
                v.kind = Value::Blob;
            }
        } else if (kind == "S") {
            ls >> v.stamp[0] >> v.stamp[1];
            v.kind = Value::Stamp;
        } else if (kind == "O") {
            size_t id = 0;
            ls >> id;
            // Only objects declared by earlier "o" lines can be referenced.
            if (id >= objs.size()) return false;
            v.kind = Value::Ref;
            v.ref = objs[id];
        } else {
            return false;
        }
        // A missing or malformed number sets the fail flag, and the whole line is rejected.
        return !ls.fail();
    };
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        size_t id = 0;
        ls >> tag;
        // The document is the first object, and only when it has the diagram type. An end line
        // with no objects, or with a different first type, fails.
        if (tag == "end") {
            if (objs.empty() || objs[0]->type != kDiagram.type()) break;
            return objs[0];
        }
        ls >> id;
        // "o" lines must number 0, 1, 2 in order. An out-of-order "o" line falls through to the
        // checks below and ends the load as damaged.
        if (tag == "o" && id == objs.size()) {
            std::string name;
            ls >> name;
            const RtType* type = find_type(name);
            // An unknown type name ends the load as damaged.
            if (type == nullptr) break;
            objs.push_back(make_object(type));
            continue;
        }
        // "p" and "i" lines may only name objects already declared.
        if (id >= objs.size()) break;
        Value v;
        if (tag == "p") {
            std::string prop;
            ls >> prop;
            if (!read_value(ls, v)) break;
            // A repeated key replaces the earlier value. Items are appended in file order.
            state_of(*objs[id]).props[prop] = std::move(v);
        } else if (tag == "i") {
            if (!read_value(ls, v)) break;
            state_of(*objs[id]).items.push_back(std::move(v));
        } else {
            break;
        }
    }
    // Reached by any break, and by text that runs out without an end line.
    error = "The file is damaged or not a document.";
    return nullptr;
}

// ---- files and streams --------------------------------------------------------------------------

std::string arg_text(const StringArg* arg) { return to_utf8(to_u16(*arg)); }

// Always returns false, so callers can return its result directly.
bool null_argument(const char* name) {
    raise_managed("System.ArgumentNullException",
                  std::string("Value cannot be null. (Parameter '") + name + "')");
    return false;
}

// A directory is refused before any stream opens on it: reading one fails only at the first read.
bool directory_refused(const std::string& path) {
    // A path that does not exist, or is not a directory, goes on to the normal open and its own
    // error.
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    raise_managed("System.UnauthorizedAccessException", "Access to the path '" + path + "' is denied.");
    return true;
}

bool read_file(const StringArg* name, std::string& out) {
    if (name == nullptr || name->length < 0) return null_argument("fileName");
    const std::string path = arg_text(name);
    if (directory_refused(path)) return false;
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        // Any failure to open, not only a missing file, is reported as FileNotFoundException.
        raise_managed("System.IO.FileNotFoundException", "Could not find file '" + path + "'.");
        return false;
    }
    char buf[65536];
    while (f.read(buf, sizeof buf), f.gcount() > 0) out.append(buf, static_cast<size_t>(f.gcount()));
    // End of file sets fail but not bad, so only a real read error is reported.
    if (f.bad()) {
        raise_managed("System.IO.IOException", "Could not read file '" + path + "'.");
        return false;
    }
    return true;
}

bool write_file(const StringArg* name, const std::string& text) {
    if (name == nullptr || name->length < 0) return null_argument("fileName");
    const std::string path = arg_text(name);
    if (directory_refused(path)) return false;
    // trunc replaces the content of an existing file.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    // Both the write and the flush are checked, so a buffered write that fails late is still
    // reported.
    if (!(f << text) || !f.flush()) {
        raise_managed("System.IO.IOException", "Could not write file '" + path + "'.");
        return false;
    }
    return true;
}

// A Python file object, reached through the module's raw-I/O callbacks; a failing callback
// leaves its Python error pending, which the caller then sees.
PyObject* python_stream(const VariantArg* stream) {
    if (stream == nullptr || stream->value == nullptr) {
        null_argument("stream");
        return nullptr;
    }
    // Only code 2, a Python object, is accepted. Any other code, managed streams included, raises
    // NotSupportedException.
    if (stream->code != 2) {
        raise_managed("System.NotSupportedException", "The stand-in reads and writes Python streams only.");
        return nullptr;
    }
    return static_cast<PyObject*>(stream->value);
}

bool read_stream(const VariantArg* stream, std::string& out) {
    PyObject* file = python_stream(stream);
    if (file == nullptr) return false;
    // Entry 2 of the raw-I/O table reads up to the given count. A negative result is a failure and
    // 0 is the end of the stream.
    auto read = entry<int32_t (*)(PyObject*, void*, int32_t)>(kRawIoTable, 2);
    char buf[4096];
    for (;;) {
        int32_t n = read(file, buf, sizeof buf);
        if (n < 0) return false;
        if (n == 0) return true;
        // Text gathered so far stays in `out` even when a later read fails.
        out.append(buf, n);
    }
}

bool write_python(PyObject* file, const std::string& text) {
    auto write = entry<int32_t (*)(PyObject*, const void*, int32_t)>(kRawIoTable, 0);
    auto flush = entry<int32_t (*)(PyObject*)>(kRawIoTable, 5);
    // A write may take less than it is offered, so the loop resumes at `done`. For example, 10
    // bytes taken of 25 leaves 15 for the next call.
    for (size_t done = 0; done < text.size();) {
        int32_t n = write(file, text.data() + done, static_cast<int32_t>(text.size() - done));
        if (n < 0) return false;
        // a write that takes nothing (None or 0) would never finish
        if (n == 0) {
            raise_managed("System.IO.IOException", "The stream did not accept the data.");
            return false;
        }
        done += n;
    }
    // The flush (entry 5) runs only after every byte is taken. A negative result fails the write.
    return flush(file) >= 0;
}

bool write_stream(const VariantArg* stream, const std::string& text) {
    PyObject* file = python_stream(stream);
    return file != nullptr && write_python(file, text);
}

// Parse errors become a DiagramException carrying load_text's message. On success a new handle to
// the root is handed out.
void* document_of(const std::string& text) {
    std::string error;
    auto doc = load_text(text, error);
    if (!doc) {
        raise_managed("Vextra.Diagram.DiagramException", error);
        return nullptr;
    }
    return new_handle(doc);
}

// Loading checks only that the format code is not negative. The code does not change how the text
// is read.
bool known_format(int32_t format) {
    if (format >= 0) return true;
    raise_managed("System.ArgumentOutOfRangeException", "Unknown file format " + std::to_string(format) + ".");
    return false;
}

// ---- members ----------------------------------------------------------------------------------

#define VEXTRA_ACC(name) static const Acc a = {&kDiagram, name, nullptr, false}

// The empty document comes from construct. The loading constructors instead return the parsed root
// as a new handle.
void* ctor_empty() {
    VEXTRA_ACC("ctor_000_Diagram");
    return construct(a);
}
void* ctor_file(const StringArg* name) {
    VEXTRA_ACC("ctor_001_Diagram");
    std::string text;
    // enter runs before the argument checks, so no file is read for a call that enter refuses.
    return enter(a) && read_file(name, text) ? document_of(text) : nullptr;
}
void* ctor_stream(const VariantArg* stream) {
    VEXTRA_ACC("ctor_002_Diagram");
    std::string text;
    return enter(a) && read_stream(stream, text) ? document_of(text) : nullptr;
}
void* ctor_file_format(const StringArg* name, int32_t format) {
    VEXTRA_ACC("ctor_003_Diagram");
    std::string text;
    // The format is checked before the file is touched.
    return enter(a) && known_format(format) && read_file(name, text) ? document_of(text) : nullptr;
}
void* ctor_stream_format(const VariantArg* stream, int32_t format) {
    VEXTRA_ACC("ctor_004_Diagram");
    std::string text;
    return enter(a) && known_format(format) && read_stream(stream, text) ? document_of(text) : nullptr;
}
void* ctor_file_options(const StringArg* name, void* options) {
    VEXTRA_ACC("ctor_005_Diagram");
    std::string text;
    // load_allowed can refuse the options before anything is read.
    return enter(a) && document::load_allowed(options) && read_file(name, text) ? document_of(text) : nullptr;
}
void* ctor_stream_options(const VariantArg* stream, void* options) {
    VEXTRA_ACC("ctor_006_Diagram");
    std::string text;
    return enter(a) && document::load_allowed(options) && read_stream(stream, text) ? document_of(text) : nullptr;
}

// The form a save by format code writes; false with an exception for a dead document or a code
// without save options.
bool saved_as(const Acc& a, void* self, int32_t format, std::string& text) {
    auto doc = target_of(a, self);
    return doc && document::saved_form(doc, format, text);
}

// Null options raise ArgumentNullException. Any other pointer passes on to saved_form.
bool options_given(void* options) { return options != nullptr || null_argument("options"); }

// The form a save with options writes; false with an exception for a dead document or options.
bool saved_with(const Acc& a, void* self, void* options, std::string& text) {
    auto doc = target_of(a, self);
    return doc && options_given(options) && document::saved_form(doc, options, text);
}

void save_file(void* self, const StringArg* name, int32_t format) {
    VEXTRA_ACC("call_000_Save");
    std::string text;
    // The whole text is produced before the target is opened, so a save that fails in saved_as
    // never opens the file.
    if (saved_as(a, self, format, text)) write_file(name, text);
}
void save_stream(void* self, const VariantArg* stream, int32_t format) {
    VEXTRA_ACC("call_001_Save");
    std::string text;
    if (saved_as(a, self, format, text)) write_stream(stream, text);
}
void save_file_options(void* self, const StringArg* name, void* options) {
    VEXTRA_ACC("call_002_Save");
    std::string text;
    if (saved_with(a, self, options, text)) write_file(name, text);
}
void save_stream_options(void* self, const VariantArg* stream, void* options) {
    VEXTRA_ACC("call_003_Save");
    std::string text;
    if (saved_with(a, self, options, text)) write_stream(stream, text);
}

// Export converts one document file or stream into another without an instance.
void export_text(const std::string& text, const StringArg* name) {
    std::string error;
    // The input is parsed only to validate it. The same text is then written out unchanged.
    if (load_text(text, error)) write_file(name, text);
    else raise_managed("Vextra.Diagram.DiagramException", error);
}
void export_text(const std::string& text, const VariantArg* stream) {
    std::string error;
    if (load_text(text, error)) write_stream(stream, text);
    else raise_managed("Vextra.Diagram.DiagramException", error);
}
// Each Export overload enters, reads its input, then validates and copies it. The four differ only
// in whether each side is a file or a Python stream.
void export_ff(const StringArg* in, const StringArg* out) {
    VEXTRA_ACC("call_000_Export");
    std::string text;
    if (enter(a) && read_file(in, text)) export_text(text, out);
}
void export_fs(const StringArg* in, const VariantArg* out) {
    VEXTRA_ACC("call_001_Export");
    std::string text;
    if (enter(a) && read_file(in, text)) export_text(text, out);
}
void export_sf(const VariantArg* in, const StringArg* out) {
    VEXTRA_ACC("call_002_Export");
    std::string text;
    if (enter(a) && read_stream(in, text)) export_text(text, out);
}
void export_ss(const VariantArg* in, const VariantArg* out) {
    VEXTRA_ACC("call_003_Export");
    std::string text;
    if (enter(a) && read_stream(in, text)) export_text(text, out);
}

// Registers each member under its binding name on the diagram class.
#define VEXTRA_DIAGRAM(member, fn) VEXTRA_STANDIN_MEMBER(kDiagram.binding_class, member, fn)
VEXTRA_DIAGRAM("ctor_000_Diagram", ctor_empty);
VEXTRA_DIAGRAM("ctor_001_Diagram", ctor_file);
VEXTRA_DIAGRAM("ctor_002_Diagram", ctor_stream);
VEXTRA_DIAGRAM("ctor_003_Diagram", ctor_file_format);
VEXTRA_DIAGRAM("ctor_004_Diagram", ctor_stream_format);
VEXTRA_DIAGRAM("ctor_005_Diagram", ctor_file_options);
VEXTRA_DIAGRAM("ctor_006_Diagram", ctor_stream_options);
VEXTRA_DIAGRAM("call_000_Save", save_file);
VEXTRA_DIAGRAM("call_001_Save", save_stream);
VEXTRA_DIAGRAM("call_002_Save", save_file_options);
VEXTRA_DIAGRAM("call_003_Save", save_stream_options);
VEXTRA_DIAGRAM("call_000_Export", export_ff);
VEXTRA_DIAGRAM("call_001_Export", export_fs);
VEXTRA_DIAGRAM("call_002_Export", export_sf);
VEXTRA_DIAGRAM("call_003_Export", export_ss);

}  // namespace

namespace document {
// Forwarders that expose this file's helpers to the rest of the document namespace.
bool read_file(const StringArg* name, std::string& out) { return model::read_file(name, out); }
bool read_stream(const VariantArg* stream, std::string& out) { return model::read_stream(stream, out); }
bool write_python(PyObject* file, const std::string& text) { return model::write_python(file, text); }
bool write_file(const StringArg* name, const std::string& text) { return model::write_file(name, text); }
bool write_stream(const VariantArg* stream, const std::string& text) { return model::write_stream(stream, text); }
bool null_argument(const char* name) { return model::null_argument(name); }
// A fresh Writer for each call, so ids start at 0 for every document.
std::string document_text(const std::shared_ptr<Object>& doc) { return Writer().save(doc); }
// rfind from position 0 tests only the prefix. The magic must be followed by a newline, so a text
// holding only the magic without one fails.
bool is_document(const std::string& text) { return text.rfind(std::string(kMagic) + '\n', 0) == 0; }
}  // namespace document

}  // namespace standin::model
