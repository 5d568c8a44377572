// Object-typed (variant) arguments: a code telling the managed side what the value is.
#pragma once
#include <Python.h>
#include <cstdint>

enum VariantCode : int32_t {
    VariantCode_None = 0,
    VariantCode_ClrClass = 1,
    VariantCode_ClrStruct = 2,
    VariantCode_String = 3,
    VariantCode_Bytes = 4,
    VariantCode_Bool = 5,
    VariantCode_Int = 6,
    VariantCode_Float = 7,
    VariantCode_Decimal = 8,
    VariantCode_DecimalTuple = 9,
    VariantCode_DateTime = 10,
    VariantCode_Date = 11,
    VariantCode_Time = 12,
    VariantCode_TimeDelta = 13,
    VariantCode_Uuid = 14,
    VariantCode_List = 15,
    VariantCode_Tuple = 16,
};

struct VariantArg {
    int32_t code;  // a VariantCode here; an InterfaceArgKind when an interface converter made it
    void* value;   // the managed handle (codes 1 and 2) or the borrowed Python object
};

int fn_conv_py_variant_to_clr_variant(PyObject* obj, VariantArg* arg);
