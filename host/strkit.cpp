/*
 * String helpers for folder-name parsing: a substring copy that stops at an embedded NUL, and a
 * strict ASCII digit check.
 */
#include "host/strkit.h"

std::string strkit_substr(const std::string& text, std::string::size_type pos,
                          std::string::size_type count) {
    std::string out;
    const std::string::size_type end =
        count == std::string::npos || count > text.size() - pos ? text.size() : pos + count;
    // A NUL inside the range ends the copy early, so copying all of "ab\0cd" gives "ab".
    for (std::string::size_type i = pos; i < end && text[i] != '\0'; ++i) out.push_back(text[i]);
    return out;
}

bool strkit_isdigitstr(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}
