/*
 * Stores slips with contents fixed per type and checks a printed page against a table of texts and
 * grid cells. AddSlip and kFields belong together: a name or amount changed in one needs the same
 * change in the other. ExpectSlipFile reads a PDF and passes each page to ExpectSlipPage with its
 * order date.
 */
#include "testing/pdf/slip_pages.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "common/data/record_access.hpp"

namespace testpdf {

namespace {

Typ_DMeisai Line(const std::string& name, int32_t quantity, int64_t baiTanka, int64_t baika, int64_t genTanka = 0) {
  Typ_DMeisai m{};
  m.GenTanka = Currency::FromRaw(genTanka * Currency::kScale);  // hundredths
  m.Hinmei.Set(name);
  m.Suuryou = quantity;
  m.BaiTanka = Currency::FromRaw(baiTanka * Currency::kScale);
  m.BaikaKingaku = Currency::FromRaw(baika * Currency::kScale);
  return m;
}

struct Field {
  const char* text;
  int column;
  int line;
};
// Indexed by type. For type 2 only the first and last of the seven lines are checked; names stand
// two rows apart, so 品7 is at 6 + 6 * 2 = 18.
const std::vector<Field> kFields[2] = {
    {{"ヤマダ", 7, 4},
     {"本店", 7, 6},
     {"ボールペン黒", 5, 10},
     {"8813", 81, 11},  // 原単価 88.13, printed in hundredths
     {"2400", 105, 11},
     {"ノート", 5, 12},
     {"2500", 105, 13}},
    {{"ヤマダ", 7, 3}, {"品1", 5, 6}, {"品7", 5, 18}, {"7", 62, 19}, {"700", 106, 19}},
};
constexpr double kTopMm[2] = {2, 0};

}  // namespace

int32_t AddSlip(fixture::Ledgers& ledgers, int type, const std::string& ownNo, const std::string& orderDate) {
  fixture::SlipFields slip;
  slip.ownNo = ownNo;
  slip.syurui = static_cast<uint8_t>(type);
  slip.company = "ヤマダ";
  slip.hacchuDate = orderDate;
  if (type == 0) {
    slip.store = "本店";
    // The amounts fit quantities in tenths: 12.0 at 200 is 2400, 12.5 at 200 is 2500.
    slip.lines = {Line("ボールペン黒", 120, 200, 2400, 8813), Line("ノート", 125, 200, 2500)};
  } else {
    for (int k = 1; k <= 7; ++k) slip.lines.push_back(Line("品" + std::to_string(k), 10 * k, 100, 100 * k));
  }
  return ledgers.AddSlip(slip);
}

void ExpectSlipPage(const Page& page, int type, const std::string& orderDate) {
  EXPECT_NEAR(page.width, 11 * kPointsPerInch, 0.5);
  EXPECT_NEAR(page.height, 5 * kPointsPerInch, 0.5);
  std::vector<Field> fields = kFields[type];
  // Must outlive the loop below, as the Field added for it holds only a pointer to these
  // characters.
  const std::string date = orderDate.substr(2);  // YYMMDD
  if (type == 0) fields.push_back(Field{date.c_str(), 92, 6});
  for (const Field& f : fields) {
    const Point at = GridCell(f.column, f.line, 0, kTopMm[type]);
    EXPECT_TRUE(TextAt(page, f.text, at.x, at.y, kPointsPerInch / 10)) << "type " << type + 1 << ": " << f.text;
  }
}

void ExpectSlipFile(const std::string& file, int type, const std::vector<std::string>& orderDates) {
  const Document pdf = Read(file);
  ASSERT_TRUE(pdf.read) << file;
  // Fatal, because the loop indexes the pages by the number of dates.
  ASSERT_EQ(pdf.pages.size(), orderDates.size());
  for (std::size_t i = 0; i < orderDates.size(); ++i) ExpectSlipPage(pdf.pages[i], type, orderDates[i]);
}

int PrintMark(int32_t recNo) {
  Typ_DHead head{};
  EXPECT_TRUE(Fnc_ReadDHead(recNo, head));
  return head.DenpyouFlag[Typ_DHead::PrintMark];
}

}  // namespace testpdf
