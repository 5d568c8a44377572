// Rows of a shape's sections: the control-handle lookups (by IX, ID and name; null for a miss)
// and a gradient's Add, which appends a stop holding the two cells it was given.
#include "standin/classes.h"

namespace standin::model {
namespace {

const Cls& kControls = c_F28F74AF;   // ControlCollection
const Cls& kStops = c_13D3EB3C;      // GradientStopCollection
const Cls& kStop = c_0DA4DF05;       // GradientStop

void* control_by_ix(void* self, int32_t ix) {
    static const Acc a = {&kControls, "call_000_GetControl", "IX", false};
    return item_by_number(a, self, a.prop, ix);
}

void* control_by_id(void* self, int32_t id) {
    static const Acc a = {&kControls, "call_000_GetControlFromId", "ID", false};
    return item_by_number(a, self, a.prop, id);
}

void* control_by_name(void* self, const StringArg* name) {
    static const Acc a = {&kControls, "call_000_GetControlFromName", "Name", false};
    return item_by_text(a, self, a.prop, name);
}

// A cell argument as a stored value: the cell's object, or null.
bool cell_value(void* handle, Value& out) {
    out = Value();
    out.kind = Value::Null;
    if (handle == nullptr) return true;
    out.ref = deref(handle);
    if (!out.ref) return false;
    out.kind = Value::Ref;
    return true;
}

void add_stop(void* self, void* position, void* color) {
    static const Acc a = {&kStops, "call_000_Add", nullptr, false};
    auto obj = target_of(a, self);
    Value pos, col;
    if (!obj || !cell_value(position, pos) || !cell_value(color, col)) return;
    auto stop = make_object(kStop.type());
    slot(*stop, "Position") = std::move(pos);
    slot(*stop, "Color") = std::move(col);
    state_of(*obj).items.push_back(ref_value(std::move(stop)));
}

VEXTRA_STANDIN_MEMBER(kControls.binding_class, "call_000_GetControl", control_by_ix);
VEXTRA_STANDIN_MEMBER(kControls.binding_class, "call_000_GetControlFromId", control_by_id);
VEXTRA_STANDIN_MEMBER(kControls.binding_class, "call_000_GetControlFromName", control_by_name);
VEXTRA_STANDIN_MEMBER(kStops.binding_class, "call_000_Add", add_stop);

}  // namespace
}  // namespace standin::model
