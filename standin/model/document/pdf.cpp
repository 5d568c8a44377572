// PDF saves: encryption details whose passwords are kept but never logged or written, the
// lines a PDF save adds to the rendered form, and the page-saving callback's say over each page.
// A test route hands out a recording page-saving callback with a policy (skip one page, stop
// after one page), since Python cannot implement the interface.
#include <sstream>

#include "standin/model/document/document_io.h"

namespace standin::model {
namespace {

const Cls& kPdfOptions = c_F2431803;
const Cls& kEncryption = c_AE79A5B3;
const Cls& kCallback = c_86961410;
const Cls& kStartArgs = c_31ABF87B;
const Cls& kEndArgs = c_A6637AD7;

// The passwords cross as their own members: entered (the call log names the member) but never
// put into the argument log.
void* new_encryption(const StringArg* user, const StringArg* owner, int32_t algorithm) {
    static const Acc a = {&kEncryption, "ctor_000_PdfEncryptionDetails", nullptr, false};
    if (!enter(a)) return nullptr;
    auto obj = make_object(kEncryption.type());
    slot(*obj, "UserPassword") = text_value(user);
    slot(*obj, "OwnerPassword") = text_value(owner);
    put_num<int64_t>(*obj, "EncryptionAlgorithm", algorithm);
    return handle_to(obj);
}

template <bool User>
void set_password(void* self, const StringArg* value) {
    static const Acc a = {&kEncryption, User ? "set_UserPassword" : "set_OwnerPassword",
                          User ? "UserPassword" : "OwnerPassword", false};
    set_text(a, self, value);
}

std::string text_of(const Value& v) { return v.kind == Value::Text ? to_utf8(v.text) : "-"; }

std::shared_ptr<Object> ref(Object& obj, const char* prop) {
    const Value& v = slot(obj, prop);
    return v.kind == Value::Ref ? v.ref : nullptr;
}

// ---- the recording page-saving callback -------------------------------------------------------

bool null_args() {
    raise_managed("System.ArgumentNullException", "Value cannot be null. (Parameter 'args')");
    return false;
}

// Writes "<step> <page>" into the callback's sink and applies its policy to the arguments.
bool callback_step(Object& callback, Object& args, bool start) {
    int64_t page = slot(args, "PageIndex").i;
    const Value& policy = slot(callback, start ? "SkipPage" : "StopAfter");
    if (policy.kind == Value::Int && policy.i == page) put_num<int64_t>(args, start ? "IsToOutput" : "HasMorePages", 0);
    if (callback.held == nullptr) return true;
    return document::write_python(callback.held, std::string(start ? "start " : "end ") + std::to_string(page) + "\n");
}

template <bool Start>
void callback_member(void* self, void* args) {
    static const Acc a = {&kCallback, Start ? "call_000_PageStartSaving" : "call_000_PageEndSaving", nullptr, false};
    auto callback = target_of(a, self);
    if (!callback) return;
    auto record = object_of_handle(args);
    if (!record) {
        if (args == nullptr) null_args();
        return;
    }
    callback_step(*callback, *record, Start);
}

VEXTRA_STANDIN_MEMBER(kEncryption.binding_class, "ctor_000_PdfEncryptionDetails", new_encryption);
VEXTRA_STANDIN_MEMBER(kEncryption.binding_class, "set_UserPassword", set_password<true>);
VEXTRA_STANDIN_MEMBER(kEncryption.binding_class, "set_OwnerPassword", set_password<false>);
VEXTRA_STANDIN_MEMBER(kCallback.binding_class, "call_000_PageStartSaving", callback_member<true>);
VEXTRA_STANDIN_MEMBER(kCallback.binding_class, "call_000_PageEndSaving", callback_member<false>);

}  // namespace

std::string document::pdf_lines(Object& options) {
    if (!is_assignable(options.type, kPdfOptions.type())) return "";
    std::ostringstream out;
    if (auto e = ref(options, "EncryptionDetails")) {
        auto set = [&](const char* prop) { return slot(*e, prop).kind == Value::Text ? "set" : "unset"; };
        out << "encrypted algorithm=" << slot(*e, "EncryptionAlgorithm").i << " permissions=" << slot(*e, "Permissions").i
            << " user_password=" << set("UserPassword") << " owner_password=" << set("OwnerPassword") << '\n';
    }
    if (auto s = ref(options, "DigitalSignatureDetails"))
        out << "signature reason=" << text_of(slot(*s, "Reason")) << " location=" << text_of(slot(*s, "Location"))
            << " date=" << slot(*s, "SignatureDate").stamp[0] << " hash=" << slot(*s, "HashAlgorithm").i << '\n';
    return out.str();
}

bool document::page_verdict(Object& options, int64_t page, int64_t count, PageVerdict& verdict) {
    auto callback = is_assignable(options.type, kPdfOptions.type()) ? ref(options, "PageSavingCallback") : nullptr;
    if (!callback) return true;
    auto start = make_object(kStartArgs.type());
    put_num<int64_t>(*start, "PageIndex", page);
    put_num<int64_t>(*start, "PageCount", count);
    put_num<int64_t>(*start, "IsToOutput", 1);
    if (!callback_step(*callback, *start, true)) return false;
    verdict.output = slot(*start, "IsToOutput").i != 0;
    auto end = make_object(kEndArgs.type());
    put_num<int64_t>(*end, "PageIndex", page);
    put_num<int64_t>(*end, "PageCount", count);
    put_num<int64_t>(*end, "HasMorePages", 1);
    if (!callback_step(*callback, *end, false)) return false;
    verdict.more = slot(*end, "HasMorePages").i != 0;
    return true;
}

}  // namespace standin::model

using namespace standin::model;

// ---- Test API -----------------------------------------------------------------------------------

// An IPageSavingCallback that writes "start <page>" and "end <page>" lines into the Python stream
// `sink` (None: nowhere), turns output off for page `skip_page` and stops after page
// `stop_after` (-1: never). Call through ctypes.PyDLL.
STANDIN_EXPORT PyObject* vextra_standin_new_page_saving_callback(PyObject* sink, int32_t skip_page, int32_t stop_after) {
    auto obj = document::recording_object(kCallback, sink);
    put_num<int64_t>(*obj, "SkipPage", skip_page);
    put_num<int64_t>(*obj, "StopAfter", stop_after);
    return handed_out(obj);
}
