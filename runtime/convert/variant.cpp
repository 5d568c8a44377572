/*
 * Classifies an Object-typed argument for the managed side by filling a VariantArg with a
 * VariantCode and either the borrowed Python object or, for wrappers, their managed handle.
 * Built-in types are tested first, then instances of the imported decimal-tuple, decimal and uuid
 * types and the datetime family, then str subclasses and bytes-like objects, and last the class
 * and struct wrappers. A failed instance test returns 0, and an object that nothing matches gets a
 * TypeError.
 */
#include "runtime/convert/variant.h"

#include "runtime/convert/datetime.h"
#include "runtime/convert/host_mark.h"
#include "runtime/convert/imported_types.h"

namespace {

int set_code(VariantArg* arg, int32_t code) {
    arg->code = code;
    return 1;
}

int raise_unknown() {
    PyErr_SetString(PyExc_TypeError, "unknown variant type");
    return 0;
}

}  // namespace

// The order of the tests decides overlapping cases (a bool is 5, a datetime 10, never 11). Exact
// str, list and tuple are taken first: no earlier test can match them.
int fn_conv_py_variant_to_clr_variant(PyObject* obj, VariantArg* arg) {
    // Stored first so that every code except 1 and 2 carries the borrowed object; only the wrapper
    // branch replaces it with a handle.
    arg->value = obj;
    if (obj == Py_None) return set_code(arg, VariantCode_None);
    if (PyBool_Check(obj)) return set_code(arg, VariantCode_Bool);
    if (PyLong_Check(obj)) return set_code(arg, VariantCode_Int);
    if (PyFloat_Check(obj)) return set_code(arg, VariantCode_Float);
    if (PyUnicode_CheckExact(obj)) return set_code(arg, VariantCode_String);
    if (PyList_CheckExact(obj)) return set_code(arg, VariantCode_List);
    if (PyTuple_CheckExact(obj)) return set_code(arg, VariantCode_Tuple);

    // Each test returns 0 for no match, a positive value for a match and a negative value for an
    // error, which ends the conversion with 0.
    int r = fn_conv_is_instance(obj, fn_conv_decimal_tuple_type);
    if (r != 0) return r < 0 ? 0 : set_code(arg, VariantCode_DecimalTuple);
    r = fn_conv_is_instance(obj, fn_conv_decimal_type);
    if (r != 0) return r < 0 ? 0 : set_code(arg, VariantCode_Decimal);
    r = fn_conv_is_instance(obj, fn_conv_uuid_type);
    if (r != 0) return r < 0 ? 0 : set_code(arg, VariantCode_Uuid);
    // A positive result here is itself the code to store, not a yes or no.
    r = fn_conv_datetime_variant_code(obj);
    if (r != 0) return r < 0 ? 0 : set_code(arg, r);
    if (PyUnicode_Check(obj)) return set_code(arg, VariantCode_String);
    if ((PyBytes_Check(obj) || PyByteArray_Check(obj) || PyMemoryView_Check(obj)) &&
        PyObject_CheckBuffer(obj))  // memoryview cannot be subclassed
        return set_code(arg, VariantCode_Bytes);

    int32_t kind = 0;
    // Kind is 0 for a class wrapper and 1 for a struct wrapper, so kind + 1 gives code 1
    // (ClrClass) or 2 (ClrStruct).
    if (fn_is_this_module_clr_instance(obj, &kind) || fn_is_instance_has_sound_host_markattr(obj, &kind)) {
        void* handle = reinterpret_cast<PyClrObject*>(obj)->handle;
        // A wrapper that holds no handle has nothing to pass and is refused like an unknown type.
        if (handle == nullptr) return raise_unknown();
        arg->value = handle;
        return set_code(arg, kind + 1);
    }
    return raise_unknown();
}
