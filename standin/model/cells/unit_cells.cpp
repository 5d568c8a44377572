// Cells whose constructor takes a unit code. The unit belongs to the cell's record, so the cell
// owns its record from the start, made with that unit (Clone copies it with the cell).
#include "standin/classes.h"

namespace standin::model {
namespace {

bool own_record(Object& cell, int32_t unit) {
    auto record = make_object(c_AE54E376.type());   // UnitFormulaErr
    put_num(*record, "Unit", unit);
    Value& v = slot(cell, "Ufe");
    v = Value();
    v.kind = Value::Ref;
    v.ref = record;
    v.owned = true;
    return true;
}

// The cell's value, as the constructor's first argument gives it.
void log(Args& g, double v) { g.real(v); }
void log(Args& g, int v) { g.num(v); }
void log(Args& g, int64_t ticks) { g.stamp(ticks); }
void log(Args& g, const StringArg* v) { g.text(v); }
bool put(Object& o, double v) { return put_num(o, "Value", v); }
bool put(Object& o, int v) { return put_num(o, "Value", v); }
bool put(Object& o, int64_t ticks) { return put_stamp(o, "Value", ticks); }
bool put(Object& o, const StringArg* v) { return put_text(o, "Value", v); }

template <const Acc& A, typename V>
void* with_unit(V value, int unit) {
    Args g(A);
    log(g, value);
    g.num(unit);
    auto o = made(A);
    return handle_if(o, o && put(*o, value) && own_record(*o, unit));
}

#define UNIT_CELL(var, cls, ctor, V)                                \
    const Acc var = {&cls, ctor, nullptr, false};                   \
    VEXTRA_STANDIN_MEMBER(cls.binding_class, ctor, (with_unit<var, V>))

UNIT_CELL(double_value, c_AD027A01, "ctor_000_DoubleValue", double);
UNIT_CELL(int_value, c_8BD1E884, "ctor_000_IntValue", int);
UNIT_CELL(bool_value, c_061247B7, "ctor_000_BoolValue", int);
UNIT_CELL(str_value, c_7D12B699, "ctor_002_StrValue", const StringArg*);
UNIT_CELL(color_value, c_65F6F7CF, "ctor_000_ColorValue", const StringArg*);
UNIT_CELL(date_value, c_542C3958, "ctor_000_DateValue", int64_t);

}  // namespace
}  // namespace standin::model
