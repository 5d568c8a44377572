// Shapes over the generated defaults: the shape tree (grouping and ungrouping, lookups by name or
// id at the top level or through the groups, parent and root), the shape-list queries, the
// rendering methods (a short marker naming the format, the options and the shape, written to the
// file or the Python stream), a shape's ActiveX control and the week end of the timeline helper.
#include <set>

#include "standin/classes.h"
#include "standin/model/adapters/store.h"
#include "standin/model/document/document_io.h"

namespace standin::model {
namespace {

namespace ad = standin::model::adapters;

const Cls& kShape = c_24568091;
const Cls& kShapes = c_AA420B63;
const Cls& kTimeLine = c_0E8AB476;

// Test switches: what the shape-list queries answer (null: a null array), and the ActiveX
// control that shapes made from now on carry (its run-time type; empty: none).
std::vector<int64_t>* g_links = new std::vector<int64_t>();
bool g_null_links = false;
std::string* g_control = new std::string();
// The offset of a local time that time_period_start answers while set.
bool g_local_start = false;
int64_t g_local_offset = 0;

// Where each group made by Group lives, so that the group can dissolve itself.
std::map<const Object*, std::weak_ptr<Object>>* g_owner = new std::map<const Object*, std::weak_ptr<Object>>();

bool is_ref(const Value& v) { return v.kind == Value::Ref && v.ref != nullptr; }

std::shared_ptr<Object> ref_prop(Object& obj, const char* prop) {
    const Value& v = slot(obj, prop);
    return is_ref(v) ? v.ref : nullptr;
}

// The collection of a group's children, made on first need like the generated child.
std::shared_ptr<Object> children_of(Object& shape, bool make) {
    Value& v = slot(shape, "Shapes");
    if (!is_ref(v) && make) {
        v = ref_value(make_object(kShapes.type()));
        v.owned = true;
    }
    return is_ref(v) ? v.ref : nullptr;
}

std::vector<Value>& items_of(Object& collection) { return state_of(collection).items; }

// Position of the object among the items, or -1.
int64_t position(const std::vector<Value>& items, const Object* obj) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].kind == Value::Ref && items[i].ref.get() == obj) return static_cast<int64_t>(i);
    return -1;
}

bool argument_error(const std::string& message) {
    raise_managed("System.ArgumentException", message);
    return false;
}

// ---- lookups ------------------------------------------------------------------------------------

bool has_name(Object& shape, const std::u16string& name) {
    for (const char* prop : {"Name", "NameU"}) {
        const Value& v = slot(shape, prop);
        if (v.kind == Value::Text && v.text == name) return true;
    }
    return false;
}

bool has_id(Object& shape, int64_t id) {
    const Value& v = slot(shape, "ID");
    return (v.kind == Value::Int ? v.i : 0) == id;
}

// The first shape that fits, at the top level or depth first through the groups; each collection
// is walked once, so a shape made its own child ends the walk instead of looping.
template <typename Fits>
std::shared_ptr<Object> find(Object& collection, bool deep, Fits fits, std::set<const Object*>& seen) {
    if (!seen.insert(&collection).second) return nullptr;
    for (const Value& item : items_of(collection)) {
        if (!is_ref(item)) continue;
        if (fits(*item.ref)) return item.ref;
        if (!deep) continue;
        if (auto kids = children_of(*item.ref, false))
            if (auto hit = find(*kids, true, fits, seen)) return hit;
    }
    return nullptr;
}

template <typename Fits>
void* lookup(const Acc& a, void* self, bool deep, Fits fits) {
    auto collection = target_of(a, self);
    if (!collection) return nullptr;
    std::set<const Object*> seen;
    return handle_to(find(*collection, deep, fits, seen));
}

// A null name finds nothing.
void* lookup_name(const Acc& a, void* self, bool deep, const StringArg* name) {
    Args(a).text(name);
    bool null = name == nullptr || name->length < 0;
    std::u16string n = null ? std::u16string() : to_u16(*name);
    return lookup(a, self, deep, [&](Object& s) { return !null && has_name(s, n); });
}

void* lookup_id(const Acc& a, void* self, bool deep, int64_t id) {
    Args(a).num(id);
    return lookup(a, self, deep, [&](Object& s) { return has_id(s, id); });
}

#define VEXTRA_SHAPES_ACC(name) static const Acc a = {&kShapes, name, nullptr, false}
#define VEXTRA_SHAPE_ACC(name) static const Acc a = {&kShape, name, nullptr, false}

void* get_shape_by_name(void* self, const StringArg* name) {
    VEXTRA_SHAPES_ACC("call_000_GetShape");
    return lookup_name(a, self, false, name);
}
void* get_shape_by_id(void* self, int64_t id) {
    VEXTRA_SHAPES_ACC("call_001_GetShape");
    return lookup_id(a, self, false, id);
}
void* get_child_by_name(void* self, const StringArg* name) {
    VEXTRA_SHAPES_ACC("call_000_GetShapeIncludingChild");
    return lookup_name(a, self, true, name);
}
void* get_child_by_id(void* self, int32_t id) {
    VEXTRA_SHAPES_ACC("call_001_GetShapeIncludingChild");
    return lookup_id(a, self, true, id);
}

// ---- grouping -----------------------------------------------------------------------------------

// Every item is read before anything changes; a refused item, a null, a shape that is not in
// this collection or one given twice leaves the collection as it was.
void* group(void* self, const VariantArg* items) {
    VEXTRA_SHAPES_ACC("call_000_Group");
    auto collection = target_of(a, self);
    if (!collection) return nullptr;
    Args args(a);
    if (!args.items(items, kShapeElement)) return nullptr;
    auto copy = std::static_pointer_cast<ad::Collection>(args.copy(0));
    if (!copy) return document::null_argument("groupItems"), nullptr;
    if (copy->items.empty()) return argument_error("There are no shapes to group."), nullptr;
    auto& members = items_of(*collection);
    std::vector<std::shared_ptr<Object>> picked;
    for (const ad::Value& item : copy->items) {
        if (item.kind != ad::Value::Object) return document::null_argument("groupItems"), nullptr;
        if (position(members, item.obj.get()) < 0)
            return argument_error("The shape is not in this collection."), nullptr;
        for (const auto& p : picked)
            if (p == item.obj) return argument_error("The shape is given twice."), nullptr;
        picked.push_back(item.obj);
    }
    auto g = make_object(kShape.type());
    // The group takes the place of its members in the hierarchy.
    slot(*g, "ParentShape") = ref_value(ref_prop(*picked.front(), "ParentShape"));
    auto kids = children_of(*g, true);
    for (const auto& shape : picked) {
        members.erase(members.begin() + position(members, shape.get()));
        items_of(*kids).push_back(ref_value(shape));
        slot(*shape, "ParentShape") = ref_value(g);
    }
    members.push_back(ref_value(g));
    (*g_owner)[g.get()] = collection;
    return handle_to(g);
}

// Puts the group's children back where the group was, with the group's parent as theirs.
void dissolve(Object& collection, const std::shared_ptr<Object>& g) {
    auto& members = items_of(collection);
    int64_t at = position(members, g.get());
    Value parent = ref_value(ref_prop(*g, "ParentShape"));
    std::vector<Value> kids;
    if (auto c = children_of(*g, false)) kids.swap(items_of(*c));
    for (const Value& kid : kids)
        if (is_ref(kid)) slot(*kid.ref, "ParentShape") = parent;
    members.erase(members.begin() + at);
    members.insert(members.begin() + at, kids.begin(), kids.end());
    slot(*g, "ParentShape") = ref_value(nullptr);
    g_owner->erase(g.get());
}

bool is_group(const std::shared_ptr<Object>& shape) {
    auto kids = children_of(*shape, false);
    if (kids && !items_of(*kids).empty()) return true;
    raise_managed("System.InvalidOperationException", "The shape is not a group.");
    return false;
}

void un_group(void* self, void* group_shape) {
    VEXTRA_SHAPES_ACC("call_000_UnGroup");
    auto collection = target_of(a, self);
    Args(a).handle(group_shape);
    if (!collection) return;
    if (group_shape == nullptr) return void(document::null_argument("groupShape"));
    auto g = deref(group_shape);
    if (!g) return;
    if (position(items_of(*collection), g.get()) < 0) return void(argument_error("The shape is not in this collection."));
    if (is_group(g)) dissolve(*collection, g);
}

// The collection that holds a shape: its parent's children, or where Group put it.
std::shared_ptr<Object> holder(const std::shared_ptr<Object>& shape) {
    std::shared_ptr<Object> c;
    if (auto parent = ref_prop(*shape, "ParentShape")) c = children_of(*parent, false);
    if (!c) {
        auto it = g_owner->find(shape.get());
        if (it != g_owner->end()) c = it->second.lock();
    }
    return c && position(items_of(*c), shape.get()) >= 0 ? c : nullptr;
}

void ungroup(void* self) {
    VEXTRA_SHAPE_ACC("call_000_Ungroup");
    auto shape = target_of(a, self);
    if (!shape || !is_group(shape)) return;
    auto c = holder(shape);
    if (!c) return raise_managed("System.InvalidOperationException", "The group is in no shape collection.");
    dissolve(*c, shape);
}

// The topmost shape above this one (the shape itself at the top); a parent chain that loops ends
// where it would repeat.
void* root_shape(void* self) {
    VEXTRA_SHAPE_ACC("get_RootShape");
    auto shape = target_of(a, self);
    if (!shape) return nullptr;
    std::set<const Object*> seen{shape.get()};
    while (auto parent = ref_prop(*shape, "ParentShape")) {
        if (!seen.insert(parent.get()).second) break;
        shape = parent;
    }
    return handle_to(shape);
}

// ---- shape lists --------------------------------------------------------------------------------

void* links(const Acc& a, void* self) {
    if (!target_of(a, self)) return nullptr;
    if (g_null_links) return nullptr;
    auto array = std::make_shared<ad::Collection>(ad::Kind::Int64Array);
    for (int64_t id : *g_links) array->items.push_back(ad::Value::of_int(id));
    return handle_to(array);
}

void* connected_shapes(void* self, int32_t flag, const StringArg* filter) {
    VEXTRA_SHAPE_ACC("call_000_ConnectedShapes");
    Args(a).num(flag).text(filter);
    return links(a, self);
}
void* glued_shapes(void* self, int32_t flag, const StringArg* filter, void* other) {
    VEXTRA_SHAPE_ACC("call_000_GluedShapes");
    Args(a).num(flag).text(filter).handle(other);
    return links(a, self);
}
void* depends_on_shapes(void* self) {
    VEXTRA_SHAPE_ACC("call_000_DependsOnShapes");
    return links(a, self);
}

// ---- rendering ----------------------------------------------------------------------------------

// "<format> <options class or null> shape <id> <name>", then the options' settings, one a line
std::string marker(Object& shape, const char* format, void* options) {
    std::string text = format;
    auto opts = options ? deref(options) : nullptr;
    if (options && !opts) return std::string();
    text += " " + (opts ? opts->type->full_name : std::string("null"));
    const Value& id = slot(shape, "ID");
    const Value& name = slot(shape, "Name");
    text += " shape " + std::to_string(id.kind == Value::Int ? id.i : 0);
    if (name.kind == Value::Text) text += " " + to_utf8(name.text);
    return text + "\n" + (opts ? document::setting_lines(*opts) : std::string());
}

template <typename Target>
void render(const Acc& a, void* self, const char* format, const Target* target, void* options) {
    auto shape = target_of(a, self);
    if (!shape) return;
    std::string text = marker(*shape, format, options);
    if (text.empty()) return;
    if constexpr (std::is_same<Target, StringArg>::value) document::write_file(target, text);
    else document::write_stream(target, text);
}

void to_pdf_file(void* self, const StringArg* name) {
    VEXTRA_SHAPE_ACC("call_000_ToPdf");
    render(a, self, "pdf", name, nullptr);
}
void to_pdf_stream(void* self, const VariantArg* stream) {
    VEXTRA_SHAPE_ACC("call_001_ToPdf");
    render(a, self, "pdf", stream, nullptr);
}
void to_image_file(void* self, const StringArg* name, void* options) {
    VEXTRA_SHAPE_ACC("call_000_ToImage");
    render(a, self, "image", name, options);
}
void to_image_stream(void* self, const VariantArg* stream, void* options) {
    VEXTRA_SHAPE_ACC("call_001_ToImage");
    render(a, self, "image", stream, options);
}
void to_html_file(void* self, const StringArg* name, void* options) {
    VEXTRA_SHAPE_ACC("call_000_ToHTML");
    render(a, self, "html", name, options);
}
void to_html_stream(void* self, const VariantArg* stream, void* options) {
    VEXTRA_SHAPE_ACC("call_001_ToHTML");
    render(a, self, "html", stream, options);
}
void to_svg_file(void* self, const StringArg* name, void* options) {
    VEXTRA_SHAPE_ACC("call_000_ToSvg");
    render(a, self, "svg", name, options);
}

}  // namespace

void give_control(Object& shape, const RtType* control) {
    Value v = ref_value(make_object(control));
    v.owned = true;
    slot(shape, "ActiveXControl") = v;
    slot(shape, "ControlData") = v;
}

namespace {

// A new shape, carrying the ActiveX control a test asked for.
void* new_shape() {
    VEXTRA_SHAPE_ACC("ctor_000_Shape");
    auto shape = made(a);
    if (shape && !g_control->empty()) {
        if (const RtType* type = find_type(*g_control)) give_control(*shape, type);
    }
    return handle_to(shape);
}

// A shape carries a control only when one was given to it, however the shape was made: reading
// makes none.
void* active_x_control(void* self) {
    static const Acc a = {&kShape, "get_ActiveXControl", "ActiveXControl", false};
    return get_obj(a, self, c_96C354D9, false);
}

// ---- timeline -----------------------------------------------------------------------------------

constexpr int64_t kTicksPerDay = INT64_C(864000000000);
constexpr int64_t kMaxTicks = INT64_C(3155378975999999999);
constexpr uint64_t kTickBits = (UINT64_C(1) << 62) - 1;

// The last day of the week that holds the start date, for a week starting on `week_start`
// (0 Sunday to 6 Saturday), at the start's time of day and of its kind.
void get_week_end(int64_t start, int32_t week_start, int64_t* out) {
    static const Acc a = {&kTimeLine, "call_000_GetWeekEnd", nullptr, true};
    if (!enter(a)) return;
    Args(a).stamp(start).num(week_start);
    if (week_start < 0 || week_start > 6) {
        raise_managed("System.ArgumentOutOfRangeException", "The first day of the week must be 0 to 6.");
        return;
    }
    uint64_t kind = static_cast<uint64_t>(start) & ~kTickBits;
    int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(start) & kTickBits);
    int64_t day_of_week = (ticks / kTicksPerDay + 1) % 7;   // 0001-01-01 was a Monday
    int64_t end = ticks + ((week_start + 6 - day_of_week) % 7) * kTicksPerDay;
    if (end > kMaxTicks) {
        raise_managed("System.ArgumentOutOfRangeException", "The week ends after the last date.");
        return;
    }
    out[0] = static_cast<int64_t>(static_cast<uint64_t>(end) | kind);
    out[1] = 0;
}

void time_period_start(void* self, int64_t* out) {
    static const Acc a = {&kTimeLine, "get_TimePeriodStart", "TimePeriodStart", false};
    get_stamp(a, self, out);
    if (g_local_start) {
        out[0] = static_cast<int64_t>((static_cast<uint64_t>(out[0]) & kTickBits) | (UINT64_C(2) << 62));
        out[1] = g_local_offset;
    }
}

#define VEXTRA_SHAPE(member, fn) VEXTRA_STANDIN_MEMBER(kShape.binding_class, member, fn)
#define VEXTRA_SHAPES(member, fn) VEXTRA_STANDIN_MEMBER(kShapes.binding_class, member, fn)
VEXTRA_SHAPE("ctor_000_Shape", new_shape);
VEXTRA_SHAPE("get_ActiveXControl", active_x_control);
VEXTRA_SHAPE("call_000_ToPdf", to_pdf_file);
VEXTRA_SHAPE("call_001_ToPdf", to_pdf_stream);
VEXTRA_SHAPE("call_000_ToImage", to_image_file);
VEXTRA_SHAPE("call_001_ToImage", to_image_stream);
VEXTRA_SHAPE("call_000_ToHTML", to_html_file);
VEXTRA_SHAPE("call_001_ToHTML", to_html_stream);
VEXTRA_SHAPE("call_000_ToSvg", to_svg_file);
VEXTRA_SHAPE("call_000_ConnectedShapes", connected_shapes);
VEXTRA_SHAPE("call_000_GluedShapes", glued_shapes);
VEXTRA_SHAPE("call_000_DependsOnShapes", depends_on_shapes);
VEXTRA_SHAPE("call_000_Ungroup", ungroup);
VEXTRA_SHAPE("get_RootShape", root_shape);
VEXTRA_SHAPES("call_000_GetShape", get_shape_by_name);
VEXTRA_SHAPES("call_001_GetShape", get_shape_by_id);
VEXTRA_SHAPES("call_000_GetShapeIncludingChild", get_child_by_name);
VEXTRA_SHAPES("call_001_GetShapeIncludingChild", get_child_by_id);
VEXTRA_SHAPES("call_000_Group", group);
VEXTRA_SHAPES("call_000_UnGroup", un_group);
VEXTRA_STANDIN_MEMBER(kTimeLine.binding_class, "call_000_GetWeekEnd", get_week_end);
VEXTRA_STANDIN_MEMBER(kTimeLine.binding_class, "get_TimePeriodStart", time_period_start);

}  // namespace
}  // namespace standin::model

using namespace standin::model;

// ---- Test API -----------------------------------------------------------------------------------

// The ids that connected_shapes, glued_shapes and depends_on_shapes answer; a negative count makes
// them answer a null array.
STANDIN_EXPORT void vextra_standin_shape_links(const int64_t* ids, int32_t count) {
    g_null_links = count < 0;
    g_links->assign(ids, ids + (count > 0 ? count : 0));
}
// Shapes made from now on carry an ActiveX control of this run-time type as their control and
// control data ("Vextra.Diagram.ActiveXControls.CheckBoxActiveXControl"; null: none).
STANDIN_EXPORT void vextra_standin_shape_control(const char* full_name) { *g_control = full_name ? full_name : ""; }
// Non-zero: a timeline's start reads as a local time with this offset in ticks.
STANDIN_EXPORT void vextra_standin_local_start(int32_t on, int64_t offset_ticks) {
    g_local_start = on != 0;
    g_local_offset = offset_ticks;
}
