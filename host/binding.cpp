/*
 * Turns a failed member binding into readable text: bind_method_ptr asks the host for a delegate
 * and, on any non-zero status, fills the caller's string with the text built here.
 */
#include "host/binding.h"

#include "host/host_environment.h"

std::string missing_method_error_message(const char* assembly, const char* type,
                                         const char* member, int code) {
    std::string text = "While initializing the host for the '";
    if (type == nullptr) return text;
    text += type;
    text += " (Assembly=";
    if (assembly == nullptr) return text;
    text += assembly;
    text += ")' type, an error occurred - Method '";
    if (member == nullptr) return text;
    text += member;
    text += "' not found (error=";
    text += std::to_string(code);
    text += ")";
    return text;
}

bool bind_method_ptr(const HostEnvironment* host, const char* assembly, const char* type,
                     const char* member, void** slot, std::string& error_msg) {
    const int status = host->try_create_delegate(assembly, type, member, slot);
    // On success error_msg is left untouched; a host that never started fails here with its
    // not-started status.
    if (status == 0) return true;
    error_msg = missing_method_error_message(assembly, type, member, status);
    return false;
}
