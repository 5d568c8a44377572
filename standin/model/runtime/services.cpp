#include "standin/model/runtime/services.h"

namespace standin::model {

ModuleCallbacks& module_callbacks() {
    static ModuleCallbacks callbacks;
    return callbacks;
}

const int kTableSizes[kTableCount] = {11, 13, 4, 4, 1, 11, 11, 3, 12};

std::u16string to_u16(const StringArg& arg) {
    std::u16string out;
    if (arg.length <= 0) return out;
    for (int32_t i = 0; i < arg.length; ++i) {
        uint32_t cp = arg.kind == 1   ? static_cast<const uint8_t*>(arg.data)[i]
                      : arg.kind == 2 ? static_cast<const uint16_t*>(arg.data)[i]
                                      : static_cast<const uint32_t*>(arg.data)[i];
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::u16string to_u16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string to_utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

PyObject* new_py_str(const std::u16string& text) {
    auto fn = reinterpret_cast<PyObject* (*)(const char16_t*, int32_t)>(module_callbacks().py_str_builder);
    return fn != nullptr ? fn(text.data(), static_cast<int32_t>(text.size())) : nullptr;
}

PyObject* new_py_none() { return entry<PyObject* (*)()>(kObjectTable, 2)(); }
void py_incref(PyObject* obj) { entry<void (*)(PyObject*)>(kObjectTable, 0)(obj); }
void py_decref(PyObject* obj) { entry<void (*)(PyObject*)>(kObjectTable, 1)(obj); }

}  // namespace standin::model
