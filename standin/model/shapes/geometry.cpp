// Geometry rows over the generated defaults: one add and one remove behind every overload of the
// coordinate collection, keeping the typed view of the row's kind in step. A row kind's view is
// the property "<Row>Col" of class "<Row>Collection", so no row kind needs code of its own.
#include <string>

#include "standin/classes.h"

namespace standin::model {
namespace {

const Cls& kRows = c_473810C6;   // CoordinateCollection
constexpr int kForms = 16;

// The view of the row's kind, made the way the generated getter makes it; null for a row whose
// class has no view.
Value* view_of(Object& rows, const Object& row) {
    const std::string& name = row.type->full_name;
    std::string kind = name.substr(name.rfind('.') + 1);
    Value& v = slot(rows, (kind + "Col").c_str());
    if (v.kind == Value::Ref) return &v;
    const RtType* type = find_type(name + "Collection");
    if (type == nullptr || v.kind != Value::Unset) return nullptr;
    v.kind = Value::Ref;
    v.ref = make_object(type);
    v.owned = true;
    return &v;
}

void erase_first(std::vector<Value>& items, const Object* row) {
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->kind == Value::Ref && it->ref.get() == row) {
            items.erase(it);
            return;
        }
}

template <int N>
struct Form {
    static constexpr char add_name[] = {'c', 'a', 'l', 'l', '_', '0', char('0' + N / 10), char('0' + N % 10),
                                        '_', 'A', 'd', 'd', 0};
    static constexpr char remove_name[] = {'c', 'a', 'l', 'l', '_', '0', char('0' + N / 10), char('0' + N % 10),
                                           '_', 'R', 'e', 'm', 'o', 'v', 'e', 0};

    static int32_t add(void* self, void* row) {
        static const Acc a = {&kRows, add_name, nullptr, false};
        Args(a).handle(row);
        auto rows = peek(self);
        size_t before = rows ? state_of(*rows).items.size() : 0;
        int32_t at = coll_add(a, self, row);
        if (rows && state_of(*rows).items.size() > before) {
            const Value& added = state_of(*rows).items.back();
            if (Value* view = view_of(*rows, *added.ref)) state_of(*view->ref).items.push_back(added);
        }
        return at;
    }

    static void remove(void* self, void* row) {
        static const Acc a = {&kRows, remove_name, nullptr, false};
        Args(a).handle(row);
        auto rows = target_of(a, self);
        auto obj = rows && row != nullptr ? deref(row) : nullptr;
        if (!obj) return;
        auto& items = state_of(*rows).items;
        size_t before = items.size();
        erase_first(items, obj.get());
        if (items.size() != before)
            if (Value* view = view_of(*rows, *obj)) erase_first(state_of(*view->ref).items, obj.get());
    }
};

template <int... N>
struct Forms {
    Forms() {
        (register_member(kRows.binding_class, Form<N>::add_name, reinterpret_cast<void*>(Form<N>::add),
                         Layer::handwritten),
         ...);
        (register_member(kRows.binding_class, Form<N>::remove_name, reinterpret_cast<void*>(Form<N>::remove),
                         Layer::handwritten),
         ...);
    }
};

const Forms<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15> forms;
static_assert(kForms == 16, "one add and one remove per form");

}  // namespace
}  // namespace standin::model
