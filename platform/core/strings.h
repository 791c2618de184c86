// Small string helpers with the platform's rules (blanks are all characters of code 32 or less).
#pragma once

#include <string>
#include <string_view>

inline bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= 32; }

// Removes leading and trailing characters of code 32 or less.
std::string Trim(std::string_view s);

// Replaces every occurrence of `from` by `to`.
std::string ReplaceAll(std::string_view s, char from, char to);
