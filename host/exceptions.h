// Exceptions of the host.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

class BaseException : public std::exception {
public:
    explicit BaseException(uint32_t code);
    BaseException(uint32_t code, const std::string& text);
    explicit BaseException(const std::string& text);
    BaseException(const std::string& message, uint32_t code);
    ~BaseException() override;

    // The given text, else the message followed by the system's text for a non-zero code.
    const char* what() const noexcept override;
    uint32_t error_code() const { return code; }

private:
    std::string message;
    uint32_t code;
    mutable std::string what_text;  // composed on demand
};

class HostException : public BaseException {
public:
    using BaseException::BaseException;
    ~HostException() override;
};
