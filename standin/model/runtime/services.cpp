/*
 * Keeps the module's callback record alive for the whole process and converts text between the
 * module's string views, UTF-8 and UTF-16. The Python helpers call through that record. new_py_str
 * uses its string builder and answers null while the builder is unset. The none and
 * reference-count helpers use entries 2, 0 and 1 of the object table, so the tables must be filled
 * before those helpers are called.
 */
#include "standin/model/runtime/services.h"

namespace standin::model {

ModuleCallbacks& module_callbacks() {
    // Never destroyed: the host may still call in from its own destructor at process exit.
    static auto* callbacks = new ModuleCallbacks();
    return *callbacks;
}

// Indexed by Table, so the values follow that enum's order.
const int kTableSizes[kTableCount] = {11, 13, 4, 4, 1, 11, 11, 3, 12};

std::u16string to_u16(const StringArg& arg) {
    std::u16string out;
    // A null string (length -1) and an empty one both give an empty result.
    if (arg.length <= 0) return out;
    for (int32_t i = 0; i < arg.length; ++i) {
        uint32_t cp = arg.kind == 1   ? static_cast<const uint8_t*>(arg.data)[i]
                      : arg.kind == 2 ? static_cast<const uint16_t*>(arg.data)[i]
                                      : static_cast<const uint32_t*>(arg.data)[i];
        // A code point above U+FFFF becomes a surrogate pair. For example, 0x1F600 minus 0x10000
        // is 0xF600, which gives 0xD800+0x3D = 0xD83D and then 0xDC00+0x200 = 0xDE00.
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

std::u16string to_u16(const std::string& utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        // This is the count of continuation bytes that the lead byte announces; a stray
        // continuation byte (0x80 to 0xBF) gives -1.
        int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        // A stray byte, or a lead byte whose sequence would run past the end, becomes U+FFFD and
        // consumes only that one byte.
        if (extra < 0 || i + extra >= utf8.size() + (extra ? 0 : 1)) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For example, "é" is C3 A9: 0xC3 & 0x1F is
        // 3, and (3 << 6) | 0x29 is 0xE9.
        uint32_t c = extra ? b & (0x3F >> extra) : b;
        for (int k = 1; k <= extra; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += extra + 1;
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string to_utf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        // Only a high surrogate directly followed by a low one is combined; a lone surrogate is
        // written as three bytes of its own.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | c >> 6));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | c >> 12));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | c >> 18));
            out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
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
