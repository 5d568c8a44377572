// Tracing: switched on by COREHOST_TRACE, info to stdout, errors always to stderr, "\r\n" ends.
#include <gtest/gtest.h>

#include "host/trace.h"
#include "tests/cpp/host/child_process.h"

// Tracing turns on only when COREHOST_TRACE reads as a positive number: " 7" and "3xyz" read as 7
// and 3, "4294967296" is 2^32 and comes out as 0, and "4294967297" as 1. Errors reach stderr
// whether or not tracing is on.
TEST(Trace, CorehostTraceTurnsTracingOnForPositiveValuesOnly) {
    struct Case {
        const char* value;  // null: unset
        bool on;
    } cases[] = {{nullptr, false}, {"", false},  {"0", false},   {"-1", false},
                 {"abc", false},   {"4294967296", false},        {"1", true},
                 {"2", true},      {" 7", true}, {"3xyz", true}, {"4294967297", true}};
    for (const auto& c : cases) {
        std::map<std::string, std::string> env;
        if (c.value != nullptr) env["COREHOST_TRACE"] = c.value;
        // Each value gets a child with only that environment, so every case starts from its own
        // setting.
        const ChildRun run = run_in_child(env, [] {
            trace::initialize();
            trace::info("info %d", 1);
            trace::verbose("verbose %s", "v");
            trace::warning("warning");
            trace::error("error %d", 2);
            return 0;
        });
        const std::string name = c.value ? c.value : "<unset>";
        EXPECT_EQ(run.exit_code, 0) << name;
        EXPECT_EQ(run.err, "error 2\r\n") << name;
        EXPECT_EQ(run.out, c.on ? "CLR host tracing enabled\r\ninfo 1\r\nverbose v\r\nwarning\r\n" : "")
            << name;
    }
}
