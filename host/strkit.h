// Small string utilities of the host.
#pragma once

#include <string>

// At most `count` characters from `pos` (npos: to the end); the copy stops at the first NUL.
std::string strkit_substr(const std::string& text, std::string::size_type pos,
                          std::string::size_type count = std::string::npos);

// True when the text is not empty and holds only the ASCII digits 0 to 9.
bool strkit_isdigitstr(const std::string& text);
