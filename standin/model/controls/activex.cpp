// ActiveX controls: each class's own Type getter answers its kind, the data getters read the
// control's bytes, and an unrecognised control keeps relationship data by id. Python cannot
// make a control, so tests get one from the stand-in's object route and fill it through the
// exported functions below.
#include <cstring>
#include <string>

#include "standin/classes.h"

extern "C" int vextra_standin_enum_value(const char* type, const char* member, int32_t* out);

namespace standin::model {
namespace {

const char kControlType[] = "WrpNs_Vextra.WrpNs_Diagram.WrpNs_ActiveXControls.WrpCs_ControlT_8AB70628";
const char kRelationship[] = "Relationship/";   // property key prefix of relationship data

// Control classes and the ControlType member each stands for.
struct Kind {
    const Cls* cls;
    const char* member;
};
const Kind kKinds[] = {
    {&c_0D12F1B5, "getsa_CheckBox"},     {&c_B7B7C0F9, "getsa_ComboBox"},
    {&c_CF3A524D, "getsa_CommandButton"}, {&c_01245FC2, "getsa_Image"},
    {&c_38AE961B, "getsa_Label"},        {&c_11DB7B92, "getsa_ListBox"},
    {&c_6633D65F, "getsa_TextBox"},      {&c_32892484, "getsa_ToggleButton"},
    {&c_1941D9A6, "getsa_RadioButton"},  {&c_AC6E7FF3, "getsa_SpinButton"},
    {&c_CA2F9126, "getsa_ScrollBar"},    {&c_BABF62B4, "getsa_Unknown"},
};

int32_t control_type(const char* member) {
    int32_t value = 0;
    vextra_standin_enum_value(kControlType, member, &value);
    return value;
}

// The kind of a run-time type: its own, or the nearest base's that has one; Unknown otherwise.
int32_t kind_of(const RtType* type) {
    for (; type != nullptr; type = type->base)
        for (const Kind& k : kKinds)
            if (type == k.cls->type()) return control_type(k.member);
    return control_type("getsa_Unknown");
}

}  // namespace

const RtType* control_class(int32_t kind) {
    for (const Kind& k : kKinds)
        if (control_type(k.member) == kind) return k.cls->type();
    return nullptr;
}

namespace {

// The base class's getter asks the run-time type.
int32_t base_type(void* self) {
    static const Acc a = {&c_7351EC38, "get_Type", nullptr, false};
    auto obj = target_of(a, self);
    return obj ? kind_of(obj->type) : 0;
}

// A concrete class's own getter answers its own kind.
template <int I>
int32_t own_type(void* self) {
    static const Acc a = {kKinds[I].cls, "get_Type", nullptr, false};
    return target_of(a, self) ? control_type(kKinds[I].member) : 0;
}

template <const Cls* C>
PyObject* data(void* self) {
    static const Acc a = {C, "get_Data", "Data", false};
    auto obj = target_of(a, self);
    return obj ? py_bytes(slot(*obj, a.prop)) : nullptr;
}

PyObject* relationship_data(void* self, const StringArg* rel_id) {
    static const Acc a = {&c_BABF62B4, "call_000_GetRelationshipData", nullptr, false};
    auto obj = target_of(a, self);
    if (!obj) return nullptr;
    if (rel_id == nullptr || rel_id->length < 0) {
        raise_managed("System.ArgumentNullException", "Value cannot be null. (Parameter 'relId')");
        return nullptr;
    }
    auto& props = state_of(*obj).props;
    auto it = props.find(kRelationship + to_utf8(to_u16(*rel_id)));
    return it != props.end() ? py_bytes(it->second) : new_py_none();
}

#define VEXTRA_OWN_TYPE(i) VEXTRA_STANDIN_MEMBER(kKinds[i].cls->binding_class, "get_Type", own_type<i>)
VEXTRA_OWN_TYPE(0);
VEXTRA_OWN_TYPE(1);
VEXTRA_OWN_TYPE(2);
VEXTRA_OWN_TYPE(3);
VEXTRA_OWN_TYPE(4);
VEXTRA_OWN_TYPE(5);
VEXTRA_OWN_TYPE(6);
VEXTRA_OWN_TYPE(7);
VEXTRA_OWN_TYPE(8);
VEXTRA_OWN_TYPE(9);
VEXTRA_OWN_TYPE(10);
VEXTRA_OWN_TYPE(11);
VEXTRA_STANDIN_MEMBER(c_7351EC38.binding_class, "get_Type", base_type);
VEXTRA_STANDIN_MEMBER(c_7351EC38.binding_class, "get_Data", data<&c_7351EC38>);
VEXTRA_STANDIN_MEMBER(c_96C354D9.binding_class, "get_Data", data<&c_96C354D9>);
VEXTRA_STANDIN_MEMBER(c_BABF62B4.binding_class, "get_Data", data<&c_BABF62B4>);
VEXTRA_STANDIN_MEMBER(c_BABF62B4.binding_class, "call_000_GetRelationshipData", relationship_data);

Value blob(const uint8_t* bytes, int32_t size) {
    Value v;
    if (bytes == nullptr || size < 0) {
        v.kind = Value::Null;
    } else {
        v.kind = Value::Blob;
        v.blob.assign(bytes, bytes + size);
    }
    return v;
}

}  // namespace
}  // namespace standin::model

using namespace standin::model;

// ---- Test API -----------------------------------------------------------------------------
// The data of the control behind `handle` (null `bytes`: no data).
STANDIN_EXPORT void vextra_standin_activex_data(void* handle, const uint8_t* bytes, int32_t size) {
    if (auto obj = peek(handle)) slot(*obj, "Data") = blob(bytes, size);
}

// Relationship data kept by the control behind `handle` under `rel_id`.
STANDIN_EXPORT void vextra_standin_activex_relationship(void* handle, const char* rel_id,
                                                        const uint8_t* bytes, int32_t size) {
    if (auto obj = peek(handle)) state_of(*obj).props[kRelationship + std::string(rel_id)] = blob(bytes, size);
}
