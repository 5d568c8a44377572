// Collections of the document: the members every collection inherits (count, clear, existence
// by index) over the items that the generated add, remove and indexer defaults keep and read.
#include "standin/classes.h"

namespace standin::model {
namespace {

// All three members are registered on one base collection class, and they all read the same items
// vector of the target's state.
const Acc kCount = {&c_E5226ADC, "get_Count", nullptr, false};
const Acc kClear = {&c_E5226ADC, "call_000_Clear", nullptr, false};
const Acc kIsExist = {&c_E5226ADC, "call_000_IsExist", nullptr, false};

// Null when target_of refuses `self`, and each caller then falls back to its own neutral answer.
std::vector<Value>* items(const Acc& a, void* self) {
    auto obj = target_of(a, self);
    return obj ? &state_of(*obj).items : nullptr;
}

int32_t count(void* self) {
    auto* v = items(kCount, self);
    // A refused collection counts 0. The size is narrowed to 32 bits.
    return v ? static_cast<int32_t>(v->size()) : 0;
}

void clear(void* self) {
    if (auto* v = items(kClear, self)) v->clear();
}

uint8_t is_exist(void* self, int32_t index) {
    auto* v = items(kIsExist, self);
    // Negative or past-the-end indexes answer false instead of raising.
    return v && index >= 0 && static_cast<size_t>(index) < v->size();
}

const Acc kGetConnection = {&c_FB4C59F5, "call_000_GetDataConnection", nullptr, false};
// Both lookups go through item_by_number on the ID property. Data connections take an unsigned id
// and fonts a signed one.
void* get_data_connection(void* self, uint32_t id) { return item_by_number(kGetConnection, self, "ID", id); }
const Acc kGetFont = {&c_CEED5C7C, "call_000_GetFont", nullptr, false};
void* get_font(void* self, int32_t id) { return item_by_number(kGetFont, self, "ID", id); }

VEXTRA_STANDIN_MEMBER(c_E5226ADC.binding_class, "get_Count", count);
VEXTRA_STANDIN_MEMBER(c_E5226ADC.binding_class, "call_000_Clear", clear);
VEXTRA_STANDIN_MEMBER(c_E5226ADC.binding_class, "call_000_IsExist", is_exist);
VEXTRA_STANDIN_MEMBER(c_FB4C59F5.binding_class, "call_000_GetDataConnection", get_data_connection);
VEXTRA_STANDIN_MEMBER(c_CEED5C7C.binding_class, "call_000_GetFont", get_font);

}  // namespace
}  // namespace standin::model
