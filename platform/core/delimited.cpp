#include "platform/core/delimited.h"

#include "platform/core/strings.h"

void SplitDelimited(std::string_view s, char delimiter, char quote,
                    std::vector<std::string>& fields) {
  fields.clear();
  const size_t n = s.size();
  size_t i = 0;
  bool first = true;
  while (i < n && IsBlankChar(s[i])) ++i;
  while (i < n) {
    if (!first && s[i] == delimiter) ++i;  // the one separator after a field
    while (i < n && IsBlankChar(s[i])) ++i;
    if (i < n) {
      if (s[i] == quote) {
        std::string field;
        size_t j = i + 1;
        while (j < n) {
          if (s[j] == quote) {
            if (j + 1 < n && s[j + 1] == quote) {
              field += quote;
              j += 2;
              continue;
            }
            break;
          }
          field += s[j++];
        }
        fields.push_back(std::move(field));
        i = j < n ? j + 1 : n;  // past the closing quote, if there is one
      } else {
        size_t j = i;
        while (j < n && !IsBlankChar(s[j]) && s[j] != delimiter) ++j;
        fields.emplace_back(s.substr(i, j - i));
        i = j;
      }
    } else if (!first) {
      fields.emplace_back();  // a separator at the end of the line
    }
    while (i < n && IsBlankChar(s[i])) ++i;
    first = false;
  }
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
