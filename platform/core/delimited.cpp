/*
 * Splits a line into fields by the header's rules, and writes a field so that splitting gives it
 * back unchanged. The overload with `keep` does all the splitting. The other two pass no limit
 * (SIZE_MAX), and the vector-returning one goes through the one that reuses the caller's list.
 */
#include "platform/core/delimited.h"

#include <cstdint>

#include "platform/core/strings.h"

size_t SplitDelimited(std::string_view s, char delimiter, char quote,
                      std::vector<std::string>& fields, size_t keep) {
  fields.clear();
  size_t count = 0;
  // Fields past `keep` are only counted.
  auto add = [&](std::string_view text) {
    // The count grows for every field, kept or not, so the result is the whole line's count.
    if (count++ < keep) fields.emplace_back(text);
  };
  const size_t n = s.size();
  size_t i = 0;
  bool first = true;
  while (i < n && IsBlankChar(s[i])) ++i;
  while (i < n) {
    // A delimiter met here right after a skipped one makes the plain-field branch stop at once and
    // add an empty field, so "a,,b" gives a, empty, b.
    if (!first && s[i] == delimiter) ++i;  // the one separator after a field
    while (i < n && IsBlankChar(s[i])) ++i;
    if (i < n) {
      if (s[i] == quote) {
        const bool kept = count < keep;
        std::string field;
        size_t j = i + 1;
        while (j < n) {
          const size_t next = s.find(quote, j);
          const size_t end = next == std::string_view::npos ? n : next;
          if (kept) field.append(s.substr(j, end - j));
          j = end;
          if (j == n) break;
          // For "x""y" in quotes the scan appends x, then one quote for the doubled pair, then y
          // up to the closing quote, giving x"y.
          if (j + 1 < n && s[j + 1] == quote) {  // a doubled quote stands for one
            if (kept) field += quote;
            j += 2;
            continue;
          }
          break;
        }
        if (kept) fields.push_back(std::move(field));
        ++count;
        i = j < n ? j + 1 : n;  // past the closing quote, if there is one
      } else {
        size_t j = i;
        while (j < n && !IsBlankChar(s[j]) && s[j] != delimiter) ++j;
        add(s.substr(i, j - i));
        i = j;
      }
    } else if (!first) {
      // Reached when only blanks follow a skipped separator, as in "a, ", which gives a and an
      // empty field.
      add({});  // a separator at the end of the line
    }
    while (i < n && IsBlankChar(s[i])) ++i;
    first = false;
  }
  return count;
}

void SplitDelimited(std::string_view s, char delimiter, char quote,
                    std::vector<std::string>& fields) {
  SplitDelimited(s, delimiter, quote, fields, SIZE_MAX);
}

std::vector<std::string> SplitDelimited(std::string_view line, char delimiter, char quote) {
  std::vector<std::string> fields;
  SplitDelimited(line, delimiter, quote, fields);
  return fields;
}

std::string QuoteDelimitedField(std::string_view field, char delimiter, char quote) {
  bool needsQuotes = !field.empty() && field[0] == quote;
  for (char c : field) {
    if (IsBlankChar(c) || c == delimiter) needsQuotes = true;
  }
  if (!needsQuotes) return std::string(field);
  std::string r(1, quote);
  for (char c : field) {
    r += c;
    if (c == quote) r += quote;
  }
  r += quote;
  return r;
}
