/*
 * Parses runtime folder names of the form netcore<major>.<minor>. try_parse checks and strips the
 * prefix, split cuts the rest at its single dot, and try_parse_int turns each part into a number.
 * The out value is written only when every step succeeds.
 */
#include "host/netcore_version.h"

#include <climits>

#include "host/strkit.h"

bool split(const std::string& text, std::string (&out)[2]) {
    const auto dot = text.find('.');
    // A second dot rejects the text, so "3.1.2" fails while "3.1" gives "3" and "1"; an empty part
    // passes here and is refused later by the digit check.
    if (dot == std::string::npos || text.find('.', dot + 1) != std::string::npos) return false;
    out[0] = strkit_substr(text, 0, dot);
    out[1] = strkit_substr(text, dot + 1);
    return true;
}

bool try_parse_int(const std::string& text, int& out) {
    if (!strkit_isdigitstr(text)) return false;
    long long value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        // Checked after every digit, so the running sum never grows far enough to overflow a long
        // long; "2147483647" fits, "2147483648" fails and leaves out untouched.
        if (value > INT_MAX) return false;
    }
    out = static_cast<int>(value);
    return true;
}

bool try_parse(const std::string& folder_name, NetcoreVersion& out) {
    static const std::string prefix = "netcore";
    if (folder_name.compare(0, prefix.size(), prefix) != 0) return false;
    std::string parts[2];
    if (!split(strkit_substr(folder_name, prefix.size()), parts)) return false;
    int major_number = 0;
    int minor_number = 0;
    if (!try_parse_int(parts[0], major_number) || !try_parse_int(parts[1], minor_number)) return false;
    out = NetcoreVersion(major_number, minor_number);
    return true;
}
