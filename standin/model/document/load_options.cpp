// Load options (the format and interrupt monitor a load honours) and format detection of files
// and Python streams.
#include "standin/model/document/document_io.h"

// The same enumeration lookup that fonts.cpp uses.
extern "C" int vextra_standin_enum_value(const char* type, const char* member, int32_t* out);

namespace standin::model {
namespace {

const Cls& kLoadOptions = c_25AD7EAC;
const Cls& kFormatUtil = c_3A1CC519;
const Cls& kFormatInfo = c_B8FC5EF7;

// Returns 0 when the lookup writes nothing.
int32_t enum_value(const char* binding_class, const char* member) {
    int32_t v = 0;
    vextra_standin_enum_value(binding_class, member, &v);
    return v;
}
// The stand-in's own format reads as VSDX in both enumerations.
int32_t own_load_format() { return enum_value("WrpNs_Vextra.WrpNs_Diagram.WrpCs_LoadFile_E0FFA7D2", "getsa_VSDX"); }

// Only a nonzero Int counts as set; an unset slot or a value of any other kind reads as false.
bool is_set(const Value& v) { return v.kind == Value::Int && v.i != 0; }

// Its keyword (format) names no property (LoadFormat).
void* new_load_options(int32_t format) {
    // The format is stored as an int64 LoadFormat, the slot that load_allowed compares against
    // own_load_format.
    static const Acc a = {&kLoadOptions, "ctor_001_LoadOptions", nullptr, false};
    if (!enter(a)) return nullptr;
    auto obj = make_object(kLoadOptions.type());
    put_num<int64_t>(*obj, "LoadFormat", format);
    return handle_to(obj);
}

// A new FileFormatInfo for a text: the stand-in's own documents, anything else Unknown (without
// a load format).
void* format_info(const std::string& text) {
    const char* types = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_FileForm_8648CC2B";
    bool own = document::is_document(text);
    auto info = make_object(kFormatInfo.type());
    put_num<int64_t>(*info, "FileFormatType", enum_value(types, own ? "getsa_VSDX" : "getsa_Unknown"));
    // Texts not in the own format get LoadFormat -1 instead of a code.
    put_num<int64_t>(*info, "LoadFormat", own ? own_load_format() : -1);
    return handle_to(info);
}

void* detect_stream(const VariantArg* stream) {
    // Static member: the fourth field is true, as for FontConfigs.
    static const Acc a = {&kFormatUtil, "call_000_DetectFileFormat", nullptr, true};
    std::string text;
    // enter comes first; a failed read returns null with the exception that read_stream raised.
    return enter(a) && document::read_stream(stream, text) ? format_info(text) : nullptr;
}

void* detect_file(const StringArg* path) {
    static const Acc a = {&kFormatUtil, "call_001_DetectFileFormat", nullptr, true};
    std::string text;
    return enter(a) && document::read_file(path, text) ? format_info(text) : nullptr;
}

VEXTRA_STANDIN_MEMBER(kLoadOptions.binding_class, "ctor_001_LoadOptions", new_load_options);
VEXTRA_STANDIN_MEMBER(kFormatUtil.binding_class, "call_000_DetectFileFormat", detect_stream);
VEXTRA_STANDIN_MEMBER(kFormatUtil.binding_class, "call_001_DetectFileFormat", detect_file);

}  // namespace

// Interruption is checked before format, so an interrupted load with a wrong format reports
// cancellation. Example: LoadFormat 5, when 5 is not own_load_format(), raises DiagramException
// naming 5, while a LoadFormat that is not an Int passes.
bool document::load_allowed(void* options) {
    auto obj = object_of_handle(options);
    // A non-null handle that resolves to no object fails; only a null handle loads with the
    // defaults.
    if (options != nullptr && !obj) return false;
    if (!obj) return true;
    const Value& monitor = slot(*obj, "InterruptMonitor");
    if (monitor.kind == Value::Ref && is_set(slot(*monitor.ref, "IsInterruptionRequested"))) {
        raise_managed("System.OperationCanceledException", "The load was interrupted.");
        return false;
    }
    const Value& format = slot(*obj, "LoadFormat");
    if (format.kind == Value::Int && format.i != own_load_format()) {
        raise_managed("Vextra.Diagram.DiagramException",
                      "The document is not in the load format " + std::to_string(format.i) + ".");
        return false;
    }
    return true;
}

}  // namespace standin::model
