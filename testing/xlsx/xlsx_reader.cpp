/*
 * Unpacks the whole archive into memory as a map from part name to bytes, then turns the XML parts
 * into one Book. ReadXlsx drives the order: relationships first, since they map sheet ids to part
 * names, then shared strings and styles, then the workbook's sheet list, and finally each
 * worksheet. Cells store a style index rather than a style, so Book::StyleOf joins them to
 * Book::styles on lookup. The helpers share a single forward-only XML reader per part, so where
 * each one leaves that reader matters to its caller.
 */
#include "testing/xlsx/xlsx_reader.hpp"

#include <minizip/unzip.h>

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <cmath>
#include <cctype>
#include <cstdlib>

namespace xlsxread {

namespace {

using Parts = std::map<std::string, QByteArray>;

// Loads the entries one after another into parts, keyed by their name in the archive. On failure
// the error is set, and parts may already hold the entries read before the bad one.
bool Unzip(const std::string& path, Parts& parts, std::string& error) {
  unzFile zip = unzOpen(path.c_str());
  if (!zip) {
    error = path + ": not a zip file";
    return false;
  }
  bool ok = true;
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    char name[512];
    unz_file_info info{};
    if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(zip) != UNZ_OK) {
      ok = false;
      break;
    }
    QByteArray data;
    char buffer[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) data.append(buffer, n);
    // The entry is closed even after a failed read, where n is negative. minizip reports a
    // checksum mismatch from the close call once all the data has been read, so its result counts
    // as much as that of the read.
    if (unzCloseCurrentFile(zip) != UNZ_OK || n < 0) {
      ok = false;
      break;
    }
    parts[name] = data;
  }
  unzClose(zip);
  if (!ok) error = path + ": a part cannot be unpacked";
  return ok;
}

// A missing attribute yields an empty string, the same as an empty one. Callers that pass the
// result to atoi or atof therefore get 0.
std::string Attr(const QXmlStreamReader& xml, const char* name) {
  return xml.attributes().value(QString::fromLatin1(name)).toString().toStdString();
}

bool IsHex(QChar c) { return c.isDigit() || (c.toUpper() >= QChar('A') && c.toUpper() <= QChar('F')); }

// Resolves the "_xHHHH_" escapes of the file format.
std::string Unescape(const QString& s) {
  QString out;
  for (int i = 0; i < s.size(); ++i) {
    // An escape takes seven characters, so the last one, at i + 6, must still lie inside the
    // string. "_x000D_" passes with i = 0 and size 7, and its digits at 2 to 5 give the character
    // 0x0D.
    if (s[i] == QChar('_') && i + 6 < s.size() && s[i + 1] == QChar('x') && IsHex(s[i + 2]) && IsHex(s[i + 3]) &&
        IsHex(s[i + 4]) && IsHex(s[i + 5]) && s[i + 6] == QChar('_')) {
      out += QChar(static_cast<char16_t>(s.mid(i + 2, 4).toUInt(nullptr, 16)));
      // The loop's own increment steps over the closing underscore, so that underscore cannot open
      // another escape. "_x005F_x000D_" becomes an underscore followed by the plain text "x000D_".
      i += 6;
    } else {
      out += s[i];
    }
  }
  return out.toStdString();
}

// The text of a string item (<si> or <is>): its <t> elements, phonetic runs left out.
QString ReadStringItem(QXmlStreamReader& xml) {
  // The reader stands on the opening tag here. Its name is copied because it changes with each
  // token, and it tells where the item ends.
  const QString end = xml.name().toString();
  QString text;
  int phonetic = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == QLatin1String("rPh")) ++phonetic;
      // Rich text splits a string over several runs, so the pieces are joined. Inside a phonetic
      // run the counter is above 0 and the text is passed over.
      if (xml.name() == QLatin1String("t") && phonetic == 0) text += xml.readElementText();
    } else if (xml.isEndElement()) {
      if (xml.name() == QLatin1String("rPh")) --phonetic;
      if (xml.name() == end) break;
    }
  }
  return text;
}

// Splits a reference into row and column, reading the letters as a base 26 number in which A is 1.
// "AB12" gives column 1 * 26 + 2 = 28 and the pair {12, 28}, row first like the keys of
// SheetData::cells. Expects capital letters followed by digits.
std::pair<int, int> CellRef(const std::string& ref) {
  int col = 0, row = 0;
  std::size_t i = 0;
  for (; i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i])); ++i) col = col * 26 + (ref[i] - 'A' + 1);
  for (; i < ref.size(); ++i) row = row * 10 + (ref[i] - '0');
  return {row, col};
}

// Formats that a cell format can name by id without the file declaring them.
const std::map<int, std::string>& BuiltinFormats() {
  static const std::map<int, std::string> formats = {
      {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"},
      {14, "mm-dd-yy"}, {49, "@"},
  };
  return formats;
}

struct Font {
  std::string name;
  double size = 0;
};

// Works in one pass and resolves each xf as it is met, so number formats, fonts, fills and borders
// must precede cellXfs in the part. The position of an xf in cellXfs becomes its index in styles,
// which is what cells and columns refer to.
void ReadStyles(const QByteArray& data, std::vector<Style>& styles) {
  // A copy, so that formats declared by one file do not leak into the shared table.
  std::map<int, std::string> numFmts = BuiltinFormats();
  std::vector<Font> fonts;
  std::vector<std::string> fills;
  std::vector<Borders> borders;
  QXmlStreamReader xml(data);
  // The enclosing section decides whether an element counts: xf also occurs in cellStyleXfs, and
  // font and fill in dxfs. Taking those in would shift the indices.
  enum class In { None, Fonts, Fills, Borders, CellXfs } in = In::None;
  std::string borderSide;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement()) {
      const auto n = xml.name();
      if (n == QLatin1String("fonts") || n == QLatin1String("fills") || n == QLatin1String("borders") ||
          n == QLatin1String("cellXfs")) {
        in = In::None;
      }
      continue;
    }
    if (!xml.isStartElement()) continue;
    const QString n = xml.name().toString();
    if (n == "numFmt") {
      numFmts[std::atoi(Attr(xml, "numFmtId").c_str())] = Attr(xml, "formatCode");
    } else if (n == "fonts") {
      in = In::Fonts;
    } else if (n == "fills") {
      in = In::Fills;
    } else if (n == "borders") {
      in = In::Borders;
    } else if (n == "cellXfs") {
      in = In::CellXfs;
    } else if (in == In::Fonts && n == "font") {
      // Added on the opening tag, so a font without any children still takes up its index. Fills
      // and borders follow the same rule.
      fonts.emplace_back();
    } else if (in == In::Fonts && n == "name" && !fonts.empty()) {
      fonts.back().name = Attr(xml, "val");
    } else if (in == In::Fonts && n == "sz" && !fonts.empty()) {
      fonts.back().size = std::atof(Attr(xml, "val").c_str());
    } else if (in == In::Fills && n == "fill") {
      fills.emplace_back();
    } else if (in == In::Fills && n == "fgColor" && !fills.empty()) {
      fills.back() = Attr(xml, "rgb");
    } else if (in == In::Borders && n == "border") {
      borders.emplace_back();
    } else if (in == In::Borders && !borders.empty() &&
               (n == "left" || n == "right" || n == "top" || n == "bottom")) {
      Borders& b = borders.back();
      std::string& side = n == "left" ? b.left : n == "right" ? b.right : n == "top" ? b.top : b.bottom;
      side = Attr(xml, "style");
    } else if (in == In::CellXfs && n == "xf") {
      Style s;
      const int fmt = std::atoi(Attr(xml, "numFmtId").c_str());
      // An id that is neither built in nor declared stays visible: 44 gives "?44".
      s.formatCode = numFmts.count(fmt) ? numFmts[fmt] : "?" + std::to_string(fmt);
      // A negative id turns into a huge unsigned value and fails the range check, leaving the
      // defaults in place. A missing id reads as 0 and selects the first entry.
      const auto font = static_cast<std::size_t>(std::atoi(Attr(xml, "fontId").c_str()));
      if (font < fonts.size()) {
        s.fontName = fonts[font].name;
        s.fontSize = fonts[font].size;
      }
      const auto fill = static_cast<std::size_t>(std::atoi(Attr(xml, "fillId").c_str()));
      if (fill < fills.size()) s.fill = fills[fill];
      const auto border = static_cast<std::size_t>(std::atoi(Attr(xml, "borderId").c_str()));
      if (border < borders.size()) s.borders = borders[border];
      styles.push_back(s);
    } else if (in == In::CellXfs && n == "alignment" && !styles.empty()) {
      // The alignment is a child of xf, so it arrives after its style has been pushed and is added
      // to the last one.
      styles.back().horizontal = Attr(xml, "horizontal");
      styles.back().vertical = Attr(xml, "vertical");
    }
  }
}

void ReadSheet(const QByteArray& data, const std::vector<std::string>& shared, SheetData& sheet) {
  QXmlStreamReader xml(data);
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const QString n = xml.name().toString();
    if (n == "dimension") {
      sheet.dimension = Attr(xml, "ref");
    } else if (n == "sheetView") {
      // Gridlines are on unless switched off, so a missing attribute counts as true.
      sheet.showGridLines = Attr(xml, "showGridLines") != "0";
    } else if (n == "col") {
      ColumnInfo c;
      c.min = std::atoi(Attr(xml, "min").c_str());
      c.max = std::atoi(Attr(xml, "max").c_str());
      c.width = std::atof(Attr(xml, "width").c_str());
      c.customWidth = Attr(xml, "customWidth") == "1";
      c.style = std::atoi(Attr(xml, "style").c_str());
      sheet.columns.push_back(c);
    } else if (n == "row") {
      // Rows without a stated height get no entry in the map.
      if (!Attr(xml, "ht").empty()) sheet.rowHeights[std::atoi(Attr(xml, "r").c_str())] = std::atof(Attr(xml, "ht").c_str());
    } else if (n == "c") {
      // The attributes belong to the current token, so they are read before the inner loop moves
      // on to the children.
      const auto ref = CellRef(Attr(xml, "r"));
      const std::string type = Attr(xml, "t");
      CellData cell;
      cell.style = std::atoi(Attr(xml, "s").c_str());
      bool hasValue = false;
      while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("c")) break;
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("f")) {
          // The formula's text is skipped. The kind and value come from the stored result in v, so
          // a formula without one stays Blank with this flag set.
          cell.formula = true;
          xml.readElementText();
        } else if (xml.name() == QLatin1String("is")) {
          cell.kind = CellKind::String;
          cell.text = Unescape(ReadStringItem(xml));
          hasValue = true;
        } else if (xml.name() == QLatin1String("v")) {
          const std::string v = xml.readElementText().toStdString();
          hasValue = true;
          if (type == "s") {
            cell.kind = CellKind::String;
            // The value is a position in the shared strings: 3 takes shared[3]. An index out of
            // range leaves a String cell with empty text.
            const auto i = static_cast<std::size_t>(std::atoi(v.c_str()));
            cell.text = i < shared.size() ? shared[i] : "";
          } else if (type == "str") {
            cell.kind = CellKind::String;
            cell.text = v;
          } else if (type == "b") {
            cell.kind = CellKind::Boolean;
            cell.text = v;
          } else if (type == "e") {
            cell.kind = CellKind::Error;
            cell.text = v;
          } else {
            // Numbers usually carry no type attribute, so this is the fallback branch.
            cell.kind = CellKind::Number;
            cell.number = std::strtod(v.c_str(), nullptr);
          }
        }
      }
      if (!hasValue) cell.kind = CellKind::Blank;
      sheet.cells[ref] = cell;
    }
  }
}

// Turns a relationship target into a name as the archive spells it, without a leading slash.
// "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" both give "xl/worksheets/sheet1.xml".
std::string Resolve(const std::string& target) {
  if (!target.empty() && target.front() == '/') return target.substr(1);
  return "xl/" + target;
}

}  // namespace

// Null means the file has no such cell, while a cell present only for its format is returned as
// Blank. The pointer refers into the sheet and lives no longer than that entry.
const CellData* Book::Cell(const SheetData& sheet, int row, int col) const {
  auto it = sheet.cells.find({row, col});
  return it == sheet.cells.end() ? nullptr : &it->second;
}

// Both ends of a range are inclusive, and the first matching range wins.
const ColumnInfo* Book::Column(const SheetData& sheet, int col) const {
  for (const auto& c : sheet.columns) {
    if (col >= c.min && col <= c.max) return &c;
  }
  return nullptr;
}

const Style& Book::StyleOf(const SheetData& sheet, int row, int col) const {
  // Static, because the function returns a reference that must outlive the call. It serves only
  // for an index outside styles; with neither cell nor column the index is 0, the first style of
  // the file.
  static const Style kDefault;
  int index = 0;
  if (const CellData* c = Cell(sheet, row, col)) {
    index = c->style;
  } else if (const ColumnInfo* info = Column(sheet, col)) {
    index = info->style;
  }
  if (index < 0 || static_cast<std::size_t>(index) >= styles.size()) return kDefault;
  return styles[static_cast<std::size_t>(index)];
}

int Book::ColumnWidthChars(const SheetData& sheet, int col) const {
  const ColumnInfo* info = Column(sheet, col);
  if (!info || !info->customWidth) return 0;
  // The application keeps the width with its cell padding; in pixels of the
  // default font (7 per character, 5 of padding) it shows (pixels - 5) / 7.
  const double pixels = std::floor(info->width * 7 + 0.5);
  // A stored width of 10.7109375 gives 74.98, rounded to 75 pixels, and (75 - 5) / 7 = 10
  // characters.
  return static_cast<int>(std::lround((pixels - 5) / 7));
}

// Discards the previous content of book. On false, error holds the reason and book may be partly
// filled; on success error is left untouched.
bool ReadXlsx(const std::string& path, Book& book, std::string& error) {
  book = Book{};
  Parts parts;
  if (!Unzip(path, parts, error)) return false;
  for (const char* required : {"[Content_Types].xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml"}) {
    if (!parts.count(required)) {
      error = std::string("missing part ") + required;
      return false;
    }
  }

  std::map<std::string, std::string> targets;
  {
    QXmlStreamReader xml(parts["xl/_rels/workbook.xml.rels"]);
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
        targets[Attr(xml, "Id")] = Resolve(Attr(xml, "Target"));
      }
    }
    if (xml.hasError()) {
      error = "workbook relations: " + xml.errorString().toStdString();
      return false;
    }
  }

  std::vector<std::string> shared;
  // This part is optional, since a workbook may hold no shared strings.
  if (parts.count("xl/sharedStrings.xml")) {
    QXmlStreamReader xml(parts["xl/sharedStrings.xml"]);
    while (!xml.atEnd()) {
      xml.readNext();
      // ReadStringItem stops on the closing si tag, so this loop goes on with the next item and
      // the order of the vector matches the indices used by cells.
      if (xml.isStartElement() && xml.name() == QLatin1String("si")) shared.push_back(Unescape(ReadStringItem(xml)));
    }
    if (xml.hasError()) {
      error = "shared strings: " + xml.errorString().toStdString();
      return false;
    }
  }

  ReadStyles(parts["xl/styles.xml"], book.styles);

  // Runs parallel to book.sheets: entry i names the part of sheet i.
  std::vector<std::string> sheetParts;
  {
    QXmlStreamReader xml(parts["xl/workbook.xml"]);
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement()) continue;
      if (xml.name() == QLatin1String("sheet")) {
        SheetData s;
        s.name = Attr(xml, "name");
        book.sheets.push_back(s);
        // The id attribute is in the relationships namespace, so it is looked up with its URI
        // instead of through Attr. An unknown id yields an empty part name, which then fails the
        // lookup in the sheet loop.
        sheetParts.push_back(targets[xml.attributes().value("http://schemas.openxmlformats.org/officeDocument/2006/relationships", "id").toString().toStdString()]);
      } else if (xml.name() == QLatin1String("definedName")) {
        DefinedName d;
        d.name = Attr(xml, "name");
        const std::string local = Attr(xml, "localSheetId");
        // Index 0 is a valid sheet, so a name without a sheet of its own is marked with -1.
        d.localSheetId = local.empty() ? -1 : std::atoi(local.c_str());
        d.formula = xml.readElementText().toStdString();
        book.definedNames.push_back(d);
      }
    }
    if (xml.hasError()) {
      error = "workbook: " + xml.errorString().toStdString();
      return false;
    }
  }

  for (std::size_t i = 0; i < book.sheets.size(); ++i) {
    if (!parts.count(sheetParts[i])) {
      error = "missing sheet part " + sheetParts[i];
      return false;
    }
    // ReadSheet returns no status, so a separate pass over the part first makes sure that it
    // parses to the end.
    QXmlStreamReader check(parts[sheetParts[i]]);
    while (!check.atEnd()) check.readNext();
    if (check.hasError()) {
      error = sheetParts[i] + ": " + check.errorString().toStdString();
      return false;
    }
    ReadSheet(parts[sheetParts[i]], shared, book.sheets[i]);
  }
  return true;
}

}  // namespace xlsxread
