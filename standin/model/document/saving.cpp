// Saving with options: the factory of save options, the form a save writes for each kind of
// options (the document itself for the diagram formats, a small rendered form of the stand-in's
// own for every other kind, recording the kind, format, pages and settings; a save by format code
// writes what the factory's options for that code would), resources through a stream provider,
// the font warning, page sizes and the print document. Test routes hand out a recording stream
// provider and a recording warning callback, which Python cannot implement.
#include <sstream>

#include "standin/model/document/document_io.h"

extern "C" int vextra_standin_enum_value(const char* type, const char* member, int32_t* out);

namespace standin::model {
namespace {

constexpr const char* kSaveFormats = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_SaveFile_9FBF5C99";
const Cls& kSaveOptions = c_68810621;
const Cls& kDiagramOptions = c_CD00F361;
const Cls& kProviderOptions = c_EE1408A9;
const Cls& kProvider = c_15AC6EDB;
const Cls& kWarningCallback = c_71E00747;

int32_t save_format(const char* member) {
    int32_t v = 0;
    vextra_standin_enum_value(kSaveFormats, (std::string("getsa_") + member).c_str(), &v);
    return v;
}

bool is_a(const Object& obj, const Cls& cls) { return is_assignable(obj.type, cls.type()); }

// A value holding a Python object by a strong reference.
Value python_value(PyObject* obj) {
    Value v;
    v.kind = Value::PyRef;
    v.ref = make_object(find_type("System.Object"));
    py_incref(obj);
    v.ref->held = obj;
    return v;
}

bool null_argument(const char* name) {
    raise_managed("System.ArgumentNullException", std::string("Value cannot be null. (Parameter '") + name + "')");
    return false;
}

// ---- the factory and constructors with arguments ----------------------------------------------

// The options class of each save format.
const Cls* options_class(int32_t code) {
    static const struct {
        const char* formats;
        const Cls* cls;
    } kinds[] = {
        {" VDX VSX VTX VSDX VSTX VSSX VSDM VSSM VSTM ", &c_CD00F361},
        {" PDF ", &c_F2431803},
        {" TIFF PNG BMP EMF JPEG GIF ", &c_B7FA8D88},
        {" HTML ", &c_BD9A8490},
        {" SVG ", &c_4267B6AC},
        {" XPS ", &c_1B44B62C},
        {" SWF ", &c_EAE3F8E0},
        {" XAML ", &c_48EFF3B4},
        {" Csv ", &c_08FEE6DA},   // a text export
    };
    for (const auto& k : kinds) {
        std::istringstream names(k.formats);
        std::string name;
        while (names >> name)
            if (save_format(name.c_str()) == code) return k.cls;
    }
    return nullptr;
}

// The save options the factory makes for a format; null with an ArgumentException for a code
// that has none.
std::shared_ptr<Object> options_of_format(int32_t code) {
    const Cls* cls = options_class(code);
    if (cls == nullptr) {
        raise_managed("System.ArgumentException", "No save options for the save format " + std::to_string(code) + ".");
        return nullptr;
    }
    auto obj = make_object(cls->type());
    put_num<int64_t>(*obj, "SaveFormat", code);
    return obj;
}

void* create_save_options(int32_t code) {
    static const Acc a = {&kSaveOptions, "call_000_CreateSaveOptions", nullptr, true};
    if (!enter(a)) return nullptr;
    auto obj = options_of_format(code);
    return obj ? handle_to(obj) : nullptr;
}

// Its keyword (format) names no property: the generic constructor would not keep it.
void* txt_options(int32_t code) {
    static const Acc a = {&c_08FEE6DA, "ctor_001_TxtSaveOptions", nullptr, false};
    if (!enter(a)) return nullptr;
    auto obj = make_object(c_08FEE6DA.type());
    put_num<int64_t>(*obj, "SaveFormat", code);
    return handle_to(obj);
}

// The print document keeps the diagram object, so the Python Diagram may go first.
void* print_document(void* diagram) {
    static const Acc a = {&c_64F27E80, "ctor_000_VextraDiagramPrintDocument", nullptr, false};
    if (!enter(a)) return nullptr;
    auto obj = make_object(c_64F27E80.type());
    Value& v = slot(*obj, "Diagram");
    v.kind = Value::Null;
    if (diagram != nullptr) {
        v.ref = deref(diagram);
        if (!v.ref) return nullptr;
        v.kind = Value::Ref;
    }
    return handle_to(obj);
}

// ---- recording stream provider and warning callback -------------------------------------------

std::string text_of(const Value& v) { return v.kind == Value::Text ? to_utf8(v.text) : std::string(); }

// The holder of the options' Python stream, kept for a whole write: the write may replace the
// options' stream and so drop their reference to this one.
std::shared_ptr<Object> stream_holder(Object& options) {
    const Value& v = slot(options, "Stream");
    return v.kind == Value::PyRef ? v.ref : nullptr;
}

// The recording provider: InitStream gives the options its sink unless they have a stream,
// then both members write a line naming the resource into the options' stream.
bool provider_step(Object& provider, Object& options, const char* step) {
    if (!stream_holder(options) && provider.held != nullptr) slot(options, "Stream") = python_value(provider.held);
    auto stream = stream_holder(options);
    if (!stream) {
        raise_managed("System.InvalidOperationException", "The stream provider has no stream for the resource.");
        return false;
    }
    return document::write_python(stream->held, std::string(step) + " " + text_of(slot(options, "DefaultPath")) + "\n");
}

template <bool Init>
void provider_member(void* self, void* options) {
    static const Acc a = {&kProvider, Init ? "call_000_InitStream" : "call_000_CloseStream", nullptr, false};
    auto provider = target_of(a, self);
    if (!provider) return;
    auto opts = object_of_handle(options);
    if (!opts) {
        if (options == nullptr) null_argument("options");
        return;
    }
    provider_step(*provider, *opts, Init ? "init" : "close");
}

bool warn(Object& callback, Object& info) {
    if (callback.held == nullptr) return true;
    std::ostringstream line;
    line << "warning " << slot(info, "WarningType").i << ' ' << text_of(slot(info, "Description")) << '\n';
    return document::write_python(callback.held, line.str());
}

void warning_member(void* self, void* info) {
    static const Acc a = {&kWarningCallback, "call_000_Warning", nullptr, false};
    auto callback = target_of(a, self);
    if (!callback) return;
    auto record = object_of_handle(info);
    if (!record) {
        if (info == nullptr) null_argument("info");
        return;
    }
    warn(*callback, *record);
}

// ---- what a save writes ---------------------------------------------------------------------

// A password is never written, only whether it is set.
bool is_secret(const std::string& prop) { return prop.size() >= 8 && prop.compare(prop.size() - 8, 8, "Password") == 0; }
const char* set_or_unset(const Value& v) { return v.kind == Value::Text ? "set" : "unset"; }

std::string setting(const Value& v);

// A setting as the rendered form records it; an object with its own settings and item count.
std::string setting(const Value& v) {
    std::ostringstream out;
    switch (v.kind) {
        case Value::Int: out << v.i; break;
        case Value::Real: out << v.d; break;
        case Value::Text: out << to_utf8(v.text); break;
        case Value::Blob:
            for (uint8_t b : v.blob) out << "0123456789abcdef"[b >> 4] << "0123456789abcdef"[b & 15];
            break;
        case Value::Ref: {
            out << v.ref->type->full_name;
            if (!v.ref->state) break;
            const char* sep = "{";
            for (const auto& p : state_of(*v.ref).props)
                if (p.second.kind != Value::Unset && p.second.kind != Value::Ref) {
                    out << sep << p.first << '=' << (is_secret(p.first) ? set_or_unset(p.second) : setting(p.second));
                    sep = ",";
                }
            if (*sep == ',') out << '}';
            out << '[' << state_of(*v.ref).items.size() << ']';
            break;
        }
        case Value::Stamp: out << "ticks:" << v.stamp[0]; break;
        case Value::PyRef: out << "python object"; break;
        default: out << "null"; break;
    }
    return out.str();
}

int64_t int_setting(Object& options, const char* prop, int64_t fallback) {
    const Value& v = slot(options, prop);
    return v.kind == Value::Int ? v.i : fallback;
}

std::shared_ptr<Object> ref_setting(Object& options, const char* prop) {
    const Value& v = slot(options, prop);
    return v.kind == Value::Ref ? v.ref : nullptr;
}

// The stand-in knows these fonts; any other default font is substituted, with a warning.
bool known_font(const std::string& name) { return name == "Arial" || name == "Calibri" || name == "Times New Roman"; }

bool font_warning(Object& options) {
    const Value& font = slot(options, "DefaultFont");
    auto callback = ref_setting(options, "WarningCallback");
    if (font.kind != Value::Text || known_font(to_utf8(font.text)) || !callback) return true;
    auto info = make_object(c_073CDADE.type());
    int32_t substitution = 0;
    vextra_standin_enum_value("WrpNs_Vextra.WrpNs_Diagram.WrpCs_WarningT_890FAB23", "getsa_FontSubstitution", &substitution);
    put_num<int64_t>(*info, "WarningType", substitution);
    Value& d = slot(*info, "Description");
    d.kind = Value::Text;
    d.text = to_u16("Font '") + font.text + to_u16("' is not available; 'Arial' is used instead.");
    return warn(*callback, *info);
}

// One resource per written page: inline, or through the provider into a stream of its own.
bool write_resource(std::ostringstream& out, Object& options, int64_t page) {
    std::string name = "page" + std::to_string(page) + ".res";
    std::string content = "content of page " + std::to_string(page) + "\n";
    // a single file keeps every resource inline
    auto provider = int_setting(options, "SaveAsSingleFile", 0) ? nullptr : ref_setting(options, "StreamProvider");
    if (!provider) {
        out << "resource " << name << " inline\n" << content;
        return true;
    }
    auto spo = make_object(kProviderOptions.type());
    Value& path = slot(*spo, "DefaultPath");
    path.kind = Value::Text;
    path.text = to_u16(name);
    if (!provider_step(*provider, *spo, "init") || !document::write_python(stream_holder(*spo)->held, content) ||
        !provider_step(*provider, *spo, "close"))
        return false;
    out << "resource " << name << " provider\n";
    return true;
}

bool has_resources(const Object& options) { return is_a(options, c_48EFF3B4) || is_a(options, c_BD9A8490); }

bool rendered(const std::shared_ptr<Object>& doc, Object& options, std::string& text) {
    std::ostringstream out;
    out << "VXSR 1\nkind " << options.type->full_name << "\nformat " << int_setting(options, "SaveFormat", 0) << '\n';
    out << document::setting_lines(options);
    out << document::pdf_lines(options);
    auto pages = ref_setting(*doc, "Pages");
    int64_t n = pages ? static_cast<int64_t>(state_of(*pages).items.size()) : 0;
    int64_t first = std::min(std::max<int64_t>(int_setting(options, "PageIndex", 0), 0), n);
    // an SVG is one page
    int64_t all = is_a(options, c_4267B6AC) ? std::min<int64_t>(1, n - first) : n - first;
    int64_t count = std::min(std::max<int64_t>(int_setting(options, "PageCount", all), 0), n - first);
    for (int64_t page = first; page < first + count; ++page) {
        document::PageVerdict verdict;
        if (!document::page_verdict(options, page, count, verdict)) return false;
        if (verdict.output) out << "page " << page << '\n';
        if (verdict.output && has_resources(options) && !write_resource(out, options, page)) return false;
        if (!verdict.more) break;
    }
    out << "end\n";
    text = out.str();
    return true;
}

// The document form for the diagram formats, else the rendered form; false with an exception.
bool form_with(const std::shared_ptr<Object>& doc, Object& options, std::string& out) {
    if (!font_warning(options)) return false;
    if (is_a(options, kDiagramOptions)) {
        out = document::document_text(doc);
        return true;
    }
    return rendered(doc, options, out);
}

#define VEXTRA_MEMBER(cls, member, fn) VEXTRA_STANDIN_MEMBER(cls.binding_class, member, fn)
VEXTRA_MEMBER(kSaveOptions, "call_000_CreateSaveOptions", create_save_options);
VEXTRA_MEMBER(c_08FEE6DA, "ctor_001_TxtSaveOptions", txt_options);
VEXTRA_MEMBER(c_64F27E80, "ctor_000_VextraDiagramPrintDocument", print_document);
VEXTRA_MEMBER(kProvider, "call_000_InitStream", provider_member<true>);
VEXTRA_MEMBER(kProvider, "call_000_CloseStream", provider_member<false>);
VEXTRA_MEMBER(kWarningCallback, "call_000_Warning", warning_member);

}  // namespace

std::string document::setting_lines(Object& options) {
    std::ostringstream out;
    for (const auto& p : state_of(options).props)
        if (p.second.kind != Value::Unset)
            out << "setting " << p.first << ' ' << (is_secret(p.first) ? set_or_unset(p.second) : setting(p.second)) << '\n';
    return out.str();
}

std::shared_ptr<Object> document::recording_object(const Cls& cls, PyObject* sink) {
    auto obj = make_object(cls.type());
    PyObject* none = new_py_none();
    if (sink != nullptr && sink != none) {
        py_incref(sink);
        obj->held = sink;
    }
    py_decref(none);
    return obj;
}

bool document::saved_form(const std::shared_ptr<Object>& doc, void* options, std::string& out) {
    // Held here for the whole save: writing to a Python stream may drop the last wrapper.
    auto opts = object_of_handle(options);
    return opts && form_with(doc, *opts, out);
}

bool document::saved_form(const std::shared_ptr<Object>& doc, int32_t format, std::string& out) {
    auto opts = options_of_format(format);
    return opts && form_with(doc, *opts, out);
}

}  // namespace standin::model

using namespace standin::model;

// ---- Test API -----------------------------------------------------------------------------------

// A stream provider that gives each resource the Python stream `sink` (None: no stream of its
// own) and writes "init <path>" and "close <path>" lines into the resource's stream; as an
// IStreamProvider. Call through ctypes.PyDLL.
STANDIN_EXPORT PyObject* vextra_standin_new_stream_provider(PyObject* sink) {
    return handed_out(document::recording_object(kProvider, sink));
}
// A warning callback that writes "warning <type> <description>" lines into the Python stream
// `sink`; as an IWarningCallback.
STANDIN_EXPORT PyObject* vextra_standin_new_warning_callback(PyObject* sink) {
    return handed_out(document::recording_object(kWarningCallback, sink));
}
