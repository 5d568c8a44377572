// Printing a document: every overload of Print records a job (printer, document name, options
// class, the pages printed) that tests read through the test API below; nothing is printed.
#include <sstream>

#include "standin/model/document/document_io.h"
#include "standin/siblings/vextra_rasterkit.h"

namespace standin::model {
namespace {

const Cls& kDiagram = c_E6EB9258;

// The job log is allocated once and never freed, so it lives until the process ends; every Print
// overload appends to it and the test API below reads and clears it.
std::vector<std::string>& jobs() {
    static auto* log = new std::vector<std::string>();
    return *log;
}

// A null argument or one with a negative length gives `fallback`; any other argument, including an
// empty string, is converted as it is.
std::string text_or(const StringArg* arg, const char* fallback) {
    return arg != nullptr && arg->length >= 0 ? to_utf8(to_u16(*arg)) : std::string(fallback);
}

// With no settings record or no printer name, the result is empty, which `print` records as
// "(default)".
std::string printer_of(const void* settings) {
    auto rec = static_cast<const VextraRkPrinterSettings*>(settings);
    return rec != nullptr && rec->printer_name != nullptr ? rec->printer_name : "";
}

// Records one job; `options_required` makes null options a managed exception.
void print(const char* member, void* self, const std::string& printer, const std::string& document,
           void* options, bool options_required) {
    // Not static, unlike the other accessors, because `member` differs for each overload.
    const Acc a = {&kDiagram, member, nullptr, false};
    auto doc = target_of(a, self);
    if (!doc) return;
    auto opts = object_of_handle(options);
    // Only a null handle counts as no options; a non-null handle that resolves to no object ends
    // the call with no job recorded.
    if (options != nullptr && !opts) return;
    // The overloads that take options pass true here, so null options raise ArgumentNullException
    // and record no job.
    if (options_required && !opts) {
        raise_managed("System.ArgumentNullException", "Value cannot be null. (Parameter 'options')");
        return;
    }
    const Value& pages = slot(*doc, "Pages");
    // The page count is the number of items in the document's Pages collection, or 0 when Pages is
    // not a reference.
    int64_t n = pages.kind == Value::Ref ? static_cast<int64_t>(state_of(*pages.ref).items.size()) : 0;
    if (opts) {
        const Value& count = slot(*opts, "PageCount");
        // An integer PageCount clamps the count to the range 0 to n: with 5 pages, PageCount 3
        // gives 3, PageCount 9 gives 5, and PageCount -2 gives 0.
        if (count.kind == Value::Int) n = std::max<int64_t>(0, std::min(n, count.i));
    }
    std::ostringstream job;
    // An empty printer name is shown as "(default)", and missing options as "-".
    job << "printer=" << (printer.empty() ? "(default)" : printer) << " document=" << document
        << " options=" << (opts ? opts->type->full_name : "-") << " pages=" << n;
    jobs().push_back(job.str());
}

constexpr const char* kUnnamed = "(document)";

// Each wrapper's member name must match the one its VEXTRA_PRINT line registers below.
void print_options(void* self, void* options) { print("call_000_Print", self, "", kUnnamed, options, true); }
void print_default(void* self) { print("call_001_Print", self, "", kUnnamed, nullptr, false); }
void print_named(void* self, const StringArg* printer) {
    print("call_002_Print", self, text_or(printer, ""), kUnnamed, nullptr, false);
}
void print_named_options(void* self, const StringArg* printer, void* options) {
    print("call_003_Print", self, text_or(printer, ""), kUnnamed, options, true);
}
void print_settings_options(void* self, const void* settings, void* options) {
    print("call_004_Print", self, printer_of(settings), kUnnamed, options, true);
}
void print_settings(void* self, const void* settings) {
    print("call_005_Print", self, printer_of(settings), kUnnamed, nullptr, false);
}
void print_settings_document_options(void* self, const void* settings, const StringArg* document, void* options) {
    print("call_006_Print", self, printer_of(settings), text_or(document, kUnnamed), options, true);
}
void print_settings_document(void* self, const void* settings, const StringArg* document) {
    print("call_007_Print", self, printer_of(settings), text_or(document, kUnnamed), nullptr, false);
}
void print_named_document_options(void* self, const StringArg* printer, const StringArg* document, void* options) {
    print("call_008_Print", self, text_or(printer, ""), text_or(document, kUnnamed), options, true);
}
void print_named_document(void* self, const StringArg* printer, const StringArg* document) {
    print("call_009_Print", self, text_or(printer, ""), text_or(document, kUnnamed), nullptr, false);
}

// `n` is pasted after "call_00", so VEXTRA_PRINT(3, ...) registers "call_003_Print"; this works
// only for single digits.
#define VEXTRA_PRINT(n, fn) VEXTRA_STANDIN_MEMBER(kDiagram.binding_class, "call_00" #n "_Print", fn)
VEXTRA_PRINT(0, print_options);
VEXTRA_PRINT(1, print_default);
VEXTRA_PRINT(2, print_named);
VEXTRA_PRINT(3, print_named_options);
VEXTRA_PRINT(4, print_settings_options);
VEXTRA_PRINT(5, print_settings);
VEXTRA_PRINT(6, print_settings_document_options);
VEXTRA_PRINT(7, print_settings_document);
VEXTRA_PRINT(8, print_named_document_options);
VEXTRA_PRINT(9, print_named_document);

}  // namespace
}  // namespace standin::model

using namespace standin::model;

// ---- Test API: the print jobs recorded since the last clear ------------------------------------

STANDIN_EXPORT int32_t vextra_standin_print_job_count() { return static_cast<int32_t>(jobs().size()); }
// "printer=<name> document=<name> options=<run-time class or -> pages=<count>"
STANDIN_EXPORT const char* vextra_standin_print_job(int32_t i) {
    // An index out of range gives null; the returned pointer stays valid only until the log next
    // grows or is cleared.
    return i >= 0 && static_cast<size_t>(i) < jobs().size() ? jobs()[i].c_str() : nullptr;
}
// Clearing the log resets the job count to 0.
STANDIN_EXPORT void vextra_standin_clear_print_jobs() { jobs().clear(); }
