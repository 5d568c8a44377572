// The binding protocol: managed static members bound once, by name, to native pointers.
#pragma once

#include <string>

class HostEnvironment;

// "While initializing the host for the '<type> (Assembly=<assembly>)' type, an error occurred -
// Method '<member>' not found (error=<code>)"; a null name ends the text before its own piece.
std::string missing_method_error_message(const char* assembly, const char* type,
                                         const char* member, int code);

// Binds one member into `slot`. On a non-zero status the slot stays as it was, `error_msg`
// gets the binding text and the result is false.
bool bind_method_ptr(const HostEnvironment* host, const char* assembly, const char* type,
                     const char* member, void** slot, std::string& error_msg);

// The untyped view of a typed entry-point field, for binding into it.
template <typename Fn>
void** method_slot(Fn& field) {
    return reinterpret_cast<void**>(&field);
}
