// The delimited splitting of lines into fields, with a delimiter D and a quote character:
//  - characters of code 32 or less around a field are skipped;
//  - a field that begins with the quote runs to the next quote not followed by a second one
//    (doubled quotes inside become one; without a closing quote it runs to the end), and text
//    right after the closing quote starts a new field;
//  - any other field runs to the next blank or D, and a quote inside it is ordinary;
//  - after a field and its trailing blanks one D is skipped as the separator; a D after a
//    separator, a D before the first field and a D at the end each give an empty field;
//  - an empty line, or one of blanks only, has no fields.
// With TAB as D (itself a blank) separators never give an empty field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits into `fields`, reusing its storage (one list can serve a whole file).
void SplitDelimited(std::string_view line, char delimiter, char quote,
                    std::vector<std::string>& fields);
// The same, keeping only the first `keep` fields; returns the number of fields of the whole
// line. A reader that needs a given count thus never holds every field of an absurd line.
size_t SplitDelimited(std::string_view line, char delimiter, char quote,
                      std::vector<std::string>& fields, size_t keep);
std::vector<std::string> SplitDelimited(std::string_view line, char delimiter, char quote);

// A field written so that SplitDelimited gives it back unchanged: quoted (quotes doubled) when
// it holds a blank or the delimiter or begins with the quote, as it is otherwise.
std::string QuoteDelimitedField(std::string_view field, char delimiter, char quote);
