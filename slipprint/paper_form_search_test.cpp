// The slip paper fit test and the search of a printer's papers, against the
// fake spooler.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "slipprint/paper_form_search.hpp"
#include "testing/printer/fake_spooler.hpp"

namespace {

using testprinter::FakePaper;
using testprinter::FakeSpooler;

// Form and paper extents are in thousandths of a millimetre, so one inch of 25.4 mm is 25400.
constexpr int32_t kInch = 25400;

// Runs one table of forms against the default slip size of 11 by 5 inches, then one form against a
// custom size. A form can break several rules at once, and the order of the checks decides which
// message comes back: height, width, then the left, top, right and bottom margins.
TEST(PaperForm, FitTestReportsTheFirstFailureInOrder) {
  // The wanted size is shared program state, so it is put to its defaults before the table relies
  // on it.
  Fnc_SetPaperFormParam(-1, -1, "");
  struct Case {
    Typ_PaperForm form;
    const char* reason;  // "" = fits
  };
  const int32_t w = 11 * kInch, h = 5 * kInch;
  // After the name come width and height, then the left, top, right and bottom edges of the
  // printable area. Sizes are compared in hundredths of an inch: 127100 / 25400 is 5.004 and
  // counts as 5.00, while 127200 gives 5.008, counts as 5.01 and fails. A margin of 1000 is 0.04
  // inch and fails, one of 100 rounds to 0.00.
  const Case cases[] = {
      {{0, "", w, h, 0, 0, w, h}, ""},
      {{0, "", 14 * kInch, h, 0, 0, 14 * kInch, h}, ""},
      {{0, "", w, 127100, 0, 0, w, 127100}, ""},  // 5.004 inches: 5.00
      {{0, "", w, 127200, 0, 0, w, 127200}, "設定用紙の高さが「5インチ」でありません。"},  // 5.01
      {{0, "", 10 * kInch, 4 * kInch, 9, 9, 0, 0}, "設定用紙の高さが「5インチ」でありません。"},
      {{0, "", 10 * kInch, h, 9, 9, 0, 0}, "設定用紙の幅が「11インチ以上」ありません。"},
      {{0, "", w, h, 1000, 1000, 0, 0}, "設定用紙の左余白が「0」でありません。"},
      {{0, "", w, h, 0, 1000, 0, 0}, "設定用紙の上余白が「0」でありません。"},
      {{0, "", w, h, 0, 0, w - 1000, 0}, "設定用紙の右余白が「0」でありません。"},
      {{0, "", w, h, 0, 0, w, h - 1000}, "設定用紙の下余白が「0」でありません。"},
      {{0, "", w, h, 100, 100, w - 100, h - 100}, ""},  // margins below half a hundredth of an inch
      {{}, "設定用紙の高さが「5インチ」でありません。"},  // no form read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // The preset text shows that a fitting form leaves the caller's reason untouched.
    std::string reason = "kept";
    EXPECT_EQ(Fnc_CheckPaperForm(c.form, reason), std::string(c.reason).empty());
    EXPECT_EQ(reason, std::string(c.reason).empty() ? "kept" : c.reason);
  }
  // With 5.5 inches wanted, the 5 inch form that passed above fails, and the message carries the
  // wanted height with its fraction.
  Fnc_SetPaperFormParam(8.5f, 5.5f, "");
  std::string reason;
  EXPECT_FALSE(Fnc_CheckPaperForm(Typ_PaperForm{0, "", w, h, 0, 0, w, h}, reason));
  EXPECT_EQ(reason, "設定用紙の高さが「5.5インチ」でありません。");
  // Later tests share these parameters, so the defaults go back in.
  Fnc_SetPaperFormParam(-1, -1, "");
}

// Gives each test a fake spooler with the builtin forms and one printer, P1. The spooler is put in
// force by scope_, so the search under test reads it without being handed it.
class PaperSearchTest : public ::testing::Test {
 protected:
  PaperSearchTest() : scope_(spooler_) {
    Fnc_SetPaperFormParam(-1, -1, "");
    spooler_.AddBuiltinForms();
    printer_ = &spooler_.AddPrinter("P1");
    // A4 is 297000 / 25400 = 11.69 inches high and so does not fit; a test has to add its own
    // match.
    printer_->papers = {{9, "A4", 210000, 297000}};
  }
  static FakePaper Slip(int16_t number, const char* name, double inches) {
    return FakePaper{number, name, static_cast<int32_t>(inches * kInch), 5 * kInch};
  }
  int32_t Search() {
    int32_t paperNo = 0;
    Fnc_AutoSetPaperForm("P1", paperNo);
    return paperNo;
  }
  std::vector<std::string> Adds() const {
    std::vector<std::string> out;
    for (const auto& f : spooler_.AddedForms()) out.push_back(FakeSpooler::FormText(f));
    return out;
  }

  // Declared before scope_, so it is built first and destroyed last; printer_ points into it as
  // well.
  FakeSpooler spooler_;
  printer::ScopedSpooler scope_;
  testprinter::FakePrinter* printer_;
};

// Paper 304 is the widest but has a left margin of 2540, a tenth of an inch, and drops out. Of the
// two 15 inch papers the earlier one, 302, is kept. Since a paper fits, no form is created.
TEST_F(PaperSearchTest, TheWidestFittingPaperWinsTheFirstAmongEquals) {
  printer_->papers.push_back(Slip(301, "Slip 13.6", 13.6));
  printer_->papers.push_back(Slip(302, "Slip 15", 15));
  printer_->papers.push_back(Slip(303, "Slip 15 too", 15));
  printer_->papers.push_back(FakePaper{304, "Slip 16 with margins", 16 * kInch, 5 * kInch, 2540, 0, 16 * kInch,
                                       5 * kInch});
  EXPECT_EQ(Search(), 302);
  EXPECT_TRUE(Adds().empty());
}

TEST_F(PaperSearchTest, TheSlipFormIsCreatedUnderAFreeNameAndChosen) {
  // 114300 is 4.5 inches, so these two forms take up the plain name and the "(1)" name without
  // fitting themselves. That forces the new form to "(2)".
  const Typ_PaperForm low{0, "ターンアラウンド1-2型", 11 * kInch, 114300, 0, 0, 11 * kInch, 114300};
  Typ_PaperForm low1 = low;
  low1.name = "ターンアラウンド1-2型(1)";
  spooler_.serverForms.push_back(low);
  spooler_.serverForms.push_back(low1);
  // The largest extent is in tenths of a millimetre: 3048 is 304.8 mm or 12 inches. The created
  // form takes that full width, 304800, at the slip height of 127000.
  printer_->maxExtent = std::make_pair(3048, 4318);
  EXPECT_EQ(Search(), 258);  // the third user form of the server
  EXPECT_EQ(Adds(), std::vector<std::string>{"{0, \"ターンアラウンド1-2型(2)\", 304800, 127000, 0, 0, 304800, 127000}"});
  EXPECT_EQ(PaperFormName, "ターンアラウンド1-2型(2)");
}

TEST_F(PaperSearchTest, SearchesThatFindNothing) {
  struct Case {
    const char* name;
    std::pair<int32_t, int32_t> maxExtent;  // 0: unknown
    bool offersUserForms;
    bool fittingUserForm;
    int adds;
  };
  // A width of 2540 tenths of a millimetre is 10 inches, below the 11 needed, yet a form is still
  // added. In the second case a fitting form is on the server already, so no other is made even
  // though the printer does not offer it.
  const Case cases[] = {
      {"the largest paper is narrower than 11 inches", {2540, 4000}, true, false, 1},
      {"a fitting user form the printer does not offer", {3048, 4318}, false, true, 0},
      {"the created form is not offered", {3048, 4318}, false, false, 1},
      {"the largest paper is not known", {0, 0}, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh spooler for each case keeps the forms added by one case out of the next one's count.
    FakeSpooler spooler;
    spooler.AddBuiltinForms();
    auto& p = spooler.AddPrinter("P1");
    p.papers = {{9, "A4", 210000, 297000}};
    p.offersUserForms = c.offersUserForms;
    if (c.maxExtent.first != 0) p.maxExtent = c.maxExtent;
    if (c.fittingUserForm) spooler.serverForms.push_back({0, "Slip", 11 * kInch, 5 * kInch, 0, 0, 11 * kInch, 5 * kInch});
    printer::ScopedSpooler scope(spooler);
    Fnc_SetPaperFormParam(-1, -1, "");
    int32_t paperNo = 0;
    Fnc_AutoSetPaperForm("P1", paperNo);
    EXPECT_EQ(paperNo, 0);
    EXPECT_EQ(static_cast<int>(spooler.AddedForms().size()), c.adds);
  }
}

TEST_F(PaperSearchTest, AnUnreadablePaperListFindsNothingButTheFormIsMade) {
  // The same extent lets the search succeed in the creation test above; here the failed list alone
  // turns the result to 0.
  printer_->papersFail = true;
  printer_->maxExtent = std::make_pair(3048, 4318);
  EXPECT_EQ(Search(), 0);
  EXPECT_EQ(Adds().size(), 1u);
}

}  // namespace
