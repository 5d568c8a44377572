// Stand-in of vextra.rasterkit: the point, colour, rectangle and printer-settings types of the
// family, and one converter capsule for each, through which vextra.diagram moves them to and
// from managed code.
#include <Python.h>
#include <structmember.h>

#include <cstring>

#include "sibling_module.h"
#include "vextra_rasterkit.h"

namespace {

using vextra_standin::SiblingInfo;

// Handed to create_sibling_module when the module is built.
const SiblingInfo info = {"vextra.rasterkit", "RASTERKIT", {22, 6, 1, 0}, {22, 6, 0, 0}};

// The three value types hold their managed record as it crosses, so converting is a copy.
struct PointFObject {
    PyObject_HEAD
    ShlPointFValue v;
    static PyTypeObject type;
};
// v is copied whole by the converters, so its layout must match the managed record.
struct ColorObject {
    PyObject_HEAD
    ShlColorObject v;
    static PyTypeObject type;
};
struct RectangleFObject {
    PyObject_HEAD
    ShlRectangleFObject v;
    static PyTypeObject type;
};
// The name object is held beside rec so that the pointer stored in rec stays valid as long as this
// object does.
struct PrinterSettingsObject {
    PyObject_HEAD
    PyObject* name;  // str; rec.printer_name points into its UTF-8 form
    // This record is what settings_to_managed lends to managed code.
    VextraRkPrinterSettings rec;
    static PyTypeObject type;
};

// Only headers here; ready_types fills the slots and ready_type the names and sizes.
PyTypeObject PointFObject::type = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject ColorObject::type = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject RectangleFObject::type = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject PrinterSettingsObject::type = {PyVarObject_HEAD_INIT(nullptr, 0)};

// Unchecked cast; each caller has already ensured the object is of the matching type.
template <class Obj>
Obj* as(PyObject* o) {
    return reinterpret_cast<Obj*>(o);
}

// Bytewise comparison of the whole record, used for Color only, so its reserved part is compared
// too; allocation zero-fills it and color_to_python clears it.
template <class Obj>
bool records_equal(PyObject* a, PyObject* b) {
    return std::memcmp(&as<Obj>(a)->v, &as<Obj>(b)->v, sizeof(as<Obj>(a)->v)) == 0;
}

// Uses double ==, so 0.0 equals -0.0 and a NaN field makes two points unequal even to themselves.
bool point_equal(PyObject* a, PyObject* b) {
    const ShlPointFValue &p = as<PointFObject>(a)->v, &q = as<PointFObject>(b)->v;
    return p.x == q.x && p.y == q.y;
}

bool rectangle_equal(PyObject* a, PyObject* b) {
    const ShlRectangleFObject &p = as<RectangleFObject>(a)->v, &q = as<RectangleFObject>(b)->v;
    return p.x == q.x && p.y == q.y && p.width == q.width && p.height == q.height;
}

// Compares the name as text through the UTF-8 pointer, then the numeric and flag fields.
bool settings_equal(PyObject* a, PyObject* b) {
    const VextraRkPrinterSettings &p = as<PrinterSettingsObject>(a)->rec,
                                  &q = as<PrinterSettingsObject>(b)->rec;
    return std::strcmp(p.printer_name, q.printer_name) == 0 && p.copies == q.copies &&
           p.from_page == q.from_page && p.to_page == q.to_page && p.collate == q.collate &&
           p.landscape == q.landscape;
}

// Value equality between two objects of the type; anything else is left to the other side.
template <class Obj, bool (*equal)(PyObject*, PyObject*)>
PyObject* value_richcompare(PyObject* a, PyObject* b, int op) {
    // Orderings and mixed-type comparisons return NotImplemented, so Python falls back to its
    // default (identity for ==).
    if ((op != Py_EQ && op != Py_NE) || !PyObject_TypeCheck(a, &Obj::type) ||
        !PyObject_TypeCheck(b, &Obj::type))
        Py_RETURN_NOTIMPLEMENTED;
    // For Py_NE the result is inverted: equal records give False.
    return PyBool_FromLong(equal(a, b) == (op == Py_EQ));
}

// "Name(field=value, ...)" over the fields' current Python values.
PyObject* fields_repr(PyObject* self, const char* const* fields) {
    // Reads each field through its attribute, so Color shows the a, r, g and b getters' values
    // rather than raw storage.
    PyObject* parts = PyList_New(0);
    if (!parts) return nullptr;
    for (; *fields; ++fields) {
        PyObject* value = PyObject_GetAttrString(self, *fields);
        PyObject* part = value ? PyUnicode_FromFormat("%s=%R", *fields, value) : nullptr;
        Py_XDECREF(value);
        if (!part || PyList_Append(parts, part) < 0) {
            Py_XDECREF(part);
            Py_DECREF(parts);
            return nullptr;
        }
        Py_DECREF(part);
    }
    PyObject* sep = PyUnicode_FromString(", ");
    PyObject* joined = sep ? PyUnicode_Join(sep, parts) : nullptr;
    Py_XDECREF(sep);
    Py_DECREF(parts);
    if (!joined) return nullptr;
    // Keeps the text after the last dot, for example "PrinterSettings" from
    // "vextra.rasterkit.printing.PrinterSettings", giving reprs such as PointF(x=1.0, y=2.0).
    const char* name = std::strrchr(Py_TYPE(self)->tp_name, '.') + 1;
    PyObject* text = PyUnicode_FromFormat("%s(%U)", name, joined);
    Py_DECREF(joined);
    return text;
}

// Binds a field list at compile time so the function fits the one-argument tp_repr slot.
template <const char* const* fields>
PyObject* repr_of(PyObject* self) {
    return fields_repr(self, fields);
}

// Keyword arguments set the attributes of the same name, so the constructor checks values
// exactly as assignment does.
int init_by_attributes(PyObject* self, PyObject* args, PyObject* kwargs, const char* format,
                       const char* const* fields) {
    // Six slots cover the longest field list (PrinterSettings); arguments not given leave their
    // slot null.
    PyObject* values[6] = {};
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, format, const_cast<char**>(fields),
                                     &values[0], &values[1], &values[2], &values[3], &values[4],
                                     &values[5]))
        return -1;
    // Omitted arguments are skipped, so those fields keep what tp_new set: zero, or for
    // PrinterSettings an empty name and one copy.
    for (int i = 0; fields[i]; ++i)
        if (values[i] && PyObject_SetAttrString(self, fields[i], values[i]) < 0) return -1;
    return 0;
}

// --- PointF and RectangleF: plain float fields ---

const char* const point_fields[] = {"x", "y", nullptr};
const char* const rectangle_fields[] = {"x", "y", "width", "height", nullptr};

// The members write straight into the record, so converters see every assignment.
PyMemberDef point_members[] = {
    {const_cast<char*>("x"), T_DOUBLE, offsetof(PointFObject, v.x), 0, nullptr},
    {const_cast<char*>("y"), T_DOUBLE, offsetof(PointFObject, v.y), 0, nullptr},
    {nullptr, 0, 0, 0, nullptr}};

PyMemberDef rectangle_members[] = {
    {const_cast<char*>("x"), T_DOUBLE, offsetof(RectangleFObject, v.x), 0, nullptr},
    {const_cast<char*>("y"), T_DOUBLE, offsetof(RectangleFObject, v.y), 0, nullptr},
    {const_cast<char*>("width"), T_DOUBLE, offsetof(RectangleFObject, v.width), 0, nullptr},
    {const_cast<char*>("height"), T_DOUBLE, offsetof(RectangleFObject, v.height), 0, nullptr},
    {nullptr, 0, 0, 0, nullptr}};

// Positional order is x, y, as in point_fields.
int point_init(PyObject* self, PyObject* args, PyObject* kwargs) {
    return init_by_attributes(self, args, kwargs, "|OO:PointF", point_fields);
}

int rectangle_init(PyObject* self, PyObject* args, PyObject* kwargs) {
    return init_by_attributes(self, args, kwargs, "|OOOO:RectangleF", rectangle_fields);
}

// --- Color: a, r, g, b bytes over one 0xAARRGGBB value ---

const char* const color_fields[] = {"a", "r", "g", "b", nullptr};

// Shared range check for a component or the whole argb. A null value means deletion and is
// refused. Example: r = 256 raises "r must be in the range 0 to 255"; overflow and negatives fail
// the same way.
int color_component(PyObject* value, const char* name, unsigned long max, unsigned long* out) {
    if (!value) {
        PyErr_Format(PyExc_TypeError, "can't delete attribute '%s'", name);
        return -1;
    }
    if (!PyLong_Check(value)) {
        PyErr_Format(PyExc_TypeError, "%s must be an int, not '%s'", name, Py_TYPE(value)->tp_name);
        return -1;
    }
    int overflow = 0;
    long long n = PyLong_AsLongLongAndOverflow(value, &overflow);
    if (n == -1 && PyErr_Occurred()) return -1;
    if (overflow || n < 0 || static_cast<unsigned long long>(n) > max) {
        PyErr_Format(PyExc_ValueError, "%s must be in the range 0 to %lu", name, max);
        return -1;
    }
    *out = static_cast<unsigned long>(n);
    return 0;
}

// The closure is the component's bit shift within argb.
PyObject* color_get(PyObject* self, void* closure) {
    // The shift is stored in the closure pointer itself, not behind it.
    int shift = static_cast<int>(reinterpret_cast<intptr_t>(closure));
    return PyLong_FromUnsignedLong((as<ColorObject>(self)->v.argb >> shift) & 0xFF);
}

int color_set(PyObject* self, PyObject* value, void* closure) {
    int shift = static_cast<int>(reinterpret_cast<intptr_t>(closure));
    unsigned long n;
    // Maps the shift back to its name: 24 gives index 0 ("a"), 16 "r", 8 "g", 0 "b".
    if (color_component(value, color_fields[3 - shift / 8], 0xFF, &n) < 0) return -1;
    uint32_t& argb = as<ColorObject>(self)->v.argb;
    // Clears the component's byte and inserts the new one. Example: argb 0xFF102030 with r = 0x40
    // becomes 0xFF402030.
    argb = (argb & ~(0xFFu << shift)) | (static_cast<uint32_t>(n) << shift);
    return 0;
}

PyObject* color_get_argb(PyObject* self, void*) {
    return PyLong_FromUnsignedLong(as<ColorObject>(self)->v.argb);
}

int color_set_argb(PyObject* self, PyObject* value, void*) {
    unsigned long n;
    if (color_component(value, "argb", 0xFFFFFFFFul, &n) < 0) return -1;
    as<ColorObject>(self)->v.argb = static_cast<uint32_t>(n);
    return 0;
}

// Packs the component's shift into the closure for color_get and color_set.
#define COLOR_COMPONENT(name, shift)                                                   \
    {const_cast<char*>(name), color_get, color_set, nullptr,                          \
     reinterpret_cast<void*>(static_cast<intptr_t>(shift))}
PyGetSetDef color_getset[] = {
    COLOR_COMPONENT("a", 24), COLOR_COMPONENT("r", 16), COLOR_COMPONENT("g", 8),
    COLOR_COMPONENT("b", 0),
    {const_cast<char*>("argb"), color_get_argb, color_set_argb, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};
#undef COLOR_COMPONENT

// Color(), Color(argb), Color(r, g, b) with full alpha, Color(a, r, g, b).
int color_init(PyObject* self, PyObject* args, PyObject* kwargs) {
    if (kwargs && PyDict_Size(kwargs) > 0) {
        PyErr_SetString(PyExc_TypeError, "Color() takes no keyword arguments");
        return -1;
    }
    Py_ssize_t n = PyTuple_GET_SIZE(args);
    ShlColorObject& v = as<ColorObject>(self)->v;
    // Reset first so that a repeated __init__ starts clean and Color() yields 0.
    v.argb = 0;
    if (n == 0) return 0;
    // A single argument goes through the argb setter and so is checked against 0 to 0xFFFFFFFF.
    if (n == 1) return color_set_argb(self, PyTuple_GET_ITEM(args, 0), nullptr);
    if (n != 3 && n != 4) {
        PyErr_Format(PyExc_TypeError, "Color() takes 0, 1, 3 or 4 arguments (%zd given)", n);
        return -1;
    }
    // Alpha is preset to 0xFF because the three-argument form sets only r, g and b.
    if (n == 3) v.argb = 0xFF000000u;
    // 4 - n + i picks the fields: for n = 3 indices 1 to 3 (r, g, b), for n = 4 indices 0 to 3. A
    // failing component leaves the earlier ones set.
    for (Py_ssize_t i = 0; i < n; ++i)
        if (PyObject_SetAttrString(self, color_fields[4 - n + i], PyTuple_GET_ITEM(args, i)) < 0)
            return -1;
    return 0;
}

// --- printing.PrinterSettings ---

const char* const settings_fields[] = {"printer_name", "copies", "collate", "from_page",
                                       "to_page", "landscape", nullptr};

// Every instance, including those made by settings_to_python, starts with a valid empty name and
// one copy; the rest stays zero from tp_alloc.
PyObject* settings_new(PyTypeObject* type, PyObject*, PyObject*) {
    PyObject* self = type->tp_alloc(type, 0);
    if (!self) return nullptr;
    PrinterSettingsObject* ps = as<PrinterSettingsObject>(self);
    ps->name = PyUnicode_FromString("");
    if (!ps->name) {
        Py_DECREF(self);
        return nullptr;
    }
    // The UTF-8 form is cached in the str object, so the pointer lives as long as name is held.
    ps->rec.printer_name = PyUnicode_AsUTF8(ps->name);
    ps->rec.copies = 1;
    return self;
}

// name may be null when settings_new failed after allocation.
void settings_dealloc(PyObject* self) {
    Py_XDECREF(as<PrinterSettingsObject>(self)->name);
    Py_TYPE(self)->tp_free(self);
}

PyObject* settings_get_name(PyObject* self, void*) {
    PyObject* name = as<PrinterSettingsObject>(self)->name;
    Py_INCREF(name);
    return name;
}

int settings_set_name(PyObject* self, PyObject* value, void*) {
    if (!value || !PyUnicode_Check(value)) {
        PyErr_Format(PyExc_TypeError, "printer_name must be a str, not '%s'",
                     value ? Py_TYPE(value)->tp_name : "nothing");
        return -1;
    }
    Py_ssize_t size;
    const char* utf8 = PyUnicode_AsUTF8AndSize(value, &size);
    if (!utf8) return -1;
    // The managed side reads a NUL-terminated text: an embedded NUL would cut it silently.
    if (std::strlen(utf8) != static_cast<size_t>(size)) {
        PyErr_SetString(PyExc_ValueError, "printer_name must not contain NUL characters");
        return -1;
    }
    PrinterSettingsObject* ps = as<PrinterSettingsObject>(self);
    Py_INCREF(value);
    // The new name is referenced before the old one is dropped, and the pointer is repointed right
    // after.
    Py_SETREF(ps->name, value);
    ps->rec.printer_name = utf8;
    return 0;
}

// The closure names the int32 field and its least value.
struct IntField {
    const char* name;
    size_t offset;
    int32_t minimum;
};
// copies must be at least 1; the page fields accept 0.
const IntField copies_field = {"copies", offsetof(VextraRkPrinterSettings, copies), 1};
const IntField from_page_field = {"from_page", offsetof(VextraRkPrinterSettings, from_page), 0};
const IntField to_page_field = {"to_page", offsetof(VextraRkPrinterSettings, to_page), 0};

// Locates the field by its byte offset inside rec.
int32_t* int_field(PyObject* self, void* closure) {
    char* rec = reinterpret_cast<char*>(&as<PrinterSettingsObject>(self)->rec);
    return reinterpret_cast<int32_t*>(rec + static_cast<const IntField*>(closure)->offset);
}

PyObject* settings_get_int(PyObject* self, void* closure) {
    return PyLong_FromLong(*int_field(self, closure));
}

int settings_set_int(PyObject* self, PyObject* value, void* closure) {
    const IntField* f = static_cast<const IntField*>(closure);
    if (!value || !PyLong_Check(value)) {
        PyErr_Format(PyExc_TypeError, "%s must be an int, not '%s'", f->name,
                     value ? Py_TYPE(value)->tp_name : "nothing");
        return -1;
    }
    int overflow = 0;
    long long n = PyLong_AsLongLongAndOverflow(value, &overflow);
    if (n == -1 && PyErr_Occurred()) return -1;
    // Example: copies = 0 raises "copies must be in the range 1 to 2147483647".
    if (overflow || n < f->minimum || n > INT32_MAX) {
        PyErr_Format(PyExc_ValueError, "%s must be in the range %d to %d", f->name,
                     static_cast<int>(f->minimum), static_cast<int>(INT32_MAX));
        return -1;
    }
    *int_field(self, closure) = static_cast<int32_t>(n);
    return 0;
}

// The const_cast only fits the void* closure slot; the accessors read the IntField and never write
// it.
#define SETTINGS_INT(field)                                                          \
    {const_cast<char*>(field.name), settings_get_int, settings_set_int, nullptr,    \
     const_cast<IntField*>(&field)}
PyGetSetDef settings_getset[] = {
    {const_cast<char*>("printer_name"), settings_get_name, settings_set_name, nullptr, nullptr},
    SETTINGS_INT(copies_field), SETTINGS_INT(from_page_field), SETTINGS_INT(to_page_field),
    {nullptr, nullptr, nullptr, nullptr, nullptr}};
#undef SETTINGS_INT

// The offsets add rec's place in the object to the field's place in rec.
PyMemberDef settings_members[] = {
    {const_cast<char*>("collate"), T_BOOL,
     offsetof(PrinterSettingsObject, rec) + offsetof(VextraRkPrinterSettings, collate), 0, nullptr},
    {const_cast<char*>("landscape"), T_BOOL,
     offsetof(PrinterSettingsObject, rec) + offsetof(VextraRkPrinterSettings, landscape), 0,
     nullptr},
    {nullptr, 0, 0, 0, nullptr}};

// Positional order is printer_name, copies, collate, from_page, to_page, landscape.
int settings_init(PyObject* self, PyObject* args, PyObject* kwargs) {
    return init_by_attributes(self, args, kwargs, "|OOOOOO:PrinterSettings", settings_fields);
}

// --- converters ---

bool check_converter_args(const void* record, PyObject* value, PyTypeObject* type) {
    // A null value is allowed, since the to-python direction has none; only the record pointer is
    // mandatory.
    if (!record) {
        PyErr_SetString(PyExc_SystemError, "converter given a null managed record");
        return false;
    }
    if (value && !PyObject_TypeCheck(value, type)) {
        PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'",
                     std::strrchr(type->tp_name, '.') + 1, Py_TYPE(value)->tp_name);
        return false;
    }
    return true;
}

template <class Obj>
int value_to_managed(PyObject* value, void* out) {
    // Returns 1 on success, 0 with an exception set.
    if (!check_converter_args(out, value, &Obj::type)) return 0;
    std::memcpy(out, &as<Obj>(value)->v, sizeof as<Obj>(value)->v);
    return 1;
}

template <class Obj>
PyObject* value_to_python(const void* in) {
    if (!check_converter_args(in, nullptr, &Obj::type)) return nullptr;
    // Generic allocation zero-fills and bypasses __init__, and the record is then copied in whole.
    PyObject* obj = PyType_GenericAlloc(&Obj::type, 0);
    if (obj) std::memcpy(&as<Obj>(obj)->v, in, sizeof as<Obj>(obj)->v);
    return obj;
}

// A colour read from managed memory keeps only argb: the reserved half means nothing to us.
PyObject* color_to_python(const void* in) {
    PyObject* obj = value_to_python<ColorObject>(in);
    if (obj) as<ColorObject>(obj)->v.reserved = 0;
    return obj;
}

// The handle lends the object's own record; the argument keeps the object alive for the call.
int settings_to_managed(PyObject* value, void* out) {
    // Writes a pointer to the object's record into the handle slot; nothing is copied.
    if (!check_converter_args(out, value, &PrinterSettingsObject::type)) return 0;
    *static_cast<const void**>(out) = &as<PrinterSettingsObject>(value)->rec;
    return 1;
}

// `in` points to a handle slot; a null handle is None. The result is a copy.
PyObject* settings_to_python(const void* in) {
    // Validates the slot pointer itself; the handle read from it may still be null.
    if (!check_converter_args(in, nullptr, &PrinterSettingsObject::type)) return nullptr;
    const VextraRkPrinterSettings* rec = *static_cast<const VextraRkPrinterSettings* const*>(in);
    if (!rec) Py_RETURN_NONE;
    // Built through settings_new and settings_set_name so the copy gets the same defaults and name
    // checks as one made in Python.
    PyObject* self = settings_new(&PrinterSettingsObject::type, nullptr, nullptr);
    PyObject* name = self ? PyUnicode_FromString(rec->printer_name ? rec->printer_name : "")
                          : nullptr;
    if (!name || settings_set_name(self, name, nullptr) < 0) {
        Py_XDECREF(name);
        Py_XDECREF(self);
        return nullptr;
    }
    Py_DECREF(name);
    PrinterSettingsObject* ps = as<PrinterSettingsObject>(self);
    ps->rec.copies = rec->copies;
    ps->rec.from_page = rec->from_page;
    ps->rec.to_page = rec->to_page;
    // Managed flags are normalised to 0 or 1 so attribute reads and settings_equal agree.
    ps->rec.collate = rec->collate ? 1 : 0;
    ps->rec.landscape = rec->landscape ? 1 : 0;
    return self;
}

// One to-managed and to-python pair per type; add_capsules hands them out.
const VextraRkConverters point_converters = {value_to_managed<PointFObject>,
                                             value_to_python<PointFObject>};
const VextraRkConverters color_converters = {value_to_managed<ColorObject>, color_to_python};
const VextraRkConverters rectangle_converters = {value_to_managed<RectangleFObject>,
                                                 value_to_python<RectangleFObject>};
const VextraRkConverters settings_converters = {settings_to_managed, settings_to_python};

// --- module ---

struct TypeSpec {
    PyTypeObject* type;
    const char* name;
    Py_ssize_t size;
};

int ready_type(const TypeSpec& spec) {
    PyTypeObject* t = spec.type;
    t->tp_name = spec.name;
    t->tp_basicsize = spec.size;
    t->tp_flags = Py_TPFLAGS_DEFAULT;
    // Keeps a tp_new set beforehand, which only PrinterSettings has.
    if (!t->tp_new) t->tp_new = PyType_GenericNew;
    return PyType_Ready(t);
}

int ready_types() {
    // PointF readiness stands for all four, since they are readied together and only once.
    if (PointFObject::type.tp_flags & Py_TPFLAGS_READY) return 0;
    PointFObject::type.tp_members = point_members;
    PointFObject::type.tp_init = point_init;
    PointFObject::type.tp_repr = repr_of<point_fields>;
    PointFObject::type.tp_richcompare = value_richcompare<PointFObject, point_equal>;
    PointFObject::type.tp_hash = PyObject_HashNotImplemented;

    ColorObject::type.tp_getset = color_getset;
    ColorObject::type.tp_init = color_init;
    ColorObject::type.tp_repr = repr_of<color_fields>;
    ColorObject::type.tp_richcompare = value_richcompare<ColorObject, records_equal<ColorObject>>;
    ColorObject::type.tp_hash = PyObject_HashNotImplemented;

    RectangleFObject::type.tp_members = rectangle_members;
    RectangleFObject::type.tp_init = rectangle_init;
    RectangleFObject::type.tp_repr = repr_of<rectangle_fields>;
    RectangleFObject::type.tp_richcompare = value_richcompare<RectangleFObject, rectangle_equal>;
    RectangleFObject::type.tp_hash = PyObject_HashNotImplemented;

    PrinterSettingsObject::type.tp_new = settings_new;
    PrinterSettingsObject::type.tp_dealloc = settings_dealloc;
    PrinterSettingsObject::type.tp_getset = settings_getset;
    PrinterSettingsObject::type.tp_members = settings_members;
    PrinterSettingsObject::type.tp_init = settings_init;
    PrinterSettingsObject::type.tp_repr = repr_of<settings_fields>;
    PrinterSettingsObject::type.tp_richcompare =
        value_richcompare<PrinterSettingsObject, settings_equal>;
    PrinterSettingsObject::type.tp_hash = PyObject_HashNotImplemented;

    // PrinterSettings is named inside printing, matching the submodule it is added to.
    const TypeSpec specs[] = {
        {&PointFObject::type, "vextra.rasterkit.PointF", sizeof(PointFObject)},
        {&ColorObject::type, "vextra.rasterkit.Color", sizeof(ColorObject)},
        {&RectangleFObject::type, "vextra.rasterkit.RectangleF", sizeof(RectangleFObject)},
        {&PrinterSettingsObject::type, "vextra.rasterkit.printing.PrinterSettings",
         sizeof(PrinterSettingsObject)}};
    for (const TypeSpec& spec : specs)
        if (ready_type(spec) < 0) return -1;
    return 0;
}

// Steals `value` in every case.
int add_object(PyObject* module, const char* name, PyObject* value) {
    // A null value comes from a failed constructor whose exception is already set.
    if (!value) return -1;
    // PyModule_AddObject steals only on success; dropping the reference on failure keeps the rule
    // that value is always consumed.
    if (PyModule_AddObject(module, name, value) < 0) {
        Py_DECREF(value);
        return -1;
    }
    return 0;
}

// The module's reference is extra to the static type's own, hence the INCREF.
int add_type(PyObject* module, PyTypeObject* type) {
    Py_INCREF(type);
    return add_object(module, std::strrchr(type->tp_name, '.') + 1,
                      reinterpret_cast<PyObject*>(type));
}

// One row per exported converter table.
struct CapsuleSpec {
    const char* switch_entry;  // its name in the NO_CAPSULE switch
    const char* attribute;
    const char* full_name;     // the capsule's own name, which importers check
    const VextraRkConverters* converters;
    // When set, the capsule is attached to the printing submodule instead of the module.
    bool in_printing;
};

const CapsuleSpec capsules[] = {
    {"PointF", "_C_APITV1_PointF", "vextra.rasterkit._C_APITV1_PointF", &point_converters, false},
    {"Color", "_C_APITV1_Color", "vextra.rasterkit._C_APITV1_Color", &color_converters, false},
    {"RectangleF", "_C_APITV1_RectangleF", "vextra.rasterkit._C_APITV1_RectangleF",
     &rectangle_converters, false},
    {"PrinterSettings", "_C_APIT_PrinterSettings",
     "vextra.rasterkit.printing._C_APIT_PrinterSettings", &settings_converters, true}};
// Four entries, matching the table above.
constexpr size_t capsule_count = sizeof capsules / sizeof capsules[0];

// read_list_switch marks entries of the NO_CAPSULE switch; marked capsules are not created, so
// their attribute is absent. The capsules have no destructor since the tables are static.
int add_capsules(PyObject* module, PyObject* printing) {
    const char* entries[capsule_count];
    bool withheld[capsule_count] = {};
    for (size_t i = 0; i < capsule_count; ++i) entries[i] = capsules[i].switch_entry;
    if (vextra_standin::read_list_switch(info, "NO_CAPSULE", entries, capsule_count, withheld) < 0)
        return -1;
    for (size_t i = 0; i < capsule_count; ++i) {
        if (withheld[i]) continue;
        const CapsuleSpec& c = capsules[i];
        PyObject* capsule =
            PyCapsule_New(const_cast<VextraRkConverters*>(c.converters), c.full_name, nullptr);
        if (add_object(c.in_printing ? printing : module, c.attribute, capsule) < 0) return -1;
    }
    return 0;
}

PyModuleDef rasterkit_def = {PyModuleDef_HEAD_INIT, "vextra.rasterkit",
                             "Points, colours, rectangles and printer settings of the family.",
                             -1, nullptr};

// `printing` is an attribute of the module, which is all a capsule import walks, and is also
// entered in sys.modules so that `import vextra.rasterkit.printing` works.
int add_printing(PyObject* module, PyObject** printing) {
    *printing = PyModule_New("vextra.rasterkit.printing");
    if (!*printing) return -1;
    // One reference goes to the module attribute, the other stays with the caller for add_type,
    // add_capsules and sys.modules.
    Py_INCREF(*printing);
    if (add_object(module, "printing", *printing) < 0) return -1;
    return add_type(*printing, &PrinterSettingsObject::type);
}

}  // namespace

PyMODINIT_FUNC PyInit_rasterkit(void) {
    if (ready_types() < 0) return nullptr;
    PyObject* module = vextra_standin::create_sibling_module(&rasterkit_def, info);
    if (!module) return nullptr;
    PyObject* printing = nullptr;
    // The chain stops at the first failure; printing stays null if add_printing failed before
    // creating it.
    bool ok = add_type(module, &PointFObject::type) == 0 &&
              add_type(module, &ColorObject::type) == 0 &&
              add_type(module, &RectangleFObject::type) == 0 &&
              add_printing(module, &printing) == 0 && add_capsules(module, printing) == 0 &&
              PyDict_SetItemString(PyImport_GetModuleDict(), "vextra.rasterkit.printing",
                                   printing) == 0;
    // Drops the caller's reference from add_printing; module attribute and sys.modules keep
    // theirs.
    Py_XDECREF(printing);
    if (!ok) Py_CLEAR(module);
    return module;
}
