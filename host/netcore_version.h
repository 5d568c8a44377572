// Runtime folder names: "netcore<major>.<minor>".
#pragma once

#include <cstdint>
#include <string>

struct NetcoreVersion {
    int32_t major;
    int32_t minor;

    // Leaves the numbers unset: only a successful parse writes them.
    NetcoreVersion() {}
    NetcoreVersion(int32_t major_number, int32_t minor_number)
        : major(major_number), minor(minor_number) {}

    bool operator<(const NetcoreVersion& other) const {
        return major != other.major ? major < other.major : minor < other.minor;
    }
};

// A candidate runtime folder; folders are ordered by their version alone.
template <typename String>
struct NetcoreFolder {
    NetcoreVersion version;
    String name;

    bool operator<(const NetcoreFolder& other) const { return version < other.version; }
};

// True when the text holds exactly one '.', with the parts before and after it in `out`.
bool split(const std::string& text, std::string (&out)[2]);

// True when the text is ASCII digits only and its value fits a signed 32-bit integer.
bool try_parse_int(const std::string& text, int& out);

// True when the folder name is "netcore", major, '.', minor; writes both numbers.
bool try_parse(const std::string& folder_name, NetcoreVersion& out);
