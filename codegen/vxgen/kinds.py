"""How each value kind crosses: native types, argument storage, converters, result conversion."""


class Kind(object):
    def __init__(self, ctype, storage, conv, arg="%s", res=None, out=None, res_ctype=None):
        self.ctype = ctype          # native parameter type
        self.storage = storage      # declaration of the argument storage, %s = variable name
        self.conv = conv            # "O&" converter
        self.arg = arg              # how the storage is passed, %s = variable name
        self.res = res              # result conversion, %s = the call or the out variable
        self.out = out              # out-record declaration when the result comes through one
        self.res_ctype = res_ctype or ctype

    def ref(self, var):
        """The storage's address as a converter takes it (an array is its own address)."""
        return var if self.storage and "[" in self.storage else "&" + var


SIMPLE = {
    "int32": Kind("int", "int %s = 0;", "fn_conv_py_long_to_clr_int32", res="vx_ret_i32(%s)"),
    "int64": Kind("int64_t", "int64_t %s = 0;", "fn_conv_py_long_to_clr_int64",
                  res="vx_ret_i64(%s)"),
    "uint32": Kind("unsigned int", "unsigned int %s = 0;", "fn_conv_py_ulong_to_clr_uint32",
                   res="vx_ret_u32(%s)"),
    "uint16": Kind("unsigned short", "unsigned short %s = 0;", "fn_conv_py_ulong_to_clr_uint16",
                   res="vx_ret_u16(%s)"),
    "float64": Kind("double", "double %s = 0.0;", "fn_conv_py_float_to_clr_float<double>",
                    res="vx_ret_f64(%s)"),
    "float32": Kind("float", "float %s = 0.0f;", "fn_conv_py_float_to_clr_float<float>",
                    res="vx_ret_f64(%s)"),
    "bool": Kind("bool", "uint8_t %s = 0;", "fn_conv_py_bool_to_clr_bool", res="vx_ret_bool(%s)",
                 res_ctype="unsigned char"),
    "char": Kind("unsigned short", "unsigned short %s = 0;", "fn_conv_py_string_to_clr_char",
                 res="vx_ret_char(%s)"),
    "str": Kind("const PyStringArg*", "PyStringArg %s = {-1, 0, nullptr};",
                "fn_conv_py_string_to_clr_string", arg="&%s", res="vx_ret_obj(%s)",
                res_ctype="PyObject*"),
    "bytes": Kind("const PyBytesArg*", "PyBytesArgBuilder %s;", "fn_conv_py_bytes_to_clr_bytes",
                  arg="%s.get_info()", res="vx_ret_obj(%s)", res_ctype="PyObject*"),
    "object": Kind(None, None, None, res="vx_ret_obj(%s)", res_ctype="PyObject*"),
    "datetime": Kind("int64_t", "int64_t %s = 0;", "fn_conv_py_datetime_to_clr_datetime",
                     res="vx_ret_datetime(%s)", out="int64_t %s[2] = {0, 0};",
                     res_ctype="int64_t*"),
    "guid": Kind("const void*", "uint8_t %s[16] = {0};", "fn_conv_py_uuid_to_clr_guid",
                 res="vx_ret_guid(%s)", out="uint8_t %s[16] = {0};", res_ctype="void*"),
    "color": Kind("const ShlColorObject*", "ShlColorObject %s = {};",
                  "wrpPyl_convcaps_py_to_clr_52DA2AC5_Color", arg="&%s", res="vx_ret_color(%s)",
                  out="ShlColorObject %s = {};", res_ctype="ShlColorObject*"),
    "rectf": Kind("const ShlRectangleFObject*", "ShlRectangleFObject %s = {};",
                  "wrpPyl_convcaps_py_to_clr_9003D9E4_RectangleF", arg="&%s",
                  res="vx_ret_rectf(%s)", out="ShlRectangleFObject %s = {};",
                  res_ctype="ShlRectangleFObject*"),
    "printer_settings": Kind("void*", "void* %s = nullptr;",
                             "wrpPyl_convcaps_py_to_clr_AB15B619_PrinterSettings"),
    "stream": Kind("const VariantArg*", "VariantArg %s = {0, nullptr};",
                   "wrpPye_conv_py_to_clr_stream", arg="&%s",
                   res="vx_ret_collection(%s, &wrpPye_tyds_StreamWrapper, false)",
                   out="PyCollectionArg %s = {};", res_ctype="PyCollectionArg*"),
    "arraylist": Kind("const VariantArg*", "VariantArg %s = {0, nullptr};",
                      "wrpPye_conv_py_to_clr_arrlist", arg="&%s",
                      res="vx_ret_collection(%s, &wrpPye_tyds_ArrListWrapper, true)",
                      out="PyCollectionArg %s = {};", res_ctype="PyCollectionArg*"),
}


def kind_of(tref):
    """The Kind of a resolved TypeRef, with the names of another type's functions it uses."""
    k = tref.kind
    if k in SIMPLE:
        return SIMPLE[k]
    if k == "array":
        i = tref.array
        return Kind("const VariantArg*", "VariantArg %s = {0, nullptr};",
                    "wrpPygn_conv_py_to_clr_array_" + i, arg="&%s",
                    res="vx_ret_array(%%s, &wrpPygn_tyds_ArrayWrapper_%s)" % i,
                    res_ctype="void*")
    d = tref.decl
    if k == "class":
        return Kind("void*", "void* %s = nullptr;", "wrpPy_conv_py_to_clr_" + d.cname,
                    res="vx_ret_handle(%%s, wrpPy_conv_clr_to_py_%s)" % d.cname)
    # interface
    return Kind("const VariantArg*", "VariantArg %s = {0, nullptr};",
                "wrpPy_conv_py_to_clr_" + d.cname, arg="&%s",
                res="vx_ret_ifc(%%s, wrpPy_conv_clr_to_py_%s)" % d.cname,
                out="PyObjectOutArg %s = {};", res_ctype="PyObjectOutArg*")


def void_kind():
    return Kind(None, None, None, res="vx_ret_none()", res_ctype="void")
