// The records of coordinate files: which lines make a record, the record string, and the line
// Save as writes for it. Qt-free, so that it can be tested and fuzzed on its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/utilities.h"

// A field is a number when the whole of it reads as one: an optional sign, digits with at most
// one decimal point, an optional exponent; and its value fits a double, so that nothing
// unbounded ever reaches the models.
bool IsNumberField(const std::string& f);

// A number field written with a negative exponent ("1.2e-05"), in plain decimal form with the
// same value ("0.000012"): the angle boxes take no exponent. Any other text comes back as it is.
// A value too small for any double (below 1e-400) is written as 0, which is what it reads as.
std::string PlainDecimal(const std::string& field);

// Fields per line by column order, and whether the order has a point id or a height.
int FieldCount(TFileFormat layout);
bool HasPointId(TFileFormat layout);
bool HasHeight(TFileFormat layout);

// Joins the first `count` fields with commas; a field that would not split back unchanged (a
// point id holding blanks, commas or a leading quote) is quoted the way the splitting reads it.
std::string JoinRecord(const std::vector<std::string>& fields, size_t count);

// The record string of one line of a coordinate file in `layout`: true when the line has the
// layout's number of fields and its coordinates are numbers. `fields` is working storage; a line
// of any length keeps no more of its fields than the layout takes.
bool ReadRecord(std::string_view line, TFileFormat layout, std::vector<std::string>& fields,
                std::string& record);

// The record with its separating commas turned into `separator`; commas inside a quoted point
// id stay. Between blank separators (a TAB) an empty field would vanish when the file is read
// again, so an empty point id is written as two quotes, which read back as the empty field.
std::string WithSeparator(const std::string& record, char separator);
