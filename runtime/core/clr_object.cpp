/*
 * Provides the Python slots shared by wrappers of managed objects and structs, recognizes those
 * wrappers by their dealloc slot or by mark attributes kept in the type's own dictionary, and
 * turns managed results into wrapper instances. Every wrapper is a PyClrObject whose handle is set
 * by fn_py_clr_type_generic_new after tp_new and released in dealloc. When that creation fails,
 * the handle is released there, so a caller gives up the handle in every case. Result types are
 * resolved through the PyWrpTypesMap singleton: strong entries for exact result types, weak
 * entries for refinement, and the managed type name when the cache has no entry.
 */
#include "runtime/core/clr_object.h"

#include <memory>
#include <string>

#include "runtime/core/identifiers.h"
#include "runtime/convert/host_mark.h"
#include "runtime/convert/variant.h"
#include "runtime/core/managed_services.h"
#include "runtime/core/types_map.h"

namespace {

// The host mark promises the PyClrObject layout, so it only counts on a type that can keep that
// promise: a static type (a Python class can put the mark in its body) whose instances are at
// least a PyClrObject and have no items. The stream wrapper is larger and passes.
bool host_mark_layout_fits(PyTypeObject* type) { return fn_is_clr_record_layout(type); }

// The value stored under a mark key in the type's own dictionary, borrowed; null when absent.
// A lookup error is cleared.
PyObject* own_markattr(PyTypeObject* type, PyObject* key) {
    // Only the type's own dictionary is read, not its bases, so a subclass does not inherit a mark
    // from its parent.
    PyObject* dict = type->tp_dict;
    if (dict == nullptr || !PyDict_Check(dict)) return nullptr;
    PyObject* value = PyDict_GetItemWithError(dict, key);
    // A lookup error is treated as an absent mark, so these tests never leave an exception behind.
    if (value == nullptr && PyErr_Occurred()) PyErr_Clear();
    return value;
}

bool set_own_markattr(PyTypeObject* type, PyObject* key, PyObject* value) {
    if (type->tp_dict == nullptr) {
        PyErr_Format(PyExc_TypeError, "type '%s' is not ready", type->tp_name);
        return false;
    }
    if (PyDict_SetItem(type->tp_dict, key, value) < 0) return false;
    // Writing to tp_dict directly skips the interpreter's attribute cache, so the type is marked
    // modified or cached lookups could miss the new value.
    PyType_Modified(type);
    return true;
}

// Runs a text-form call with any pending error set aside: errors of its own are reported as
// unraisable and the entry error is restored.
template <typename Call>
PyObject* text_form(PyObject* self, void* handle, Call call) {
    PyObject *saved_type = nullptr, *saved_value = nullptr, *saved_tb = nullptr;
    const bool had_error = PyErr_Occurred() != nullptr;
    if (had_error) PyErr_Fetch(&saved_type, &saved_value, &saved_tb);

    PyObject* text = nullptr;
    PyObject* result = nullptr;
    // Success needs both a return of 1 and a text; the text then becomes the result. If the call
    // fails without raising, a default "<name object at address>" text is built instead.
    if (call(handle, &text) == 1 && text != nullptr) {
        result = text;
    } else {
        Py_XDECREF(text);
        if (!PyErr_Occurred())
            result = PyUnicode_FromFormat("<%s object at %p>", Py_TYPE(self)->tp_name, self);
    }

    // If an error was already pending on entry, any error from the call is reported as unraisable
    // so the entry error can be restored unchanged; the result may then be null.
    if (had_error) {
        if (PyErr_Occurred()) PyErr_WriteUnraisable(PyWrpIdTraceBack_FormatExceptionWarning);
        PyErr_Restore(saved_type, saved_value, saved_tb);
    }
    return result;
}

Py_hash_t hash_of(int32_t code) {
    if (PyErr_Occurred()) return -1;
    // CPython reserves -1 as the error return of a hash slot, so a managed hash of -1 becomes -2,
    // while 7 stays 7.
    return code == -1 ? -2 : static_cast<Py_hash_t>(code);
}

template <typename Equals>
PyObject* rich_compare(void* left, void* right, int op, Equals equals) {
    // Only equality is defined; returning NotImplemented lets Python try the reflected operation
    // or raise its own TypeError for ordering.
    if (op != Py_EQ && op != Py_NE) Py_RETURN_NOTIMPLEMENTED;
    // Identical pointers are equal without asking the managed side.
    bool same = left == right;
    if (!same) {
        same = equals(left, right);
        if (PyErr_Occurred()) return nullptr;
    }
    return PyBool_FromLong(op == Py_EQ ? same : !same);
}

// Releases the handle of a dying wrapper. Managed code must not see an error that is in flight
// (the wrapper may die while an exception unwinds), and a new error from the release cannot
// propagate out of a dealloc: it is reported as unraisable.
template <typename Free>
void release_handle(PyObject* self, Free free_fn) {
    auto* obj = reinterpret_cast<PyClrObject*>(self);
    void* handle = obj->handle;
    if (handle == nullptr) return;
    // The field is cleared before the release, so the wrapper never holds a handle that has
    // already been freed.
    obj->handle = nullptr;
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    free_fn(handle);
    // The wrapper itself cannot be the context object: reporting it would ask it for its text.
    if (PyErr_Occurred()) PyErr_WriteUnraisable(reinterpret_cast<PyObject*>(Py_TYPE(self)));
    PyErr_Restore(type, value, tb);
}

using U16Name = std::unique_ptr<std::u16string>;

// The name is owned by the returned pointer and freed when it goes out of scope; a null pointer
// means the managed side could not name the type.
U16Name managed_type_name(void* handle) { return U16Name(managed_get_type_name(handle)); }

bool lookup_name(void* handle, PyTypeObject*& type) {
    U16Name name = managed_type_name(handle);
    if (!name) {
        // A managed failure to name the type counts as not found.
        if (PyErr_Occurred()) PyErr_Clear();
        return false;
    }
    return PyWrpTypesMap::get_instance().find(*name, type);
}

// Optional refinement: the registered type of a result's run-time type, null when none.
PyTypeObject* refine_type(void* handle, int64_t key) {
    auto& map = PyWrpTypesMap::get_instance();
    PyTypeObject* type = nullptr;
    // A weak entry is added even when the name lookup found no type, so refinement does not turn a
    // miss into an error.
    if (map.find_weak(key, type)) return type;
    if (!lookup_name(handle, type)) type = nullptr;
    map.add_weak(key, type);
    return type;
}

PyObject* new_none() { Py_RETURN_NONE; }

// Kind 2: the managed side hands back a Python object (never a handle to wrap).
PyObject* passed_through(const PyCollectionArg* arg) {
    PyObject* obj = static_cast<PyObject*>(arg->value);
    // The caller receives a new reference of its own to the object the managed side handed back.
    Py_INCREF(obj);
    return obj;
}

// The found type when it lists the declared interface among its implicit ones, else null.
PyTypeObject* implicit_type(void* handle, int64_t key, PyTypeObject* declared) {
    PyTypeObject* found = refine_type(handle, key);
    // A refined type is used only when it declares the interface as implicit; otherwise the caller
    // falls back to the declared type.
    return found != nullptr && fn_contains_implicit_ifc_markattr(found, declared) ? found : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared slots

void wrapClrObject_tp_dealloc(PyObject* self) {
    release_handle(self, managed_free_instance);
    // The handle is read and released before tp_free, because the memory holding it is gone
    // afterwards.
    Py_TYPE(self)->tp_free(self);
}

void wrapClrStruct_tp_dealloc(PyObject* self) {
    release_handle(self, managed_free_struct);
    Py_TYPE(self)->tp_free(self);
}

Py_hash_t wrapClrObject_hash(PyObject* self) {
    return hash_of(managed_hash_of_obj(reinterpret_cast<PyClrObject*>(self)->handle));
}

Py_hash_t wrapClrStruct_hash(PyObject* self) {
    return hash_of(managed_hash_of_stc(reinterpret_cast<PyClrObject*>(self)->handle));
}

PyObject* wrapClrObject_str(PyObject* self) {
    return text_form(self, reinterpret_cast<PyClrObject*>(self)->handle, managed_to_string_of_obj);
}

PyObject* wrapClrStruct_str(PyObject* self) {
    return text_form(self, reinterpret_cast<PyClrObject*>(self)->handle, managed_to_string_of_stc);
}

// Installed as tp_init on types that expose no constructor, so calling such a type raises
// TypeError instead of building a wrapper without a handle.
int wrapClrObject_tp_init_fault(PyObject*, PyObject*, PyObject*) {
    PyErr_SetString(PyExc_TypeError, "type has no available constructor");
    return -1;
}

PyObject* wrapClrObject_tp_richcompare(void* left, void* right, int op) {
    return rich_compare(left, right, op, managed_equals_of_obj);
}

PyObject* wrapClrStruct_tp_richcompare(void* left, void* right, int op) {
    return rich_compare(left, right, op, managed_equals_of_stc);
}

// ---------------------------------------------------------------------------------------------
// Recognition tests

bool fn_is_this_module_clr_object(PyObject* obj) {
    // Recognition compares the dealloc slot, so only types that use this file's dealloc match; a
    // Python subclass has its own dealloc and does not match here.
    return Py_TYPE(obj)->tp_dealloc == wrapClrObject_tp_dealloc;
}

bool fn_is_this_module_clr_instance(PyObject* obj, int32_t* kind) {
    destructor dealloc = Py_TYPE(obj)->tp_dealloc;
    // The kinds 0 (object) and 1 (struct) match the variant codes minus one.
    if (dealloc == wrapClrObject_tp_dealloc) {
        *kind = 0;
        return true;
    }
    if (dealloc == wrapClrStruct_tp_dealloc) {
        *kind = 1;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Mark attributes

bool fn_set_obj_type_host_markattr(PyTypeObject* type) {
    // Class wrapper types are marked with None and struct wrapper types with Ellipsis;
    // fn_is_instance_has_host_markattr maps these two values back to kinds 0 and 1.
    return set_own_markattr(type, PyWrpIdMarkattr_VextraClrHost, Py_None);
}

bool fn_set_stc_type_host_markattr(PyTypeObject* type) {
    return set_own_markattr(type, PyWrpIdMarkattr_VextraClrHost, Py_Ellipsis);
}

bool fn_is_object_has_host_markattr(PyObject* obj) {
    PyTypeObject* type = Py_TYPE(obj);
    // Any value under the mark counts here, unlike the kind test below, which accepts only None or
    // Ellipsis.
    return host_mark_layout_fits(type) && own_markattr(type, PyWrpIdMarkattr_VextraClrHost) != nullptr;
}

bool fn_is_instance_has_host_markattr(PyObject* obj, int32_t* kind) {
    PyTypeObject* type = Py_TYPE(obj);
    if (!host_mark_layout_fits(type)) return false;
    PyObject* value = own_markattr(type, PyWrpIdMarkattr_VextraClrHost);
    if (value == Py_None) {
        *kind = 0;
        return true;
    }
    if (value == Py_Ellipsis) {
        *kind = 1;
        return true;
    }
    return false;
}

bool fn_set_external_ancestor_markattr(PyTypeObject* type, PyTypeObject* ancestor) {
    // The ancestor type itself is stored and later compared by identity.
    return set_own_markattr(type, PyWrpIdMarkattr_ExternalAncestor, reinterpret_cast<PyObject*>(ancestor));
}

bool fn_has_external_ancestor_markattr(PyObject* obj, PyTypeObject* ancestor) {
    // An absent mark (null) must not match a null ancestor.
    PyObject* value = own_markattr(Py_TYPE(obj), PyWrpIdMarkattr_ExternalAncestor);
    return value != nullptr && value == reinterpret_cast<PyObject*>(ancestor);
}

// Reads count PyTypeObject pointers from args into a new set; on any failure the set is freed and
// false returned, and on success the type's dictionary holds its own reference to the set.
bool fn_set_any_ifcs_markattr(PyTypeObject* type, PyObject* key, int count, va_list args) {
    PyObject* set = PySet_New(nullptr);
    if (set == nullptr) return false;
    for (int i = 0; i < count; ++i) {
        PyObject* member = reinterpret_cast<PyObject*>(va_arg(args, PyTypeObject*));
        if (PySet_Add(set, member) < 0) {
            Py_DECREF(set);
            return false;
        }
    }
    bool ok = set_own_markattr(type, key, set);
    Py_DECREF(set);
    return ok;
}

bool fn_set_additional_ifcs_markattr(PyTypeObject* type, int count, ...) {
    va_list args;
    va_start(args, count);
    bool ok = fn_set_any_ifcs_markattr(type, PyWrpIdMarkattr_AdditionalInterfaces, count, args);
    va_end(args);
    return ok;
}

bool fn_set_implicit_ifcs_markattr(PyTypeObject* type, int count, ...) {
    va_list args;
    va_start(args, count);
    bool ok = fn_set_any_ifcs_markattr(type, PyWrpIdMarkattr_ImplicitInterfaces, count, args);
    va_end(args);
    return ok;
}

bool fn_contains_any_ifc_markattr(PyTypeObject* type, PyObject* key, PyObject* member) {
    PyObject* set = own_markattr(type, key);
    // A missing mark or a value that is not a set counts as not found.
    if (set == nullptr || !PyAnySet_Check(set)) return false;
    int found = PySet_Contains(set, member);
    if (found < 0) {
        // A membership error is cleared and treated as not found.
        PyErr_Clear();
        return false;
    }
    return found == 1;
}

bool fn_contains_additional_ifc_markattr(PyObject* obj, PyTypeObject* ifc) {
    return fn_contains_any_ifc_markattr(Py_TYPE(obj), PyWrpIdMarkattr_AdditionalInterfaces,
                                        reinterpret_cast<PyObject*>(ifc));
}

bool fn_contains_implicit_ifc_markattr(PyTypeObject* type, PyTypeObject* declared) {
    return fn_contains_any_ifc_markattr(type, PyWrpIdMarkattr_ImplicitInterfaces,
                                        reinterpret_cast<PyObject*>(declared));
}

// ---------------------------------------------------------------------------------------------
// Type lookup and result conversions

PyTypeObject* get_py_type_object_by_obj(void* handle, int64_t type_key) {
    auto& map = PyWrpTypesMap::get_instance();
    PyTypeObject* type = nullptr;
    // A hit returns without any managed call.
    if (map.find(type_key, type)) return type;
    // A miss is not remembered: the type may be registered by a later import.
    if (!lookup_name(handle, type)) return nullptr;
    map.add(type_key, type);
    return type;
}

PyObject* fn_py_clr_type_generic_new(void* handle, PyTypeObject* type) {
    // tp_new is called with no arguments, so these types must build an instance without them; the
    // wrapper then owns the handle and frees it in dealloc.
    PyObject* obj = type->tp_new != nullptr ? type->tp_new(type, nullptr, nullptr) : nullptr;
    if (obj == nullptr) {
        if (!PyErr_Occurred())
            PyErr_Format(PyExc_TypeError, "cannot create '%s' instances", type->tp_name);
        // On failure the handle is released here, so the caller must not use it again.
        release_unwrapped_handle(handle);
        return nullptr;
    }
    reinterpret_cast<PyClrObject*>(obj)->handle = handle;
    return obj;
}

PyObject* fn_conv_clr_clsobj_to_py_clsobj(void* handle, PyTypeObject* declared) {
    if (handle == nullptr) return new_none();
    return fn_py_clr_type_generic_new(handle, declared);
}

PyObject* fn_conv_clr_vlarr_to_py_vlarr(const VariantArg* arg, PyTypeObject* obj_type, PyTypeObject* stc_type) {
    if (arg == nullptr || arg->value == nullptr) return new_none();
    // A nonzero code selects the struct wrapper type, zero the object wrapper type.
    return fn_py_clr_type_generic_new(arg->value, arg->code != 0 ? stc_type : obj_type);
}

PyObject* fn_conv_clr_ifcimpl_to_py_ifcimpl(const PyObjectOutArg* arg, PyTypeObject* declared) {
    if (arg->handle == nullptr) return new_none();
    PyTypeObject* found = implicit_type(arg->handle, arg->type_key, declared);
    return fn_py_clr_type_generic_new(arg->handle, found != nullptr ? found : declared);
}

PyObject* fn_conv_clr_ifcimpl_to_py_ifcimpl_wps(const PyCollectionArg* arg, PyTypeObject* declared) {
    if (arg->value == nullptr) return new_none();
    // Kind 2 carries a Python object; kind 1, below, carries a struct handle and kind 0 an object
    // handle.
    if (arg->kind == 2) return passed_through(arg);
    if (PyTypeObject* found = implicit_type(arg->value, arg->type_key, declared))
        return fn_py_clr_type_generic_new(arg->value, found);
    void* handle = arg->value;
    if (arg->kind == 1) {
        // The declared interface wraps objects: box the struct and let go of the struct handle.
        void* boxed = managed_box_stc_target(handle);
        const bool failed = PyErr_Occurred() != nullptr;
        // The struct handle is released whether or not boxing succeeded; the error is checked
        // before a null box is taken as None.
        release_unwrapped_struct(handle);
        if (failed) {
            release_unwrapped_handle(boxed);
            return nullptr;
        }
        if (boxed == nullptr) return new_none();
        handle = boxed;
    }
    return fn_py_clr_type_generic_new(handle, declared);
}

PyObject* fn_conv_clr_btpobj_to_py_btpobj(const PyCollectionArg* arg, PyTypeObject* declared) {
    if (arg->value == nullptr) return new_none();
    if (arg->kind == 2) return passed_through(arg);
    PyTypeObject* type = declared;
    // Only struct results (kind 1) are refined; object results keep the declared type.
    if (arg->kind == 1) {
        PyTypeObject* found = refine_type(arg->value, arg->type_key);
        if (found != nullptr) type = found;
    }
    return fn_py_clr_type_generic_new(arg->value, type);
}

PyObject* fn_conv_clr_absobj_to_py_absobj(const PyCollectionArg* arg, PyTypeObject* declared) {
    if (arg->value == nullptr) return new_none();
    if (arg->kind == 2) return passed_through(arg);
    // Unlike the base-type converter, every handle result here is refined, and the declared type
    // is only the fallback.
    PyTypeObject* found = refine_type(arg->value, arg->type_key);
    return fn_py_clr_type_generic_new(arg->value, found != nullptr ? found : declared);
}

PyObject* fn_take_ready_py_result(PyObject* result, const char* what) {
    // A null result without an exception would be invalid for the interpreter, so a SystemError is
    // supplied.
    if (result == nullptr && !PyErr_Occurred())
        PyErr_Format(PyExc_SystemError, "managed member returned no %s and reported no error", what);
    return result;
}

PyObject* fn_write_py_tpo(void* handle, int64_t type_key) {
    PyTypeObject* type = get_py_type_object_by_obj(handle, type_key);
    // Unlike the converters above, an unregistered result type is an error, and the handle is
    // released before reporting it.
    if (type == nullptr) {
        release_unwrapped_handle(handle);
        PyErr_SetString(PyExc_TypeError, "unknown wrapper type");
        return nullptr;
    }
    return fn_py_clr_type_generic_new(handle, type);
}

// Returns 1 with *out set, 0 when the type is not registered (no exception is raised and the
// handle is released), or -1 when the wrapper could not be created.
int32_t fn_try_write_py_tpo(void* handle, int64_t type_key, PyObject** out) {
    PyTypeObject* type = get_py_type_object_by_obj(handle, type_key);
    if (type == nullptr) {
        release_unwrapped_handle(handle);
        return 0;
    }
    *out = fn_py_clr_type_generic_new(handle, type);
    return *out != nullptr ? 1 : -1;
}

int fn_py_unknown_to_clr_unknown(PyObject* obj, void** out) {
    *out = reinterpret_cast<PyClrObject*>(obj)->handle;
    return 1;
}

// Gives the caller a new reference to None.
PyObject* fn_py_return_none() { return new_none(); }
