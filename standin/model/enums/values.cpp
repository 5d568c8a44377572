// The stand-in's enumeration values. Distinct within an enumeration and across them, so that
// a class built from the wrong getter shows; "Undefined" is negative, as a managed "no value"
// often is; and one enumeration reads a value twice, which makes the later member an alias.
#include <cstring>
#include <vector>

#include "standin/model/enums/enum_table.h"
#include "standin/model/registry.h"
#include "standin/model/runtime/objects.h"

namespace standin::model::enums {
namespace {

// PixelOffsetMode: "None" reads the value of "HighSpeed".
const char kAliasClass[] = "WrpNs_Vextra.WrpNs_Diagram.WrpNs_Saving.WrpCs_PixelOff_B70ED8D0";
const char kAliasMember[] = "getsa_None";
const char kAliasOf[] = "getsa_HighSpeed";

struct State {
    const Member* rows = nullptr;
    std::vector<int32_t> values;
};

State& state() {
    // Never destroyed: the host may still read a member from its own destructor at exit.
    static State* s = new State();
    return *s;
}

int32_t value_of(const Member& row) {
    if (std::strcmp(row.member, "getsa_Undefined") == 0)
        return -1;
    return row.enumeration * 100 + row.position;
}

int find(const char* type, const char* member) {
    const State& s = state();
    for (size_t i = 0; i < s.values.size(); ++i)
        if (std::strcmp(s.rows[i].type, type) == 0 && std::strcmp(s.rows[i].member, member) == 0)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

Table::Table(const Member* rows, int count) {
    State& s = state();
    s.rows = rows;
    for (int i = 0; i < count; ++i) {
        s.values.push_back(value_of(rows[i]));
        register_member(rows[i].type, rows[i].member, reinterpret_cast<void*>(rows[i].getter),
                        Layer::handwritten);
    }
    int alias = find(kAliasClass, kAliasMember);
    int of = find(kAliasClass, kAliasOf);
    if (alias >= 0 && of >= 0)
        s.values[alias] = s.values[of];
}

int32_t value_of_member(const char* type, const char* member) {
    int i = find(type, member);
    return i < 0 ? 0 : state().values[i];
}

int32_t read(int index) noexcept {
    try {
        const Member& row = state().rows[index];
        if (!enter(row.type, row.member))
            return 0;
        return state().values[index];
    } catch (...) {
        raise_escaped();
        return 0;
    }
}

}  // namespace standin::model::enums

// ---- Test API -----------------------------------------------------------------------------

// The value the member's getter returns: 1 and *out, or 0 for a member the table lacks.
STANDIN_EXPORT int vextra_standin_enum_value(const char* type, const char* member, int32_t* out) {
    int i = standin::model::enums::find(type, member);
    if (i < 0)
        return 0;
    *out = standin::model::enums::state().values[i];
    return 1;
}
