/*
 * Process-wide trace switch kept in g_enabled, set from COREHOST_TRACE by initialize or directly
 * by enable and disable. Warning, info and verbose write to stdout only while it is on; error
 * writes to stderr every time.
 */
#include "host/trace.h"

#include <cstdarg>
#include <string>

#include "host/pal.h"

namespace trace {
namespace {
bool g_enabled = false;

void write_if_enabled(const char* format, va_list args) {
    if (g_enabled) pal::out_vprintf(format, args);
}
}  // namespace

void initialize() {
    // Once tracing is on, later calls do nothing; while it is off, each call reads the variable
    // again.
    if (g_enabled) return;
    std::string value;
    // Any value that strtol reads as positive turns tracing on: "1" and "2x" do, while "0", "-1"
    // and "yes" do not.
    if (pal::getenv("COREHOST_TRACE", value) && pal::to_int(value) > 0) {
        enable();
        info("%s", "CLR host tracing enabled");
    }
}

void enable() { g_enabled = true; }
void disable() { g_enabled = false; }
bool is_enabled() { return g_enabled; }

void error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    pal::err_vprintf(format, args);
    va_end(args);
}

#define VEXTRA_TRACE_LINE(name)            \
    void name(const char* format, ...) {   \
        va_list args;                      \
        va_start(args, format);            \
        write_if_enabled(format, args);    \
        va_end(args);                      \
    }
VEXTRA_TRACE_LINE(warning)
VEXTRA_TRACE_LINE(info)
VEXTRA_TRACE_LINE(verbose)
#undef VEXTRA_TRACE_LINE

}  // namespace trace
