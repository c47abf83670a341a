#include "apps/admin/import/import_convert.hpp"

#include <span>

#include "apps/admin/import/csv_text.hpp"
#include "common/numfmt/numfmt.hpp"
#include "common/records/codings.hpp"
#include "common/records/currency.hpp"
#include "common/records/domains.hpp"
#include "common/text/text_helpers.hpp"
#include "platform/files/file_handle.hpp"

namespace morvane {

namespace csvimport {

namespace {

// What the number boxes of the ledger forms take: digits, at least one.
bool LedgerDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The columns of one line, a missing column read as empty text.
class Columns {
 public:
  explicit Columns(std::vector<std::string>& fields) : fields_(fields) {}
  std::string_view Raw(int column) const {
    const auto i = static_cast<std::size_t>(column - 1);
    return i < fields_.size() ? std::string_view(fields_[i]) : std::string_view();
  }
  std::string_view Trimmed(int column) const { return text::Trim(Raw(column)); }

 private:
  std::vector<std::string>& fields_;
};

// The conversion of one line: every step records the first column at fault.
class Converter {
 public:
  explicit Converter(const Columns& columns) : c_(columns) {}

  bool Ok() const { return bad_ == 0; }
  int32_t BadColumn() const { return bad_; }

  template <std::size_t N>
  void Text(FixedText<N>& field, int column, bool trimmed) {
    if (!field.Set(trimmed ? c_.Trimmed(column) : c_.Raw(column))) Fail(column);
  }

  // Column 1 into the number field; the number test. Without automatic
  // numbering column 1 passes only as a number the ledger's number box takes:
  // digits alone (no sign, decimal point, inner space or full-width digit),
  // within the field, then completed with the kind's zero fill as the box
  // completes a typed number, so that it is compared and stored as the
  // ledger programs look it up. A number of digits longer than the field
  // (cut, it could name another record) makes the line bad.
  template <std::size_t N>
  bool Number(FixedText<N>& field, bool autoNumber, const NumberFill& fill) {
    if (autoNumber) return true;
    const std::string_view number = c_.Trimmed(1);
    if (!LedgerDigits(number)) {
      Text(field, 1, true);
      return false;
    }
    const std::string padded = Fnc_PadLedgerNo(number, fill);
    if (padded.size() > N) {
      Fail(1);
      return false;
    }
    if (!field.Set(padded)) Fail(1);
    return true;
  }

  // A numeric column that its ledger box of `domain` also takes: a blank
  // column is `blank`; any text the box would refuse (no number, a fraction
  // the field does not keep, a value outside the domain or wider than the
  // box) makes the line bad, so that the record stores only what its box
  // shows whole and keeps when it is stored again unchanged.
  Currency Ledger(int column, const FieldDomain& domain, Currency blank) {
    if (c_.Trimmed(column).empty()) return blank;
    Currency value;
    if (Fnc_DomainValue(domain, c_.Raw(column), value)) return value;
    Fail(column);
    return blank;
  }

  // A closing or billing day, a whole day 0-31 as the customer ledger takes
  // it: 0, 31 and a blank column are the month's end, stored as 31.
  void Day(PackedInt16& field, int column) {
    const int64_t day = Ledger(column, field_domain::kDay, field_domain::Whole(0)).ToInteger();
    field = static_cast<int16_t>(day == 0 ? 31 : day);
  }

  // A coded column: a blank column is code 0, a word of `words` (the words
  // the customer export writes) is its code, and a number is the code it
  // names, a value of `codes` (a whole number). Any other text (a word the
  // table does not hold, a code out of range, a fraction) makes the line
  // bad, so that the column never stores a code its text did not say.
  int16_t Coded(int column, std::span<const CodeText> words, const FieldDomain& codes) {
    const std::string_view t = c_.Trimmed(column);
    int16_t code = 0;
    if (t.empty() || Fnc_TextCode(words, t, code)) return code;
    return static_cast<int16_t>(Ledger(column, codes, Currency{}).ToInteger());
  }

  // 入り数 as Irisu stores it, in tenths: a value Gorvash's box takes (one
  // decimal at most, within its seven characters); a blank column is 0.
  int32_t Pieces(int column) {
    const Currency pieces = Ledger(column, field_domain::kPieces, Currency{});
    return static_cast<int32_t>(pieces.raw / (Currency::kScale / 10));
  }

  // A price column (`cost`: 原単価, else 売単価) stored as the product
  // ledger's box keeps it once left: rounded once, from the digits as
  // written, to the decimals the box shows (Fnc_LedgerPrice). A blank column
  // is 0; a text that is no number (thousands commas included), or a value
  // that does not fit the field once rounded, makes the line bad.
  void Price(Currency& field, int column, bool cost) {
    const std::string_view t = c_.Trimmed(column);
    field = Currency{};
    if (!t.empty() && !Fnc_LedgerPrice(cost, numfmt::Number(t), field)) Fail(column);
  }

  // A telephone or fax number, cut at a whole character to the 14 bytes
  // Kulmeth's box keeps of the field's 20 (field_domain::kPhoneBytes), as a
  // text longer than its field is cut: the box shows the number whole and
  // 登録 stores it again unchanged.
  template <std::size_t N>
  void Phone(FixedText<N>& field, int column) {
    std::string cut;
    if (!Fnc_CutAnsiLeft(c_.Raw(column), field_domain::kPhoneBytes, cut) || !field.Set(cut)) Fail(column);
  }

  // Split at the first half-width space into two lines.
  template <std::size_t N>
  void Split(FixedText<N> (&fields)[2], int column) {
    std::string first, second;
    Fnc_SpaceAnalysis(c_.Raw(column), first, second);
    if (!fields[0].Set(first) || !fields[1].Set(second)) Fail(column);
  }

  void Fail(int column) {
    if (bad_ == 0) bad_ = column;
  }

 private:
  const Columns& c_;
  int32_t bad_ = 0;
};

bool Fields(std::string_view line, std::vector<std::string>& fields, int32_t& badColumn) {
  return SplitFields(line, fields, badColumn);
}

}  // namespace

bool ConvertGoodsLine(std::string_view line, bool autoNumber, const NumberFill& fill, Typ_Goods& goods,
                      LineTests& tests, int32_t& badColumn) {
  std::vector<std::string> fields;
  if (!Fields(line, fields, badColumn)) return false;
  const Columns c(fields);
  Converter v(c);
  goods = Fnc_GetBlankGoods();
  tests = LineTests{};
  tests.number = v.Number(goods.SyouhinNo, autoNumber, fill);
  v.Text(goods.Hinmei, 2, true);
  v.Text(goods.Kikaku, 3, true);
  v.Text(goods.SyouhinCode1, 4, false);
  v.Text(goods.SyouhinCode2, 5, false);
  v.Text(goods.Iro, 6, false);
  goods.Irisu = v.Pieces(7);
  v.Text(goods.Size, 8, false);
  v.Text(goods.Tani, 9, false);
  v.Price(goods.GenTanka, 10, true);
  v.Price(goods.BaiTanka, 11, false);
  tests.name = !goods.Hinmei.IsBlank() || !goods.Kikaku.IsBlank();
  badColumn = v.BadColumn();
  return v.Ok();
}

bool ConvertCustomerLine(std::string_view line, bool autoNumber, const NumberFill& fill, Typ_Tokui& tokui,
                         Typ_Tokui2& tokui2, LineTests& tests, int32_t& badColumn) {
  std::vector<std::string> fields;
  if (!Fields(line, fields, badColumn)) return false;
  const Columns c(fields);
  Converter v(c);
  tokui = Fnc_GetBlankTokui();
  tokui2 = Fnc_GetBlankTokui2();
  tests = LineTests{};
  tests.number = v.Number(tokui.TokuisakiNo, autoNumber, fill);
  v.Text(tokui.SyaName, 2, true);
  v.Text(tokui.TenName, 3, true);
  v.Text(tokui.TenCode, 4, false);
  v.Text(tokui.BunruiCode, 5, false);
  v.Text(tokui.DenpyouKubun, 6, false);
  v.Text(tokui.TorihikisakiCode, 7, false);

  tokui2.DenpyouSyurui = static_cast<uint8_t>(v.Coded(8, kDenpyouSyuruiTexts, field_domain::kSlipTypeCode));
  v.Text(tokui2.YuubinNo, 9, false);
  v.Split(tokui2.Address, 10);
  v.Phone(tokui2.Denwa[0], 11);
  v.Phone(tokui2.Denwa[1], 12);
  v.Phone(tokui2.Fax, 13);
  v.Text(tokui2.SeikyusyoName, 14, false);
  v.Day(tokui2.Shimebi, 15);
  tokui2.SeikyuTsuki = v.Coded(16, kSeikyuTsukiTexts, field_domain::kBillingMonth);
  v.Day(tokui2.SeikyuBi, 17);
  tokui2.SyouhizeiUmu = static_cast<uint8_t>(v.Coded(18, kSyouhizeiUmuTexts, field_domain::kFlag));
  // 請求消費税率, a percentage: a rate out of the ledger's domain would bill a
  // wrong tax, one wider than Kulmeth's box would change when stored again.
  tokui2.SyouhizeiRitsu = v.Ledger(19, field_domain::kTaxRate, Currency{});
  tokui2.SeikyusyoKingaku = static_cast<uint8_t>(v.Coded(20, kSeikyusyoKingakuTexts, field_domain::kFlag));
  tokui2.SeikyusyoHikae = static_cast<uint8_t>(v.Coded(21, kSeikyusyoHikaeTexts, field_domain::kFlag));
  v.Split(tokui2.Bikou, 22);
  tests.name = !tokui.SyaName.IsBlank() || !tokui.TenName.IsBlank();
  badColumn = v.BadColumn();
  return v.Ok();
}

bool ConvertImportText(std::string_view bytes, Kind kind, bool autoNumber, const NumberFill& fill,
                       bool skipFirstLine, std::vector<ImportLine>& lines, LineError& error) {
  lines.clear();
  error = LineError{};
  const std::vector<std::string_view> raw = SplitLines(bytes);
  std::vector<ImportLine> converted;
  converted.reserve(raw.size());
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const auto number = static_cast<int32_t>(i + 1);
    if (skipFirstLine && number == 1) continue;
    ImportLine line;
    line.line = number;
    int32_t column = 0;
    bool ok = DecodeLine(raw[i], text);
    if (ok) {
      ok = kind == Kind::Products
               ? ConvertGoodsLine(text, autoNumber, fill, line.goods, line.tests, column)
               : ConvertCustomerLine(text, autoNumber, fill, line.tokui, line.tokui2, line.tests, column);
    }
    if (!ok) {
      error = LineError{number, column};
      return false;
    }
    converted.push_back(line);
  }
  lines = std::move(converted);
  return true;
}

bool ReadImportFile(const std::string& path, Kind kind, bool autoNumber, const NumberFill& fill, bool skipFirstLine,
                    std::vector<ImportLine>& lines, LineError& error, int16_t& errNo) {
  lines.clear();
  error = LineError{};
  errNo = 0;
  files::Handle file;
  uint64_t size = 0;
  if (!file.Open(path, files::Access::Read, files::Share::Shared, files::Create::OpenExisting, errNo) ||
      !file.Size(size, errNo)) {
    return false;
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (size > 0 && !file.ReadAt(0, bytes.data(), bytes.size(), errNo)) return false;
  int16_t closeErr = 0;
  file.Close(closeErr);
  return ConvertImportText(bytes, kind, autoNumber, fill, skipFirstLine, lines, error);
}

std::string AutoNumberText(int32_t counter, const NumberFill& fill) {
  return Fnc_PadLedgerNo(std::to_string(counter), fill);
}

}  // namespace csvimport

}  // namespace morvane
