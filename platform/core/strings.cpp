/*
 * String helpers built on the header's blank rule; a list index failure becomes an
 * EStringListError.
 */
#include "platform/core/strings.h"

#include "platform/core/exceptions.h"

std::string Trim(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && IsBlankChar(s[b])) ++b;
  while (e > b && IsBlankChar(s[e - 1])) --e;
  // Empty or all-blank input leaves b at e, giving an empty string.
  return std::string(s.substr(b, e - b));
}

std::string ReplaceAll(std::string_view s, char from, char to) {
  std::string r(s);
  for (char& c : r) {
    if (c == from) c = to;
  }
  return r;
}

void RaiseListIndexError(long index) {
  throw EStringListError("List index (" + std::to_string(index) + ") out of bounds");
}
