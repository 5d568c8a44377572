#include "sibling_module.h"

#include <structmember.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vextra_standin {
namespace {

// Laid out like the family's version objects: other modules read the four numbers right after
// the object header without a type check.
struct VersionObject {
    PyObject_HEAD
    int32_t major;
    int32_t minor;
    int32_t patch;
    int32_t sub;
    // Owned string built once in new_version and released in version_dealloc; it is null only on
    // the failure path inside new_version.
    PyObject* view;
};

// Py_XDECREF rather than Py_DECREF because new_version disposes of an object whose view failed to
// build, so view can be null here.
void version_dealloc(PyObject* self) {
    Py_XDECREF(reinterpret_cast<VersionObject*>(self)->view);
    Py_TYPE(self)->tp_free(self);
}

// Hands back the cached text with a new reference rather than formatting again.
PyObject* version_str(PyObject* self) {
    PyObject* view = reinterpret_cast<VersionObject*>(self)->view;
    Py_INCREF(view);
    return view;
}

PyObject* version_repr(PyObject* self) {
    return PyUnicode_FromFormat("<%s: %U>", Py_TYPE(self)->tp_name,
                                reinterpret_cast<VersionObject*>(self)->view);
}

// Every entry is READONLY, so Python code can read but never rebind the numbers or the view; the
// all-null entry ends the table.
PyMemberDef version_members[] = {
    {const_cast<char*>("major"), T_INT, offsetof(VersionObject, major), READONLY, nullptr},
    {const_cast<char*>("minor"), T_INT, offsetof(VersionObject, minor), READONLY, nullptr},
    {const_cast<char*>("patch"), T_INT, offsetof(VersionObject, patch), READONLY, nullptr},
    {const_cast<char*>("sub"), T_INT, offsetof(VersionObject, sub), READONLY, nullptr},
    {const_cast<char*>("view"), T_OBJECT, offsetof(VersionObject, view), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr}};

// Each extension links its own copy of this file, so each module gets its own type object;
// only its name is set per module. No creation slot: Python code cannot make one.
PyTypeObject version_type = {PyVarObject_HEAD_INIT(nullptr, 0)};
// Static storage so that tp_name, which points into this string, stays valid for as long as the
// type exists.
std::string version_type_name;

int ready_version_type(const char* module_name) {
    // Readying happens once per type object, so a later call with another module name keeps the
    // first name.
    if (version_type.tp_flags & Py_TPFLAGS_READY) return 0;
    version_type_name = std::string(module_name) + "._ModuleVersionType";
    version_type.tp_name = version_type_name.c_str();
    version_type.tp_basicsize = sizeof(VersionObject);
    version_type.tp_flags = Py_TPFLAGS_DEFAULT;
    version_type.tp_dealloc = version_dealloc;
    version_type.tp_repr = version_repr;
    version_type.tp_str = version_str;
    version_type.tp_members = version_members;
    return PyType_Ready(&version_type);
}

PyObject* new_version(const int32_t v[4]) {
    VersionObject* obj = PyObject_New(VersionObject, &version_type);
    if (!obj) return nullptr;
    obj->major = v[0];
    obj->minor = v[1];
    obj->patch = v[2];
    obj->sub = v[3];
    // Assigned right after allocation, so the Py_DECREF below runs version_dealloc with view
    // either valid or null, never uninitialised.
    obj->view = PyUnicode_FromFormat("%d.%d.%d.%d", v[0], v[1], v[2], v[3]);
    if (!obj->view) {
        Py_DECREF(obj);
        return nullptr;
    }
    return reinterpret_cast<PyObject*>(obj);
}

std::string switch_name(const SiblingInfo& info, const char* name) {
    // With word W and name VERSION this gives VEXTRA_STANDIN_W_VERSION.
    return std::string("VEXTRA_STANDIN_") + info.word + "_" + name;
}

// Unset and empty both mean "not switched".
const char* switch_value(const SiblingInfo& info, const char* name) {
    const char* value = std::getenv(switch_name(info, name).c_str());
    return value && *value ? value : nullptr;
}

// "major.minor.patch.sub", each a signed 32-bit decimal.
bool parse_version(const char* text, int32_t out[4]) {
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        // strtoll sets errno only on error, so it is cleared first to tell a real ERANGE apart
        // from a stale value.
        errno = 0;
        long long n = std::strtoll(p, &end, 10);
        if (end == p || errno || n < INT32_MIN || n > INT32_MAX) return false;
        out[i] = static_cast<int32_t>(n);
        if (i < 3 && *end != '.') return false;
        p = end + (i < 3 ? 1 : 0);
    }
    return *p == '\0';
}

int read_version_switch(const SiblingInfo& info, const char* name, int32_t out[4]) {
    const char* text = switch_value(info, name);
    // An unset or empty switch keeps the defaults. A bad one can leave `out` partly overwritten,
    // but the -1 stops its use.
    if (text && !parse_version(text, out)) {
        PyErr_Format(PyExc_ImportError,
                     "%s: %s='%s' is not a version of four integers major.minor.patch.sub",
                     info.module_name, switch_name(info, name).c_str(), text);
        return -1;
    }
    return 0;
}

// The two attributes are added in turn. If the second fails, the first is already on the module,
// and the caller then discards the whole module.
int add_versions(PyObject* module, const SiblingInfo& info) {
    static const char* const attrs[] = {"VERSION", "_BACKWARD_COMPATIBILITY_THRESHOLD"};
    int32_t values[2][4];
    // Works on copies so that the caller's SiblingInfo is never changed by a switch.
    std::memcpy(values[0], info.version, sizeof values[0]);
    std::memcpy(values[1], info.threshold, sizeof values[1]);
    bool omitted[2] = {false, false};
    if (read_version_switch(info, "VERSION", values[0]) < 0 ||
        read_version_switch(info, "THRESHOLD", values[1]) < 0 ||
        read_list_switch(info, "NO_ATTR", attrs, 2, omitted) < 0 ||
        ready_version_type(info.module_name) < 0)
        return -1;
    for (int i = 0; i < 2; ++i) {
        if (omitted[i]) continue;
        PyObject* v = new_version(values[i]);
        // PyModule_AddObject takes the reference only on success, so on failure v is still owned
        // here; Py_XDECREF also covers a null v.
        if (!v || PyModule_AddObject(module, attrs[i], v) < 0) {
            Py_XDECREF(v);
            return -1;
        }
    }
    return 0;
}

}  // namespace

// Trace for "VERSION": there is no comma, the entry is "VERSION", and chosen[0] is set. start then
// becomes 8, past the size of 7, and the loop ends. A trailing comma yields an empty entry, which
// is refused. Duplicate entries just set the same flag again.
int read_list_switch(const SiblingInfo& info, const char* name, const char* const* allowed,
                     size_t count, bool* chosen) {
    const char* text = switch_value(info, name);
    // Unset or empty leaves `chosen` untouched and succeeds.
    if (!text) return 0;
    std::string list(text);
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        std::string entry = list.substr(start, comma - start);
        size_t i = 0;
        while (i < count && entry != allowed[i]) ++i;
        if (i == count) {
            PyErr_Format(PyExc_ImportError, "%s: %s names '%s', which is not one of its entries",
                         info.module_name, switch_name(info, name).c_str(), entry.c_str());
            return -1;
        }
        chosen[i] = true;
        start = comma + 1;
    }
    return 0;
}

PyObject* create_sibling_module(PyModuleDef* def, const SiblingInfo& info) {
    // Any non-empty value other than "0" refuses the import; "0" or unset imports normally.
    const char* refuse = switch_value(info, "IMPORT_FAIL");
    if (refuse && std::strcmp(refuse, "0") != 0) {
        PyErr_Format(PyExc_ImportError, "%s refuses to import (%s=%s)", info.module_name,
                     switch_name(info, "IMPORT_FAIL").c_str(), refuse);
        return nullptr;
    }
    PyObject* module = PyModule_Create(def);
    // On failure the half-built module is dropped and null is returned with the error from
    // add_versions still pending.
    if (module && add_versions(module, info) < 0) Py_CLEAR(module);
    return module;
}

}  // namespace vextra_standin
