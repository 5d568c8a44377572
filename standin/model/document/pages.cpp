// Pages, masters and styles of the document: look-ups by identifier and by name, the active
// page, the page members that place shapes and those that connect them. Placing reads every
// array and stream argument during the call, as the library does (a refused array item fails the
// call with the item converter's text), then adds a shape with a new ID to the page's shapes.
#include <string>

#include "standin/classes.h"
#include "standin/model/adapters/streams.h"
#include "standin/model/document/document_io.h"

namespace standin::model {
namespace {

const Cls& kPage = c_D8331838;
const Cls& kPages = c_2683AB0F;
const Cls& kMasters = c_71E338E4;
const Cls& kStyles = c_0D489CDB;
const Cls& kShape = c_24568091;
const Cls& kShapes = c_AA420B63;
const Cls& kConnect = c_2D11AF72;
const Cls& kConnects = c_F3A82BAE;

// ---- look-ups ---------------------------------------------------------------------------------

void* by_id(const Acc& a, void* self, int32_t id) {
    Args(a).num(id);
    return item_by_number(a, self, "ID", id);
}

// A null name matches nothing.
void* by_name(const Acc& a, void* self, const StringArg* name) {
    Args(a).text(name);
    return item_by_text(a, self, "Name", name);
}

#define VEXTRA_ACC(cls, name) static const Acc a = {&cls, name, nullptr, false}

void* get_page_id(void* self, int32_t id) {
    VEXTRA_ACC(kPages, "call_000_GetPage");
    return by_id(a, self, id);
}
void* get_page_name(void* self, const StringArg* name) {
    VEXTRA_ACC(kPages, "call_001_GetPage");
    return by_name(a, self, name);
}
void* get_master(void* self, int32_t id) {
    VEXTRA_ACC(kMasters, "call_000_GetMaster");
    return by_id(a, self, id);
}
void* get_master_by_name(void* self, const StringArg* name) {
    VEXTRA_ACC(kMasters, "call_000_GetMasterByName");
    return by_name(a, self, name);
}
uint8_t master_exists(void* self, const StringArg* name) {
    VEXTRA_ACC(kMasters, "call_000_IsExist");
    void* found = by_name(a, self, name);
    if (found == nullptr) return 0;
    free_handle(found);
    return 1;
}
void* get_style_sheet(void* self, int32_t id) {
    VEXTRA_ACC(kStyles, "call_000_GetStyleSheet");
    return by_id(a, self, id);
}

// The first page of the document's pages; null when it has none.
void* active_page(void* self) {
    static const Acc a = {&c_E6EB9258, "get_ActivePage", "Pages", false};
    auto doc = target_of(a, self);
    if (!doc) return nullptr;
    const Value& pages = slot(*doc, "Pages");
    if (pages.kind != Value::Ref) return nullptr;
    for (const Value& item : state_of(*pages.ref).items)
        if (item.kind == Value::Ref) return handle_to(item.ref);
    return nullptr;
}

// ---- reading the arguments --------------------------------------------------------------------

// Reads a stream argument to its end, a Python file object through a stream over it, and logs
// it with the number of bytes read ("file:5"). False with the managed exception raised.
bool read_stream(Args& g, const VariantArg* arg) {
    if (arg == nullptr || arg->value == nullptr) {
        g.lent(arg, "file");
        return true;
    }
    bool temporary = arg->code == 2;
    void* handle = temporary
        ? new_handle(std::make_shared<adapters::PyFileStream>(static_cast<PyObject*>(arg->value)))
        : arg->value;
    char buf[4096];
    int32_t n;
    int64_t total = 0;
    while ((n = adapters::stream_read(handle, buf, sizeof buf)) > 0) total += n;
    if (temporary) free_handle(handle);
    g.record(("file:" + std::to_string(total)).c_str());
    return n == 0;
}

// ---- placing shapes ---------------------------------------------------------------------------

// Adds `shape` (a new one when null) to the page's shapes under the next free ID.
std::shared_ptr<Object> place(const std::shared_ptr<Object>& page, std::shared_ptr<Object> shape = nullptr) {
    auto& items = state_of(child_object(*page, "Shapes", kShapes)).items;
    int64_t next = 1;
    for (const Value& item : items)
        if (item.kind == Value::Ref) {
            const Value& id = slot(*item.ref, "ID");
            if (id.kind == Value::Int && id.i >= next) next = id.i + 1;
        }
    if (!shape) shape = make_object(kShape.type());
    slot(*shape, "ID") = int_value(next);
    items.push_back(ref_value(shape));
    return shape;
}

// The page of a placing member after its arguments were read; null when the call failed (the
// member was entered all the same).
std::shared_ptr<Object> page_for(const Acc& a, void* self, bool args_read) {
    if (!args_read) {
        enter(a);
        return nullptr;
    }
    return target_of(a, self);
}

int64_t placed_id(const Acc& a, void* self, bool args_read = true) {
    auto page = page_for(a, self, args_read);
    return page ? slot(*place(page), "ID").i : 0;
}

#define VEXTRA_PAGE_ACC(name) VEXTRA_ACC(kPage, name)

int64_t add_shape_at(void* self, double x, double y, const StringArg* master) {
    VEXTRA_PAGE_ACC("call_000_AddShape");
    Args g(a);
    g.real(x).real(y).text(master);
    return placed_id(a, self);
}
int64_t add_shape_sized(void* self, double x, double y, double w, double h, const StringArg* master) {
    VEXTRA_PAGE_ACC("call_001_AddShape");
    Args g(a);
    g.real(x).real(y).real(w).real(h).text(master);
    return placed_id(a, self);
}
int64_t add_shape_image(void* self, double x, double y, double w, double h, const VariantArg* image,
                        const VariantArg* data) {
    VEXTRA_PAGE_ACC("call_002_AddShape");
    Args g(a);
    g.real(x).real(y).real(w).real(h);
    return placed_id(a, self, read_stream(g, image) && read_stream(g, data));
}
int64_t add_shape_stream(void* self, double x, double y, double w, double h, const VariantArg* stream) {
    VEXTRA_PAGE_ACC("call_003_AddShape");
    Args g(a);
    g.real(x).real(y).real(w).real(h);
    return placed_id(a, self, read_stream(g, stream));
}
int64_t add_shape_given(void* self, void* shape, const StringArg* master) {
    VEXTRA_PAGE_ACC("call_004_AddShape");
    Args g(a);
    g.handle(shape).text(master);
    auto page = target_of(a, self);
    if (!page) return 0;
    if (shape == nullptr) {
        raise_managed("System.ArgumentNullException", "Value cannot be null. (Parameter 'newShape')");
        return 0;
    }
    auto obj = deref(shape);
    return obj ? slot(*place(page, obj), "ID").i : 0;
}

void* add_text_shape(const Acc& a, void* self) {
    auto page = target_of(a, self);
    return page ? handle_to(place(page)) : nullptr;
}
void* add_text_font(void* self, double x, double y, double w, double h, const StringArg* text,
                    const StringArg* font, const StringArg* color, double size) {
    VEXTRA_PAGE_ACC("call_000_AddText");
    Args g(a);
    g.real(x).real(y).real(w).real(h).text(text).text(font).text(color).real(size);
    return add_text_shape(a, self);
}
void* add_text(void* self, double x, double y, double w, double h, const StringArg* text) {
    VEXTRA_PAGE_ACC("call_001_AddText");
    Args g(a);
    g.real(x).real(y).real(w).real(h).text(text);
    return add_text_shape(a, self);
}

int64_t add_control(void* self, int32_t type, double x, double y, double w, double h) {
    VEXTRA_PAGE_ACC("call_000_AddActiveXControl");
    Args g(a);
    g.num(type).real(x).real(y).real(w).real(h);
    auto page = page_for(a, self, true);
    if (!page) return 0;
    auto shape = place(page);
    if (const RtType* control = control_class(type)) give_control(*shape, control);
    return slot(*shape, "ID").i;
}

// Drawing members: four numbers, then an array of numbers or of points.
template <const char* Member>
int64_t draw_box(void* self, double x, double y, double w, double h) {
    static const Acc a = {&kPage, Member, nullptr, false};
    Args g(a);
    g.real(x).real(y).real(w).real(h);
    return placed_id(a, self);
}
template <const char* Member, Element E>
int64_t draw_array(void* self, double x, double y, double w, double h, const VariantArg* items) {
    static const Acc a = {&kPage, Member, nullptr, false};
    Args g(a);
    g.real(x).real(y).real(w).real(h);
    return placed_id(a, self, g.items(items, E));
}

constexpr char kDrawLine0[] = "call_000_DrawLine";
constexpr char kDrawLine1[] = "call_001_DrawLine";
constexpr char kDrawLine2[] = "call_002_DrawLine";
constexpr char kPolyline0[] = "call_000_DrawPolyline";
constexpr char kPolyline1[] = "call_001_DrawPolyline";
constexpr char kRectangle[] = "call_000_DrawRectangle";
constexpr char kEllipse[] = "call_000_DrawEllipse";
constexpr char kBezier[] = "call_000_DrawBezier";
constexpr char kSpline[] = "call_000_DrawSpline";

// ---- connecting shapes ------------------------------------------------------------------------

// One end of a connection: the shape's ID and where on it, a place or index (Int) or a
// connection name (Text or Null).
struct End {
    int64_t sheet;
    Value at;
};

End end_at(int64_t sheet, int64_t at) { return {sheet, int_value(at)}; }
End end_at(int64_t sheet, const StringArg* name) { return {sheet, text_value(name)}; }

// The ID of a shape argument; false with a managed exception for a null or dead one.
bool shape_id(void* shape, const char* param, int64_t& id) {
    if (shape == nullptr) return document::null_argument(param);
    auto obj = deref(shape);
    if (!obj) return false;
    const Value& v = slot(*obj, "ID");
    id = v.kind == Value::Int ? v.i : 0;
    return true;
}

// The connector's begin glued to one shape and its end to the other: two connects of the page,
// each from the connector's sheet to a shape's.
void record_connection(const std::shared_ptr<Object>& page, const End& from, const End& to, int64_t connector) {
    auto& connects = state_of(child_object(*page, "Connects", kConnects)).items;
    for (const End* end : {&from, &to}) {
        auto c = make_object(kConnect.type());
        slot(*c, "FromSheet") = int_value(connector);
        Value& cell = slot(*c, "FromCell");
        cell.kind = Value::Text;
        cell.text = end == &from ? u"BeginX" : u"EndX";
        slot(*c, "ToSheet") = int_value(end->sheet);
        slot(*c, end->at.kind == Value::Int ? "ToPart" : "ToCell") = end->at;
        connects.push_back(ref_value(std::move(c)));
    }
}

template <const char* Member, typename At>
void connect_ids(void* self, int64_t from, At from_at, int64_t to, At to_at, int64_t connector) {
    static const Acc a = {&kPage, Member, nullptr, false};
    Args g(a);
    g.num(from);
    if constexpr (std::is_same<At, int32_t>::value) g.num(from_at).num(to).num(to_at);
    else g.text(from_at).num(to).text(to_at);
    g.num(connector);
    if (auto page = target_of(a, self)) record_connection(page, end_at(from, from_at), end_at(to, to_at), connector);
}

template <const char* Member>
void connect_shapes(void* self, void* from, int32_t from_at, void* to, int32_t to_at, void* connector) {
    static const Acc a = {&kPage, Member, nullptr, false};
    Args(a).handle(from).num(from_at).handle(to).num(to_at).handle(connector);
    auto page = target_of(a, self);
    int64_t from_id, to_id, connector_id;
    if (page && shape_id(from, "shapeFrom", from_id) && shape_id(to, "shapeTo", to_id) &&
        shape_id(connector, "connector", connector_id))
        record_connection(page, end_at(from_id, from_at), end_at(to_id, to_at), connector_id);
}

constexpr char kConnectShapes[] = "call_000_ConnectShapesViaConnector";
constexpr char kConnectIds[] = "call_001_ConnectShapesViaConnector";
constexpr char kConnectNames[] = "call_002_ConnectShapesViaConnector";
constexpr char kConnectIdsIndex[] = "call_000_ConnectShapesViaConnectorIndex";
constexpr char kConnectShapesIndex[] = "call_001_ConnectShapesViaConnectorIndex";

#define VEXTRA_PAGE(member, fn) VEXTRA_STANDIN_MEMBER(kPage.binding_class, member, fn)
VEXTRA_PAGE("call_000_AddShape", add_shape_at);
VEXTRA_PAGE("call_001_AddShape", add_shape_sized);
VEXTRA_PAGE("call_002_AddShape", add_shape_image);
VEXTRA_PAGE("call_003_AddShape", add_shape_stream);
VEXTRA_PAGE("call_004_AddShape", add_shape_given);
VEXTRA_PAGE("call_000_AddText", add_text_font);
VEXTRA_PAGE("call_001_AddText", add_text);
VEXTRA_PAGE("call_000_AddActiveXControl", add_control);
VEXTRA_PAGE(kDrawLine0, draw_box<kDrawLine0>);
VEXTRA_PAGE(kDrawLine1, (draw_array<kDrawLine1, kDoubleElement>));
VEXTRA_PAGE(kDrawLine2, (draw_array<kDrawLine2, kPointElement>));
VEXTRA_PAGE(kPolyline0, (draw_array<kPolyline0, kDoubleElement>));
VEXTRA_PAGE(kPolyline1, (draw_array<kPolyline1, kPointElement>));
VEXTRA_PAGE(kRectangle, draw_box<kRectangle>);
VEXTRA_PAGE(kEllipse, draw_box<kEllipse>);
VEXTRA_PAGE(kBezier, (draw_array<kBezier, kPointElement>));
VEXTRA_PAGE(kSpline, (draw_array<kSpline, kPointElement>));
VEXTRA_PAGE(kConnectShapes, connect_shapes<kConnectShapes>);
VEXTRA_PAGE(kConnectIds, (connect_ids<kConnectIds, int32_t>));
VEXTRA_PAGE(kConnectNames, (connect_ids<kConnectNames, const StringArg*>));
VEXTRA_PAGE(kConnectIdsIndex, (connect_ids<kConnectIdsIndex, int32_t>));
VEXTRA_PAGE(kConnectShapesIndex, connect_shapes<kConnectShapesIndex>);

VEXTRA_STANDIN_MEMBER(kPages.binding_class, "call_000_GetPage", get_page_id);
VEXTRA_STANDIN_MEMBER(kPages.binding_class, "call_001_GetPage", get_page_name);
VEXTRA_STANDIN_MEMBER(kMasters.binding_class, "call_000_IsExist", master_exists);
VEXTRA_STANDIN_MEMBER(kMasters.binding_class, "call_000_GetMaster", get_master);
VEXTRA_STANDIN_MEMBER(kMasters.binding_class, "call_000_GetMasterByName", get_master_by_name);
VEXTRA_STANDIN_MEMBER(kStyles.binding_class, "call_000_GetStyleSheet", get_style_sheet);
VEXTRA_STANDIN_MEMBER(c_E6EB9258.binding_class, "get_ActivePage", active_page);

}  // namespace
}  // namespace standin::model
