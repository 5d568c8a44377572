// The host's trace: on or off, switched on by COREHOST_TRACE. Info, verbose and warning lines
// go to stdout when on; error lines always go to stderr. Every line ends with "\r\n".
#pragma once

namespace trace {

void initialize();
void enable();
void disable();
bool is_enabled();

void error(const char* format, ...);
void warning(const char* format, ...);
void info(const char* format, ...);
void verbose(const char* format, ...);

}  // namespace trace
