// Platform layer: runtime folder names and discovery, folder scans, paths, joins, texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/exceptions.h"
#include "host/host_environment.h"
#include "host/netcore_version.h"
#include "host/pal.h"
#include "host/strkit.h"
#include "tests/cpp/host/child_process.h"

namespace fs = std::filesystem;

// Accepts only "netcore", digits, one dot and digits: leading zeros read as numbers (03.10 gives 3
// and 10), 2147483647 fits while 2147483648 is rejected, and case changes, signs, spaces and extra
// parts all fail.
TEST(NetcoreVersion, ParsesOnlyNetcoreMajorDotMinor) {
    struct Case {
        const char* name;
        bool ok;
        int major_number, minor_number;
    } cases[] = {
        {"netcore3.1", true, 3, 1},       {"netcore03.10", true, 3, 10},
        {"netcore2147483647.0", true, 2147483647, 0},
        {"netcore3", false, 0, 0},        {"netcore3.1.0", false, 0, 0},
        {"netcore.1", false, 0, 0},       {"netcore3.", false, 0, 0},
        {"netcore3.x", false, 0, 0},      {"netcore-3.1", false, 0, 0},
        {"NetCore3.1", false, 0, 0},      {"netcore+3.1", false, 0, 0},
        {"netcore 3.1", false, 0, 0},     {"netcore2147483648.0", false, 0, 0},
        {"netcore", false, 0, 0},         {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        // Seeded with -7 so a rejected name can be seen to leave the version unchanged.
        NetcoreVersion version(-7, -7);
        EXPECT_EQ(try_parse(c.name, version), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(version.major, c.major_number) << c.name;
            EXPECT_EQ(version.minor, c.minor_number) << c.name;
        } else {
            EXPECT_EQ(version.major, -7) << c.name << " must leave the version alone";
        }
    }
    // Ordering is numeric by major then minor, so 9.9 sorts below 10.0.
    EXPECT_TRUE(NetcoreVersion(9, 9) < NetcoreVersion(10, 0));
    EXPECT_TRUE(NetcoreVersion(3, 0) < NetcoreVersion(3, 1));
    EXPECT_FALSE(NetcoreVersion(3, 1) < NetcoreVersion(3, 1));
}

// Each test gets a fresh temporary root, removed afterwards, so scans see only the folders that
// test made.
class FolderScan : public ::testing::Test {
protected:
    void SetUp() override { root = make_temp_folder(); }
    void TearDown() override { fs::remove_all(root); }

    void folder(const std::string& name, bool with_library) {
        fs::create_directories(root + "/" + name);
        if (with_library) std::ofstream(root + "/" + name + "/lib.so") << "x";
    }
    // The output starts as "<untouched>" so a scan that finds no candidate can be told from one
    // that wrote a path.
    std::string pick(const std::string& given_root) {
        std::string out = "<untouched>";
        pal::get_major_netcore_path(given_root, "lib.so", out);
        return out;
    }

    std::string root;
};

TEST_F(FolderScan, PicksTheHighestVersionThatHoldsTheLibrary) {
    folder("netcore2.1", true);
    folder("netcore3.1", true);
    EXPECT_EQ(pick(root), root + "/netcore3.1");
    EXPECT_EQ(pick(root + "/"), root + "/netcore3.1") << "a trailing '/' is not doubled";

    // 10.0 beats 9.9 as a number, though "9" sorts after "1" as text.
    folder("netcore10.0", true);
    folder("netcore9.9", true);
    EXPECT_EQ(pick(root), root + "/netcore10.0");
}

// Only netcore2.1 qualifies: 3.1 lacks lib.so, netcore4.0.1 and NetCore5.0 do not parse, 6.0 is a
// plain file and 7.0 is a link, even though it leads to a folder holding the library.
TEST_F(FolderScan, PassesOverVersionsWithoutTheLibraryAndNonFolders) {
    folder("netcore2.1", true);
    folder("netcore3.1", false);
    folder("netcore4.0.1", true);
    folder("NetCore5.0", true);
    std::ofstream(root + "/netcore6.0") << "a plain file";
    fs::create_directory_symlink(root + "/netcore2.1", root + "/netcore7.0");
    EXPECT_EQ(pick(root), root + "/netcore2.1") << "a link to a folder is not a folder";
}

TEST_F(FolderScan, NoCandidateLeavesTheOutputAlone) {
    folder("netcore3.1", false);
    EXPECT_EQ(pick(root), "<untouched>");
    EXPECT_EQ(pick(root + "/missing"), "<untouched>");
}

// Only real subdirectories count, not files or links; with debug only existing debug subfolders
// are returned, and a missing root adds nothing while the vector keeps what it held.
TEST_F(FolderScan, AppFoldersAreSubdirectoriesAndWithDebugTheirDebugFolders) {
    folder("a", false);
    folder("b", false);
    fs::create_directories(root + "/b/debug");
    std::ofstream(root + "/file") << "x";
    fs::create_directory_symlink(root + "/a", root + "/link");

    std::vector<std::string> plain;
    pal::get_app_folders(root + "/", false, plain);
    // Sorted before comparing, so the check does not depend on listing order.
    std::sort(plain.begin(), plain.end());
    EXPECT_EQ(plain, (std::vector<std::string>{root + "/a", root + "/b"}));

    std::vector<std::string> debug;
    pal::get_app_folders(root, true, debug);
    EXPECT_EQ(debug, std::vector<std::string>{root + "/b/debug"});

    std::vector<std::string> none{"kept"};
    pal::get_app_folders(root + "/missing", false, none);
    EXPECT_EQ(none, std::vector<std::string>{"kept"});
}

// A name without '/' and "/x" both give an empty directory; build_path puts '/' between parts
// without merging an existing one, and an empty first part adds none.
TEST(Pal, PathsJoinsAndTexts) {
    EXPECT_EQ(pal::path_get_directory("python3"), "");
    EXPECT_EQ(pal::path_get_directory("/usr/bin/python3"), "/usr/bin");
    EXPECT_EQ(pal::path_get_directory("/x"), "");
    EXPECT_EQ(pal::build_path("", "a"), "a");
    EXPECT_EQ(pal::build_path(std::string("/r/"), "netcore3.1", std::string("lib.so")),
              "/r//netcore3.1/lib.so");
    EXPECT_TRUE(pal::path_is_relative(""));
    EXPECT_FALSE(pal::path_is_relative("/a"));

    const std::vector<std::string> items{"a", "b", "a"};
    EXPECT_EQ(pal::join({}, ':', false), "");
    EXPECT_EQ(pal::join(items, ':', false), "a:b:a");
    // join_unique drops repeats and keeps first appearances in order; join_to_full_path prefixes
    // relative entries with the base and keeps absolute ones.
    EXPECT_EQ(pal::join_unique(items, ':'), "a:b");
    EXPECT_EQ(pal::join_to_full_path("/base", {"lib", "/opt/x"}, ':'), "/base/lib:/opt/x");

    // Status codes print as lowercase hex of their 32-bit pattern, so -1 gives 0xffffffff.
    EXPECT_EQ(pal::to_error_string_with_status_code("s:", 5, "!"), "s:0x5!");
    EXPECT_EQ(pal::to_error_string_with_status_code("s:", -1, ""), "s:0xffffffff");
    EXPECT_EQ(pal::to_error_string_with_status_code("s:", 0xABC, ""), "s:0xabc");

    // Leading spaces are skipped and reading stops at the first non-digit; 4294967297 is 2^32 + 1,
    // so the expected 1 keeps only the low 32 bits.
    EXPECT_EQ(pal::to_int(" 7"), 7);
    EXPECT_EQ(pal::to_int("3xyz"), 3);
    EXPECT_EQ(pal::to_int("abc"), 0);
    EXPECT_EQ(pal::to_int("4294967297"), 1);
    // With no length, the copy stops at the embedded NUL, so "ab\0cd" gives "ab".
    EXPECT_EQ(strkit_substr(std::string("ab\0cd", 5), 0), "ab");
    EXPECT_EQ(strkit_substr("abcd", 1, 2), "bc");
    EXPECT_FALSE(strkit_isdigitstr(""));
    EXPECT_FALSE(strkit_isdigitstr("-1"));
}

// An empty value reads as unset and still clears the output string.
TEST(Pal, EnvironmentCountsAnEmptyValueAsUnset) {
    std::string value = "stale";
    setenv("VEXTRA_HOST_TEST_VAR", "", 1);
    EXPECT_FALSE(pal::getenv("VEXTRA_HOST_TEST_VAR", value));
    EXPECT_EQ(value, "");
    setenv("VEXTRA_HOST_TEST_VAR", "v", 1);
    EXPECT_TRUE(pal::getenv("VEXTRA_HOST_TEST_VAR", value));
    EXPECT_EQ(value, "v");
    unsetenv("VEXTRA_HOST_TEST_VAR");
}

// The runtime folder is appended only when no entry equals it byte for byte, so "/r/" is added
// beside "/r".
TEST(HostEnvironment, RuntimeFolderIsAddedUnlessPresentByteForByte) {
    std::vector<std::string> folders{"/a", "/r"};
    HostEnvironment::complete_app_folders(folders, "/r");
    EXPECT_EQ(folders, (std::vector<std::string>{"/a", "/r"}));
    HostEnvironment::complete_app_folders(folders, "/r/");
    EXPECT_EQ(folders, (std::vector<std::string>{"/a", "/r", "/r/"}));
}

// With the code first, what() is the message alone even for code 5; with the message first, a
// nonzero code adds ": " and the system text for that code, and an empty message leaves the system
// text alone.
TEST(Exceptions, WhatComposesMessageAndSystemText) {
    EXPECT_STREQ(BaseException(5u, "given").what(), "given");
    EXPECT_STREQ(BaseException("given").what(), "given");
    EXPECT_EQ(BaseException("given").error_code(), 0u);
    EXPECT_EQ(std::string(BaseException("msg", 2u).what()), "msg: " + pal::to_error_string(2));
    EXPECT_EQ(std::string(BaseException(std::string(), 2u).what()), pal::to_error_string(2));
    EXPECT_STREQ(BaseException("msg", 0u).what(), "msg");
    EXPECT_STREQ(BaseException(0u).what(), "");
    // Read through the base, a HostException keeps its message and code.
    const HostException host(5u, "coreclr_initialize failed - status:0x5");
    const BaseException& base = host;
    EXPECT_STREQ(base.what(), "coreclr_initialize failed - status:0x5");
    EXPECT_EQ(base.error_code(), 5u);
}

TEST(Globals, DomainNameAndNotReadyText) {
    EXPECT_STREQ(VextraDomainName, "VextraCLRHostDomain");
    EXPECT_STREQ(HostNotReady, "CLR Host is not ready");
}
