// The text of an import file: its lines, the fields of a line and the split
// of a field into two stored lines.
//
// An import file is CP932 text. A line ends at CR LF, at CR or at LF; the
// last line needs no line end; a field never runs past the end of its line.
// Fields are separated by a comma. A field that starts with a double quote is
// quoted: it may hold commas, a doubled quote inside it stands for one quote,
// and it must close with a quote that is followed by a comma or the end of
// the line. A quote anywhere else in a field is an ordinary character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

namespace csvimport {

// The lines of a file's bytes, in order, without their line ends. A file
// that ends with a line end has no empty line after it; an empty file has no
// line. The views point into `bytes`.
std::vector<std::string_view> SplitLines(std::string_view bytes);

// One line's CP932 bytes as UTF-8. False (and `utf8` unchanged) when the line
// holds a byte that starts no CP932 character or a two-byte character
// without its second byte.
bool DecodeLine(std::string_view cp932, std::string& utf8);

// Every field of a UTF-8 line, unquoted. False (and `fields` as far as it got)
// for a malformed line: a quoted field that does not close on its line, or
// text between a closing quote and the next comma. `badField` is then the
// number (from 1) of the malformed field. An empty line has one empty field.
bool SplitFields(std::string_view line, std::vector<std::string>& fields, int32_t& badField);

}  // namespace csvimport

// Field n (from 1) of `line`, `delimiter` and `quote` one character each
// (the import passes ",", "\"" and strip true). An empty line or delimiter,
// n below 1, or a line of fewer than n fields give an empty field. With
// strip, a quoted field loses its quotes and a doubled quote inside it reads
// as one; without, the field is given as it stands in the line. False when
// the line is malformed (see csvimport::SplitFields, with `quote` and
// `delimiter` in place of the double quote and the comma); `field` is then
// empty.
bool Fnc_GetCsvField(std::string_view line, std::string_view delimiter, std::string_view quote, bool strip,
                     int32_t n, std::string& field);

// Splits `source` at its first half-width space: `data1` the text before it,
// `data2` the text after it (later spaces stay in it). Without a half-width
// space `data1` is the whole text and `data2` empty. Full-width spaces are
// text. Always true.
bool Fnc_SpaceAnalysis(std::string_view source, std::string& data1, std::string& data2);

}  // namespace morvane
