// Typed array arguments: a typed array of the same id as itself, a wrapped managed object that
// the typed class accepts, or a Python list or sized sequence whose elements managed code reads
// through the typed readers.
#include "runtime/adapters/converter_rules.h"
#include "runtime/generic/generic.h"
#include "runtime/generic/proxies.h"

using adapters::rules::convert_concrete;

namespace {
constexpr const char kRefusal[] = "can't build Array value from '%s'";
}  // namespace

int wrpPygn_conv_py_to_clr_array_CBE911FC(PyObject* o, VariantArg* out) {
    return convert_concrete<PyHost_gn_Array_CBE911FC>(o, out, &wrpPygn_tyds_ArrayWrapper_CBE911FC, kRefusal);
}
int wrpPygn_conv_py_to_clr_array_487D88D9(PyObject* o, VariantArg* out) {
    return convert_concrete<PyHost_gn_Array_487D88D9>(o, out, &wrpPygn_tyds_ArrayWrapper_487D88D9, kRefusal);
}
// The argument-only ids have no array type: only the managed side can accept a wrapped array.
int wrpPygn_conv_py_to_clr_array_1BA766B5(PyObject* o, VariantArg* out) {
    return convert_concrete<PyHost_gn_Array_1BA766B5>(o, out, nullptr, kRefusal);
}
int wrpPygn_conv_py_to_clr_array_2A1D6ECF(PyObject* o, VariantArg* out) {
    return convert_concrete<PyHost_gn_Array_2A1D6ECF>(o, out, nullptr, kRefusal);
}
int wrpPygn_conv_py_to_clr_array_242040B0(PyObject* o, VariantArg* out) {
    return convert_concrete<PyHost_gn_Array_242040B0>(o, out, nullptr, kRefusal);
}
