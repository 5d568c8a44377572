// Member values of the enumerations' binding classes. The generator lists every member getter
// (build/generated/standin/enum_values.cpp); this side decides the values and registers the
// getters over the generated defaults.
#pragma once

#include <cstdint>

namespace standin::model::enums {

struct Member {
    const char* type;    // binding class, "WrpNs_Vextra.WrpNs_Diagram.WrpCs_AlignNam_9259BBCC"
    const char* member;  // "getsa_AlignTextLeft"
    int enumeration;     // ordinal of the enumeration in the table
    int position;        // binding position within it
    int32_t (*getter)();
};

// Gives every row its value and registers its getter; made once, by the generated table.
struct Table {
    Table(const Member* rows, int count);
};

// The value of row `index`, read as the managed getter would: logged, and 0 with a managed
// exception when a test made the member throw. Every getter's guard at the boundary.
int32_t read(int index) noexcept;

// The value a member's getter answers, without logging a read (0 for a member the table lacks).
int32_t value_of_member(const char* type, const char* member);

template <int Index>
int32_t getter() {
    return read(Index);
}

}  // namespace standin::model::enums
