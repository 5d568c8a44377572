// The document's VBA project: one per document (a new document has an empty one), its modules
// and references in typed lists that the list adapters serve; and the layout call, which records
// the options it was given (the stand-in lays nothing out).
#include <cstring>

#include "standin/classes.h"
#include "standin/model/adapters/store.h"
#include "standin/model/enums/enum_table.h"

namespace standin::model {
namespace {

const Cls& kProject = c_D05189E2;
const Cls& kModule = c_4F7DDBBA;
const Cls& kModules = c_91DDD99F;
const Cls& kReference = c_73ECA69D;
const Cls& kReferences = c_7D14B9B8;

constexpr const char* kModuleType = "WrpNs_Vextra.WrpNs_Diagram.WrpNs_Vba.WrpCs_VbaModul_F79098F6";
constexpr const char* kReferenceType = "WrpNs_Vextra.WrpNs_Diagram.WrpNs_Vba.WrpCs_VbaProje_EB859416";

// On first use: the run-time types are known only once every registrar has run.
void register_lists() {
    static const bool done = [] {
        adapters::register_typed_list(kModules.type(), kModule.type());
        adapters::register_typed_list(kReferences.type(), kReference.type());
        return true;
    }();
    (void)done;
}

// The project's list of the property, made once; a list read back from a saved document (the
// format keeps no typed list) starts empty again.
void* typed_list(const Acc& a, void* self, const Cls& list) {
    register_lists();
    auto project = target_of(a, self);
    if (!project) return nullptr;
    Value& v = slot(*project, a.prop);
    adapters::Kind kind;
    if (v.kind != Value::Ref || !adapters::kind_of(*v.ref, kind) || kind != adapters::Kind::TypedList) {
        v = Value();
        v.kind = Value::Ref;
        v.ref = adapters::new_typed_list(list.type());
    }
    return handle_to(v.ref);
}

const Acc kGetModules = {&kProject, "get_Modules", "Modules", false};
const Acc kGetReferences = {&kProject, "get_References", "References", false};
void* get_modules(void* self) { return typed_list(kGetModules, self, kModules); }
void* get_references(void* self) { return typed_list(kGetReferences, self, kReferences); }

void set_text(Object& obj, const char* prop, Value text) { state_of(obj).props[prop] = std::move(text); }
void set_int(Object& obj, const char* prop, int64_t i) {
    Value v;
    v.kind = Value::Int;
    v.i = i;
    state_of(obj).props[prop] = v;
}

// Appends a new element of the class to the typed list of `self`; its index.
template <typename Fill>
int32_t append(const Acc& a, void* self, const Cls& element, Fill fill) {
    if (!enter(a)) return 0;
    auto list = adapters::collection_of(self, [](adapters::Kind k) { return k == adapters::Kind::TypedList; });
    if (!list) return 0;
    auto obj = make_object(element.type());
    if (!fill(*obj)) return 0;
    list->items.push_back(adapters::Value::of_object(obj));
    list->changed();
    return static_cast<int32_t>(list->items.size() - 1);
}

const Acc kAddPage = {&kModules, "call_000_Add", nullptr, false};
const Acc kAddModule = {&kModules, "call_001_Add", nullptr, false};

// A document module named after the page.
int32_t add_page(void* self, void* page) {
    return append(kAddPage, self, kModule, [page](Object& m) {
        if (page == nullptr) {
            raise_managed("System.ArgumentNullException", "Value cannot be null. (Parameter 'page')");
            return false;
        }
        auto p = deref(page);
        if (!p) return false;
        set_text(m, "Name", slot(*p, "Name"));
        set_int(m, "Type", enums::value_of_member(kModuleType, "getsa_Document"));
        return true;
    });
}

int32_t add_module(void* self, int32_t type, const StringArg* name) {
    return append(kAddModule, self, kModule, [&](Object& m) {
        set_text(m, "Name", text_value(name));
        set_int(m, "Type", type);
        return true;
    });
}

// A reference of the type, with its strings in the properties named.
int32_t add_reference(const Acc& a, void* self, const char* type,
                      std::initializer_list<std::pair<const char*, const StringArg*>> texts) {
    return append(a, self, kReference, [&](Object& r) {
        set_int(r, "Type", enums::value_of_member(kReferenceType, type));
        for (const auto& t : texts) set_text(r, t.first, text_value(t.second));
        return true;
    });
}

const Acc kAddRegistered = {&kReferences, "call_000_AddRegisteredReference", nullptr, false};
const Acc kAddControl = {&kReferences, "call_000_AddControlRefrernce", nullptr, false};
const Acc kAddProject = {&kReferences, "call_000_AddProjectRefrernce", nullptr, false};

int32_t add_registered(void* self, const StringArg* name, const StringArg* libid) {
    return add_reference(kAddRegistered, self, "getsa_Registered", {{"Name", name}, {"Libid", libid}});
}
int32_t add_control(void* self, const StringArg* name, const StringArg* libid, const StringArg* twiddled,
                    const StringArg* extended) {
    return add_reference(kAddControl, self, "getsa_Control",
                         {{"Name", name}, {"Libid", libid}, {"Twiddledlibid", twiddled}, {"ExtendedLibid", extended}});
}
int32_t add_project(void* self, const StringArg* name, const StringArg* absolute, const StringArg* relative) {
    return add_reference(kAddProject, self, "getsa_Project",
                         {{"Name", name}, {"Libid", absolute}, {"RelativeLibid", relative}});
}

// Layout of a document or a page: the four settings as they are at the call, in the argument
// log (the space as the bits of its double value).
template <const Cls* C>
void layout(void* self, void* options) {
    static const Acc a = {C, "call_000_Layout", nullptr, false};
    if (!target_of(a, self)) return;
    if (options == nullptr) {
        raise_managed("System.ArgumentNullException", "Value cannot be null. (Parameter 'options')");
        return;
    }
    auto o = deref(options);
    if (!o) return;
    auto number = [&](const char* prop) {
        const Value& v = slot(*o, prop);
        return v.kind == Value::Real ? v.d : static_cast<double>(v.i);
    };
    const double space = number("SpaceShapes");
    int64_t bits;
    std::memcpy(&bits, &space, sizeof bits);
    adapters::log_args(C->binding_class, "Layout",
                       {static_cast<int64_t>(number("LayoutStyle")), static_cast<int64_t>(number("Direction")), bits,
                        static_cast<int64_t>(number("EnlargePage"))});
}

VEXTRA_STANDIN_MEMBER(kProject.binding_class, "get_Modules", get_modules);
VEXTRA_STANDIN_MEMBER(kProject.binding_class, "get_References", get_references);
VEXTRA_STANDIN_MEMBER(kModules.binding_class, "call_000_Add", add_page);
VEXTRA_STANDIN_MEMBER(kModules.binding_class, "call_001_Add", add_module);
VEXTRA_STANDIN_MEMBER(kReferences.binding_class, "call_000_AddRegisteredReference", add_registered);
VEXTRA_STANDIN_MEMBER(kReferences.binding_class, "call_000_AddControlRefrernce", add_control);
VEXTRA_STANDIN_MEMBER(kReferences.binding_class, "call_000_AddProjectRefrernce", add_project);
VEXTRA_STANDIN_MEMBER(c_E6EB9258.binding_class, "call_000_Layout", layout<&c_E6EB9258>);   // Diagram
VEXTRA_STANDIN_MEMBER(c_D8331838.binding_class, "call_000_Layout", layout<&c_D8331838>);   // Page

}  // namespace
}  // namespace standin::model
