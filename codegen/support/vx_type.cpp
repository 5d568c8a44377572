#include "vx_type.h"
#include <cstring>
#include <new>

PyHostState vx_host_state(const VxHostProxyBase& own, const vx_report* deps, int n) {
    PyHostState s;
    if (own.is_not_valid()) {
        s.failed = true;
        s.message = own.error_msg();
        return s;
    }
    for (int i = 0; i < n; ++i)
        if (deps[i](s.message)) {
            s.failed = s.dependency_failed = true;
            break;
        }
    return s;
}

bool vx_gate(const PyHostState& (*state)()) {
    try {
        const PyHostState& s = state();
        if (!s.failed)
            return false;
        raise_host_state_error(s);
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    }
    return true;
}

namespace {

// The usability report of a value's type, asked by the conversions; a report that runs out of
// memory while computing the state is MemoryError.
bool vx_report_refuses(vx_report report) {
    try {
        std::string message;
        if (!report(message))
            return false;
        PyErr_SetString(PyExc_TypeError, message.c_str());
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    }
    return true;
}

}  // namespace

bool vx_report_state(const PyHostState& s, std::string& message) {
    return report_host_state(s, message);
}

PyObject* vx_new(PyTypeObject* type) {
    PyObject* o = PyType_GenericNew(type, nullptr, nullptr);
    if (o)
        VX_H(o) = nullptr;
    return o;
}

PyTypeObject vx_type_base(const char* tp_name) {
    PyTypeObject t;
    std::memset(&t, 0, sizeof t);
    t.ob_base.ob_base.ob_refcnt = 1;
    t.tp_name = tp_name;
    t.tp_basicsize = sizeof(PyClrObject);
    t.tp_flags = Py_TPFLAGS_DEFAULT;
    t.tp_dealloc = wrapClrObject_tp_dealloc;
    t.tp_repr = wrapClrObject_str;
    t.tp_hash = wrapClrObject_hash;
    t.tp_alloc = PyType_GenericAlloc;
    t.tp_init = wrapClrObject_tp_init_fault;
    return t;
}

// Only these errors mean "the arguments do not fit this form"; anything else (MemoryError,
// KeyboardInterrupt, a failed lazy import) is a real failure and ends the group at once.
PyObject* vx_nofit(PyObject** nofit) {
    if (!nofit)
        return nullptr;
    if (!PyErr_ExceptionMatches(PyExc_TypeError) && !PyErr_ExceptionMatches(PyExc_OverflowError) &&
        !PyErr_ExceptionMatches(PyExc_ValueError) && !PyErr_ExceptionMatches(PyExc_BufferError))
        return nullptr;
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    // Only str() of the value is kept: a plain message needs no exception object.
    if (!value || !PyUnicode_CheckExact(value))
        PyErr_NormalizeException(&type, &value, &tb);
    Py_XDECREF(type);
    Py_XDECREF(tb);
    if (!value) {
        Py_INCREF(Py_None);
        value = Py_None;
    }
    *nofit = value;
    return nullptr;
}

char vx_skipped_mark, vx_retry_mark;

namespace {

// No form fitted: TypeError whose one argument lists each form's message, in try order.
PyObject* vx_group_failed(PyObject** kept, int n) {
    PyObject* list = PyList_New(n);
    for (int i = 0; i < n; ++i) {
        if (list) {
            PyObject* s = PyObject_Str(kept[i]);
            if (!s) {
                Py_CLEAR(list);
            } else {
                PyList_SET_ITEM(list, i, s);
            }
        }
        Py_DECREF(kept[i]);
    }
    if (!list)
        return nullptr;
    PyErr_SetObject(PyExc_TypeError, list);
    Py_DECREF(list);
    return nullptr;
}

// The first form that fits runs and its outcome is the group's; the misfits kept so far go.
void vx_release_kept(PyObject** kept, int n) {
    for (int j = 0; j < n; ++j)
        if (kept[j] != vx_skipped)
            Py_DECREF(kept[j]);
}

// The generator refuses larger groups; this only guards the array.
constexpr int kMaxForms = 32;

template <typename Try>
PyObject* vx_run_group(int n, Try try_form) {
    if (n > kMaxForms) {
        PyErr_Format(PyExc_SystemError, "overload group of %d forms", n);
        return nullptr;
    }
    PyObject* kept[kMaxForms];
    for (int i = 0; i < n; ++i) {
        kept[i] = nullptr;
        PyObject* r = try_form(i, &kept[i]);
        if (!kept[i]) {
            vx_release_kept(kept, i);
            return r;
        }
    }
    // The forms passed over by their count run their parser now, for its message.
    for (int i = 0; i < n; ++i) {
        if (kept[i] != vx_skipped)
            continue;
        kept[i] = vx_retry;
        try_form(i, &kept[i]);
        if (kept[i] == vx_retry) {   // not a misfit after all: that error is the outcome
            kept[i] = vx_skipped;
            vx_release_kept(kept, n);
            return nullptr;
        }
    }
    return vx_group_failed(kept, n);
}

}  // namespace

// The group's bookkeeping, once the first form did not fit; it receives that form's misfit (a
// retry runs the form itself).
static __attribute__((noinline)) PyObject* vx_group_rest(const vx_form* forms, int n, PyObject* self, VX_METHOD_PARAMS,
                                                         PyObject* first) {
    return vx_run_group(n, [&](int i, PyObject** nofit) {
        if (i == 0 && first) {
            *nofit = first;
            first = nullptr;
            return static_cast<PyObject*>(nullptr);
        }
        return forms[i](self, VX_FORWARD, nofit);
    });
}

// Most calls fit the first form: it is tried before the group's bookkeeping.
PyObject* vx_group(const vx_form* forms, int n, PyObject* self, VX_METHOD_PARAMS) {
    PyObject* first = nullptr;
    PyObject* r = forms[0](self, VX_FORWARD, &first);
    return first ? vx_group_rest(forms, n, self, VX_FORWARD, first) : r;
}

PyObject* vx_init_group(const vx_init_form* forms, int n, PyObject* self, PyObject* args, PyObject* kw) {
    return vx_run_group(n, [&](int i, PyObject** nofit) { return forms[i](self, args, kw, nofit); });
}

int vx_init_result(PyObject* outcome) {
    if (!outcome)
        return -1;
    Py_DECREF(outcome);
    return 0;
}

// The old handle is replaced only once the new object was made, so a second __init__ that
// fails leaves the object as it was.
PyObject* vx_ctor_done(PyObject* self, void* handle) {
    if (PyErr_Occurred()) {
        if (handle)
            vx_free_handle(handle);
        return nullptr;
    }
    void* old = VX_H(self);
    VX_H(self) = handle;
    if (old)
        vx_free_handle(old);
    Py_RETURN_NONE;
}

int vx_refuse_delete() {
    PyErr_SetString(PyExc_AttributeError, "can't delete attribute");
    return -1;
}

int vx_conv_class(PyObject* value, void** out, PyTypeObject* type, const char* name,
                  vx_report report, bool (*assignable)(void*)) {
    if (value == Py_None) {
        *out = nullptr;
        return 1;
    }
    if (PyObject_TypeCheck(value, type)) {
        *out = VX_H(value);
        return 1;
    }
    // The handle of a marked object is read only where its layout is a wrapper record.
    if (fn_is_clr_record_layout(Py_TYPE(value)) && fn_is_object_has_host_markattr(value)) {
        if (vx_report_refuses(report))
            return 0;
        if (assignable(VX_H(value))) {
            *out = VX_H(value);
            return 1;
        }
        if (PyErr_Occurred())   // the check itself failed: its managed error is the outcome
            return 0;
    }
    PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'", name, Py_TYPE(value)->tp_name);
    return 0;
}

int vx_conv_interface(PyObject* value, VariantArg* out, PyTypeObject* type, const char* name,
                      vx_report report, bool (*assignable)(const VariantArg*)) {
    if (value == Py_None) {
        out->code = 0;
        out->value = nullptr;
        return 1;
    }
    if (Py_TYPE(value) == type) {
        out->code = 0;
        out->value = VX_H(value);
        return 1;
    }
    int32_t code = 0;
    if (fn_is_this_module_clr_instance(value, &code) &&
        fn_contains_additional_ifc_markattr(value, type)) {
        out->code = code;
        out->value = VX_H(value);
        return 1;
    }
    code = 0;
    if (fn_is_instance_has_sound_host_markattr(value, &code)) {
        out->code = code;
        out->value = VX_H(value);
        if (vx_report_refuses(report))
            return 0;
        if (assignable(out))
            return 1;
        if (PyErr_Occurred())
            return 0;
    }
    PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'", name, Py_TYPE(value)->tp_name);
    return 0;
}

// The C type decides: a Python-level __class__ must never make another object's memory pass for
// a handle.
PyObject* vx_richcompare(PyObject* self, PyObject* other, int op, PyTypeObject* type) {
    if (!PyObject_TypeCheck(other, type))
        Py_RETURN_NOTIMPLEMENTED;
    return wrapClrObject_tp_richcompare(VX_H(self), VX_H(other), op);
}

bool vx_index_ok(Py_ssize_t index) {
    if (index < INT32_MIN || index > INT32_MAX) {
        PyErr_SetString(PyExc_IndexError, "list index out of range");
        return false;
    }
    return true;
}

bool vx_item_status(int status, void* written) {
    if (status != 0 && written)
        vx_free_handle(written);
    return vx_item_status(status);
}

bool vx_item_status(int status) {
    if (status == 0)
        return true;
    if (status == 2)
        PyErr_SetString(PyExc_IndexError, "list index out of range");
    else if (!PyErr_Occurred())
        PyErr_Format(PyExc_SystemError, "indexer failed with status %d and no error set", status);
    return false;
}

int vx_install_static_fields(PyTypeObject* type, PyGetSetDef* const* rows, int n) {
    for (int i = 0; i < n; ++i) {
        PyObject* d = PyShDescr_NewStaticField(type, rows[i]);
        if (!d || PyDict_SetItemString(type->tp_dict, rows[i]->name, d) < 0) {
            PyShlErr_TypeInitializationInternalError(-1020, type->tp_name, rows[i]->name);
            Py_XDECREF(d);
            return -1;
        }
        Py_DECREF(d);
    }
    return 0;
}

// Stream and array-list results: kind 2 is a Python object, kinds 0 and 1 handles.
PyObject* vx_ret_collection(const PyCollectionArg& out, PyTypeObject* type, bool base_type) {
    if (PyErr_Occurred()) {
        // a Python object (kind 2) is only borrowed; a handle is the receiver's
        if (out.kind != 2 && out.value)
            vx_free_handle(out.value);
        return nullptr;
    }
    return base_type ? fn_conv_clr_btpobj_to_py_btpobj(&out, type)
                     : fn_conv_clr_absobj_to_py_absobj(&out, type);
}
