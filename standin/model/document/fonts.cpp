// Font configuration and font sources: the library's own font settings (static members), those
// of one IndividualFontConfigs object, and the three kinds of source with what they were made
// of. Lists and sequences lent for an array are copied during the call.
#include "standin/classes.h"
#include "standin/model/adapters/typed_arrays.h"

// Turns an enumeration member name into its integer code; each caller presets the out value to 0,
// so 0 is what a caller sees when nothing is written.
extern "C" int vextra_standin_enum_value(const char* type, const char* member, int32_t* out);

namespace standin::model {
namespace {

namespace ad = adapters;

const Cls& kConfigs = c_71BFA24D;
const Cls& kIndividual = c_389F1D8A;
const Cls& kFileSource = c_BB9EA0C3;
const Cls& kFolderSource = c_C3CC068F;
const Cls& kMemorySource = c_B42E9530;
// Slot under which the class object and each IndividualFontConfigs keep their sources; every
// setter below replaces it whole and the getters hand out copies of it.
constexpr const char* kSources = "FontSources";

// read_typed_array takes the adapters' Variant, so this cast relies on VariantArg and ad::Variant
// sharing one layout.
const ad::Variant* variant(const VariantArg* arg) { return reinterpret_cast<const ad::Variant*>(arg); }

// Always returns false, so callers can write `return null_argument(...)` or use it as the right
// side of `||`.
bool null_argument(const char* name) {
    raise_managed("System.ArgumentNullException", std::string("Value cannot be null. (Parameter '") + name + "')");
    return false;
}

// A string counts as given only when the argument exists and its length is not negative (a
// negative length counts as null); otherwise ArgumentNullException is raised for `name` and the
// result is false.
bool given(const StringArg* text, const char* name) { return (text != nullptr && text->length >= 0) || null_argument(name); }
// A variant counts as given only when both the argument and its value pointer are non-null.
bool given(const VariantArg* arg, const char* name) { return (arg != nullptr && arg->value != nullptr) || null_argument(name); }

// ---- sources -------------------------------------------------------------------------------

// The FontSourceType code of a source, by its run-time type.
int32_t source_type(const Object& obj) {
    // is_assignable lets a subclass report the code of the kind it derives from.
    const char* member = is_assignable(obj.type, kFileSource.type())     ? "getsa_FontFile"
                         : is_assignable(obj.type, kFolderSource.type()) ? "getsa_FontsFolder"
                         : is_assignable(obj.type, kMemorySource.type()) ? "getsa_MemoryFont"
                                                                          : nullptr;
    // Stays 0 when the object is none of the three kinds.
    int32_t code = 0;
    if (member != nullptr) vextra_standin_enum_value("WrpNs_Vextra.WrpNs_Diagram.WrpCs_FontSour_55F40CC8", member, &code);
    return code;
}

// Type of the base and of each kind: the object's own kind, whichever class it is read through.
template <const Cls* C>
int32_t get_type(void* self) {
    // Each class gets its own instantiation so the call is entered through that class, but the
    // code comes from the object's run-time type: a folder source read through the base class
    // still reports the folder code. Yields 0 when self resolves to no object.
    static const Acc a = {C, "get_Type", nullptr, false};
    auto obj = target_of(a, self);
    return obj ? source_type(*obj) : 0;
}

// Builds the object directly rather than through the constructor member, so set_folder and
// set_folders can make sources without entering ctor_000_FolderFontSource.
std::shared_ptr<Object> folder_source(Value path, bool scan) {
    auto obj = make_object(kFolderSource.type());
    slot(*obj, "FolderPath") = std::move(path);
    // The flag is stored as an Int, 1 for true and 0 for false.
    Value& v = slot(*obj, "ScanSubFolders");
    v.kind = Value::Int;
    v.i = scan;
    return obj;
}

// Its keyword (scan_subfolders) differs from the property (ScanSubFolders).
void* new_folder_source(const StringArg* path, bool scan) {
    // When enter fails nothing is built and the caller gets a null handle.
    static const Acc a = {&kFolderSource, "ctor_000_FolderFontSource", nullptr, false};
    return enter(a) ? handle_to(folder_source(text_value(path), scan)) : nullptr;
}

// ---- settings: the class object of FontConfigs, or one IndividualFontConfigs --------------

// Kept as a managed array of its own, never as the caller's list.
void keep(Object& owner, const char* prop, ad::Kind kind, std::vector<ad::Value> items) {
    // A new Collection owned by the slot replaces whatever was there, so each set call discards
    // the earlier list instead of appending to it.
    auto array = std::make_shared<ad::Collection>(kind);
    array->items = std::move(items);
    slot(owner, prop) = ref_value(std::move(array));
}

void keep_sources(Object& owner, std::vector<ad::Value> items) {
    keep(owner, kSources, ad::Kind::FontSourceArray, std::move(items));
}

// A new array of what was set last (empty before anything was).
void* copy_of(Object& owner, const char* prop, ad::Kind kind) {
    // An unset slot (kind not Ref) gives an empty array, not null; the items are copied, so
    // changes the caller makes to the returned array never reach the stored state.
    const Value& v = slot(owner, prop);
    std::vector<ad::Value> items;
    if (v.kind == Value::Ref) items = static_cast<const ad::Collection&>(*v.ref).items;
    return ad::new_typed_array(kind, std::move(items));
}

// Checks run in order (owner, null argument, array read); when any fails nothing is kept and the
// earlier sources remain.
void set_sources(Object* owner, const VariantArg* sources) {
    std::vector<ad::Value> items;
    if (owner && given(sources, "sources") && ad::read_typed_array(ad::kFontSourceElement, variant(sources), items))
        keep_sources(*owner, std::move(items));
}

void set_folder(Object* owner, const StringArg* folder, bool recursive) {
    // One folder replaces all earlier sources with a single folder source.
    if (owner && given(folder, "fontFolder")) keep_sources(*owner, {ad::Value::of_object(folder_source(text_value(folder), recursive))});
}

// One folder source per folder.
void set_folders(Object* owner, const VariantArg* folders, bool recursive) {
    // Example: ["a", "b"] with recursive true keeps two folder sources, both with ScanSubFolders
    // 1.
    std::vector<ad::Value> names;
    if (!owner || !given(folders, "fontFolders") || !ad::read_typed_array(ad::kStringElement, variant(folders), names))
        return;
    std::vector<ad::Value> items;
    for (const ad::Value& name : names) {
        // A non-string item stops the call with ArgumentNullException before anything is kept, so
        // the earlier sources stay in place.
        if (name.kind != ad::Value::String) {
            null_argument("fontFolders");
            return;
        }
        Value path;
        path.kind = Value::Text;
        path.text = name.s;
        items.push_back(ad::Value::of_object(folder_source(std::move(path), recursive)));
    }
    keep_sources(*owner, std::move(items));
}

// The fourth field is true only for FontConfigs, whose members are reached with a null self;
// IndividualFontConfigs members work on an instance.
#define VEXTRA_ACC(cls, member) static const Acc a = {&cls, member, nullptr, &cls == &kConfigs}
// target_of returns a temporary shared_ptr that lives until the end of the full expression, so the
// raw pointer stays valid for the call it is passed to but must not be stored beyond it.
#define VEXTRA_OWNER(self) target_of(a, self).get()

void configs_set_sources(const VariantArg* sources) {
    VEXTRA_ACC(kConfigs, "call_000_SetFontSources");
    set_sources(VEXTRA_OWNER(nullptr), sources);
}
void configs_set_folder(const StringArg* folder, bool recursive) {
    VEXTRA_ACC(kConfigs, "call_000_SetFontFolder");
    set_folder(VEXTRA_OWNER(nullptr), folder, recursive);
}
void configs_set_folders(const VariantArg* folders, bool recursive) {
    VEXTRA_ACC(kConfigs, "call_000_SetFontFolders");
    set_folders(VEXTRA_OWNER(nullptr), folders, recursive);
}
void* configs_get_sources() {
    VEXTRA_ACC(kConfigs, "call_000_GetFontSources");
    auto owner = target_of(a, nullptr);
    return owner ? copy_of(*owner, kSources, ad::Kind::FontSourceArray) : nullptr;
}

// One slot per original name, e.g. "Times" keeps its list under "FontSubstitutes/Times"; names
// that differ only in case use different slots. Dereferences name, so callers must check it is
// given first.
std::string substitutes_key(const StringArg* name) { return "FontSubstitutes/" + to_utf8(to_u16(*name)); }

void configs_set_substitutes(const StringArg* name, const VariantArg* substitutes) {
    VEXTRA_ACC(kConfigs, "call_000_SetFontSubstitutes");
    auto owner = target_of(a, nullptr);
    std::vector<ad::Value> names;
    // The name check must come before substitutes_key, which dereferences the name.
    if (!owner || !given(name, "originalFontName") || !given(substitutes, "substituteFontNames") ||
        !ad::read_typed_array(ad::kStringElement, variant(substitutes), names))
        return;
    keep(*owner, substitutes_key(name).c_str(), ad::Kind::StringArray, std::move(names));
}
void* configs_get_substitutes(const StringArg* name) {
    VEXTRA_ACC(kConfigs, "call_000_GetFontSubstitutes");
    auto owner = target_of(a, nullptr);
    if (!owner || !given(name, "originalFontName")) return nullptr;
    // A name never set returns an empty array rather than null.
    return copy_of(*owner, substitutes_key(name).c_str(), ad::Kind::StringArray);
}

// Same as the FontConfigs setters, except that the owner is the instance resolved from self.
void individual_set_sources(void* self, const VariantArg* sources) {
    VEXTRA_ACC(kIndividual, "call_000_SetFontSources");
    set_sources(VEXTRA_OWNER(self), sources);
}
void individual_set_folder(void* self, const StringArg* folder, bool recursive) {
    VEXTRA_ACC(kIndividual, "call_000_SetFontFolder");
    set_folder(VEXTRA_OWNER(self), folder, recursive);
}
void individual_set_folders(void* self, const VariantArg* folders, bool recursive) {
    VEXTRA_ACC(kIndividual, "call_000_SetFontFolders");
    set_folders(VEXTRA_OWNER(self), folders, recursive);
}
void* individual_get_sources(void* self) {
    VEXTRA_ACC(kIndividual, "call_000_GetFontSources");
    auto owner = target_of(a, self);
    return owner ? copy_of(*owner, kSources, ad::Kind::FontSourceArray) : nullptr;
}

// Binds each function to a member name of the class's binding class.
#define VEXTRA_MEMBER(cls, member, fn) VEXTRA_STANDIN_MEMBER(cls.binding_class, member, fn)
// The base class is registered with an instantiation of its own, so reading Type through the base
// enters that class.
VEXTRA_MEMBER(c_48237040, "get_Type", get_type<&c_48237040>);
VEXTRA_MEMBER(kFileSource, "get_Type", get_type<&c_BB9EA0C3>);
VEXTRA_MEMBER(kFolderSource, "get_Type", get_type<&c_C3CC068F>);
VEXTRA_MEMBER(kMemorySource, "get_Type", get_type<&c_B42E9530>);
VEXTRA_MEMBER(kFolderSource, "ctor_000_FolderFontSource", new_folder_source);
VEXTRA_MEMBER(kConfigs, "call_000_SetFontSubstitutes", configs_set_substitutes);
VEXTRA_MEMBER(kConfigs, "call_000_GetFontSubstitutes", configs_get_substitutes);
VEXTRA_MEMBER(kConfigs, "call_000_SetFontFolder", configs_set_folder);
VEXTRA_MEMBER(kConfigs, "call_000_SetFontFolders", configs_set_folders);
VEXTRA_MEMBER(kConfigs, "call_000_SetFontSources", configs_set_sources);
VEXTRA_MEMBER(kConfigs, "call_000_GetFontSources", configs_get_sources);
VEXTRA_MEMBER(kIndividual, "call_000_SetFontFolder", individual_set_folder);
VEXTRA_MEMBER(kIndividual, "call_000_SetFontFolders", individual_set_folders);
VEXTRA_MEMBER(kIndividual, "call_000_SetFontSources", individual_set_sources);
VEXTRA_MEMBER(kIndividual, "call_000_GetFontSources", individual_get_sources);

}  // namespace
}  // namespace standin::model
