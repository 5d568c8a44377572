/*
 * Carries an error code with texts; what() returns a text given at construction as is, else joins
 * the message and the system's text for a non-zero code once and caches the result.
 */
#include "host/exceptions.h"

#include "host/pal.h"

BaseException::BaseException(uint32_t code) : code(code) {}
BaseException::BaseException(uint32_t code, const std::string& text) : code(code), what_text(text) {}
BaseException::BaseException(const std::string& text) : code(0), what_text(text) {}
BaseException::BaseException(const std::string& message, uint32_t code)
    : message(message), code(code) {}
BaseException::~BaseException() = default;

const char* BaseException::what() const noexcept {
    if (what_text.empty()) {
        try {
            what_text = message;
            if (code != 0) {
                if (!message.empty()) what_text += ": ";
                what_text += pal::to_error_string(static_cast<int>(code));
            }
        } catch (...) {
            // what() is noexcept, so a throw while composing yields an empty text.
            return "";
        }
    }
    return what_text.c_str();
}

HostException::~HostException() = default;
