// Text runs and the row look-ups of the text classes: a run keeps its value (a Txt its text, a
// marker its index) in the property the run classes read, the run collection joins and replaces
// the text of its Txt runs, and the typed look-ups search the rows by index, id or name.
#include "standin/classes.h"

namespace standin::model {
namespace {

// A new run of class `c` whose value is `v`; null with the exception when the member throws.
void* make_run(const Acc& a, Value v) {
    if (!enter(a)) return nullptr;
    auto obj = make_object(a.cls->type());
    slot(*obj, "Value") = std::move(v);
    return handle_to(obj);
}

template <const Cls* C, const char* Member>
void* marker(int32_t ix) {
    static const Acc a = {C, Member, nullptr, false};
    return make_run(a, int_value(ix));
}
constexpr char kCp[] = "ctor_000_Cp", kPp[] = "ctor_000_Pp", kTp[] = "ctor_000_Tp";

const Acc kFld = {&c_FD93969D, "ctor_000_Fld", nullptr, false};
void* fld(int32_t ix, void* shape) {
    if (!enter(kFld)) return nullptr;
    auto obj = make_object(kFld.cls->type());
    slot(*obj, "Value") = int_value(ix);
    Value& s = slot(*obj, "Shape");
    if (shape != nullptr && (s.ref = deref(shape))) s.kind = Value::Ref;
    return handle_to(obj);
}

const Acc kTxt = {&c_DBBABF6C, "ctor_000_Txt", nullptr, false};
void* txt(const StringArg* value) { return make_run(kTxt, text_value(value)); }

// The text of a Txt run is its value.
const Acc kTxtGet = {&c_DBBABF6C, "get_Text", nullptr, false};
PyObject* txt_get(void* self) {
    auto obj = target_of(kTxtGet, self);
    return obj ? py_text(slot(*obj, "Value")) : nullptr;
}

const Acc kTxtSet = {&c_DBBABF6C, "set_Text", nullptr, false};
void txt_set(void* self, const StringArg* value) {
    if (auto obj = target_of(kTxtSet, self)) slot(*obj, "Value") = text_value(value);
}

bool is_txt(const Value& item) {
    return item.kind == Value::Ref && item.ref && item.ref->type == c_DBBABF6C.type();
}

const Acc kRunsText = {&c_8EEB2F5A, "get_Text", nullptr, false};
PyObject* runs_text(void* self) {
    auto obj = target_of(kRunsText, self);
    if (!obj) return nullptr;
    std::u16string joined;
    for (const Value& item : state_of(*obj).items)
        if (is_txt(item)) joined += slot(*item.ref, "Value").text;
    return new_py_str(joined);
}

// One Txt run holding the text replaces every run; a null text leaves none.
const Acc kSetWhole = {&c_8EEB2F5A, "call_000_SetWholeText", nullptr, false};
void set_whole_text(void* self, const StringArg* text) {
    auto obj = target_of(kSetWhole, self);
    if (!obj) return;
    auto& items = state_of(*obj).items;
    items.clear();
    if (text == nullptr || text->length < 0) return;
    auto run = make_object(c_DBBABF6C.type());
    slot(*run, "Value") = text_value(text);
    items.push_back(ref_value(std::move(run)));
}

VEXTRA_STANDIN_MEMBER(c_C8B77C30.binding_class, kCp, (marker<&c_C8B77C30, kCp>));
VEXTRA_STANDIN_MEMBER(c_8B05CADF.binding_class, kPp, (marker<&c_8B05CADF, kPp>));
VEXTRA_STANDIN_MEMBER(c_8F67DC9F.binding_class, kTp, (marker<&c_8F67DC9F, kTp>));
VEXTRA_STANDIN_MEMBER(c_FD93969D.binding_class, "ctor_000_Fld", fld);
VEXTRA_STANDIN_MEMBER(c_DBBABF6C.binding_class, "ctor_000_Txt", txt);
VEXTRA_STANDIN_MEMBER(c_DBBABF6C.binding_class, "get_Text", txt_get);
VEXTRA_STANDIN_MEMBER(c_DBBABF6C.binding_class, "set_Text", txt_set);
VEXTRA_STANDIN_MEMBER(c_8EEB2F5A.binding_class, "get_Text", runs_text);
VEXTRA_STANDIN_MEMBER(c_8EEB2F5A.binding_class, "call_000_SetWholeText", set_whole_text);

// ---- look-ups: the first row whose property matches, or null -------------------------------

template <const Cls* C, const char* Member, const char* Prop>
void* by_number(void* self, int32_t key) {
    static const Acc a = {C, Member, nullptr, false};
    return item_by_number(a, self, Prop, key);
}

template <const Cls* C, const char* Member, const char* Prop>
void* by_name(void* self, const StringArg* key) {
    static const Acc a = {C, Member, nullptr, false};
    return item_by_text(a, self, Prop, key);
}

constexpr char kIX[] = "IX", kID[] = "ID", kName[] = "Name";
constexpr char kGetChar[] = "call_000_GetChar", kGetPara[] = "call_000_GetPara",
               kGetProp0[] = "call_000_GetProp", kGetProp1[] = "call_001_GetProp",
               kGetUser0[] = "call_000_GetUser", kGetUser1[] = "call_001_GetUser",
               kGetAct[] = "call_000_GetAct";

VEXTRA_STANDIN_MEMBER(c_CDEF5621.binding_class, kGetChar, (by_number<&c_CDEF5621, kGetChar, kIX>));
VEXTRA_STANDIN_MEMBER(c_776FC417.binding_class, kGetPara, (by_number<&c_776FC417, kGetPara, kIX>));
VEXTRA_STANDIN_MEMBER(c_A8311870.binding_class, kGetProp0, (by_number<&c_A8311870, kGetProp0, kID>));
VEXTRA_STANDIN_MEMBER(c_A8311870.binding_class, kGetProp1, (by_name<&c_A8311870, kGetProp1, kName>));
VEXTRA_STANDIN_MEMBER(c_9CC5F4D5.binding_class, kGetUser0, (by_name<&c_9CC5F4D5, kGetUser0, kName>));
VEXTRA_STANDIN_MEMBER(c_9CC5F4D5.binding_class, kGetUser1, (by_number<&c_9CC5F4D5, kGetUser1, kID>));
VEXTRA_STANDIN_MEMBER(c_F3645AF2.binding_class, kGetAct, (by_number<&c_F3645AF2, kGetAct, kID>));

}  // namespace
}  // namespace standin::model
