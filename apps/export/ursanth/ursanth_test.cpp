// Ursanth: the month end, start-up and inputs, the grouping and totals, the
// lines and decoration of print style, limits, abort and failures.
#include "apps/export/ursanth/main_form.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/data/kanri2_defaults.hpp"
#include "common/data/slot_table.hpp"
#include "common/dates/dates.hpp"
#include "lookup/help_main.hpp"
#include "lookup/tokuisaki_help.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/date_box_cases.hpp"
#include "testing/ui/scripted_ui.hpp"
#include "testing/xlsx/sheet_view.hpp"

namespace ursanth {

namespace {

namespace fs = std::filesystem;
using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;
using sheet::BorderWeight;
using sheet::Edge;
using sheet::LineStyle;
using sheetview::CellView;

// What TopEdge and LeftEdge report for a cell without a line.
constexpr Edge kNone{};
constexpr Edge kThin{LineStyle::Continuous, BorderWeight::Thin};
// The end message of a run into the recording backend.
const char* const kFinished = "出力が終了しました。\r\n出力ファイル：/export/Ursanth20240229103000.xlsx";

// The question without the row warning; tests above a limit append that text themselves.
std::string Question(int count) {
  return "該当する伝票が " + std::to_string(count) + " 件検索されました。\r\n出力を実行しますか？";
}

// Covers a leap and a common February, months of 30 and 31 days, a text without a day (mode 4), an
// invalid text and two modes that are refused.
TEST(MonthEnd, LastDayOfTheMonth) {
  const struct {
    const char* text;
    int16_t mode;
    bool ok;
    const char* result;
  } cases[] = {
      {"2024/02/01", 1, true, "2024/02/29"}, {"2023/02/10", 1, true, "2023/02/28"},
      {"2024/12/05", 1, true, "2024/12/31"}, {"2024/04/30", 1, true, "2024/04/30"},
      {"2024/02", 4, true, "2024/02/29"},    {"abc", 1, false, ""},
      {"2024/02/01", 2, false, ""},          {"2024/02/01", 9, false, ""},
  };
  for (const auto& c : cases) {
    // Starts as "x" so that a failing call has to empty the result, not just leave it alone.
    std::string result = "x";
    EXPECT_EQ(Fnc_GetMonthEnd(c.text, c.mode, result), c.ok) << c.text;
    EXPECT_EQ(result, c.result) << c.text;
  }
}

// Runs the real form against temporary ledgers, a scripted user interface and a backend that
// records sheets in memory. Members are destroyed in reverse order, so the user and form go before
// the environment, backend, interface and ledgers they work with.
class UrsanthTest : public ::testing::Test {
 protected:
  UrsanthTest() {
    std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    ui.SetProgramFolder(ledgers.Folder().Root().string());
    ui.SetExeName("Ursanth");
    env.backend = &recording;
    // The clock fixes the time in the sheet and file name, 20240229103000. It is separate from
    // `today`, which sets the default date range.
    env.clock = [] { return XlsTime{2024, 2, 29, 10, 30, 0}; };
    Fnc_WriteKanri2Default();
    // These globals outlive a test, so a choice made in an earlier one would otherwise change how
    // the customer list opens.
    HelpListMode = 0;
    HelpSearchKind = 0;
  }
  ~UrsanthTest() override {
    if (form && form->IsLoaded()) form->Discard();
  }
  SFrm_Main& Open() {
    // The old form is unloaded before its replacement is built, so two loaded forms do not share
    // the scripted interface. Changes to env have to be made before this call to reach the new
    // form.
    if (form && form->IsLoaded()) form->Discard();
    form = std::make_unique<SFrm_Main>(ui, env);
    form->Show();
    user = std::make_unique<User>(*form);
    return *form;
  }
  // Returns the record number that Slip stores as the slip's link to its customer. `side` 1 bills
  // at the selling amount; other values bill at cost.
  int32_t Customer(const std::string& company, const std::string& store, uint8_t side = 0) {
    Typ_Tokui t{};
    Typ_Tokui2 t2{};
    t.TokuisakiNo.Set(std::to_string(++customers));
    t.SyaName.Set(company);
    t.TenName.Set(store);
    t2.SeikyusyoKingaku = side;
    return ledgers.AddCustomer(t, t2);
  }
  int32_t Slip(int32_t customer, const std::string& billed, int64_t cost, int64_t selling = 0,
               const std::string& correctedCost = "") {
    Typ_DHead h{};
    h.TokuiRecNo = customer;
    h.SeikyuDate.Set(billed);
    // Currency holds ten-thousandths: 1200 is stored as 12000000.
    h.GenkaKingakuGoukei = Currency::FromRaw(cost * 10000);
    h.BaikaKingakuGoukei = Currency::FromRaw(selling * 10000);
    // Left unset unless given, so the slip counts with its uncorrected total.
    if (!correctedCost.empty()) h.TeiseiGenkaKingakuGoukei.Set(correctedCost);
    h.JisyaDenpyouNoText.Set(std::to_string(++slips));
    return ledgers.AddSlip(h, {Typ_DMeisai{}});
  }
  // Runs the export over the billing dates of February 2024 (the default).
  void Run(int expected, const std::string& finished = kFinished) {
    // Both messages are announced before the key press because F4 carries the run through to its
    // end, and Verify then checks that they came.
    ui.ExpectMsgBox(Question(expected), MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
    ui.ExpectMessage(finished, MsgKind::Information);
    user->Press(forms::vbKeyF4);
    ui.Verify();
  }
  // The latest sheet shown through the recording backend; at least one run must have completed, as
  // back() needs an element.
  const sheet::Workbook& Shown() { return recording.shown.back(); }
  std::vector<std::string> Row(int r) {
    std::vector<std::string> out;
    for (int c = 1; c <= 4; ++c) {
      const sheet::Cell cell = Shown().CellAt(r, c);
      // Numbers are rendered with their column's format, so expectations read as on screen: the
      // amount 1200 is "1,200". Empty cells and empty texts both come out as "".
      out.push_back(cell.type == sheet::CellType::Text ? cell.text
                    : cell.type == sheet::CellType::Empty ? ""
                    : sheet::FormatForDisplay(cell, Shown().NumberFormat(c)));
    }
    return out;
  }

  // Declared first, so the date is already fixed when the other members are built and is restored
  // after they are gone.
  dates::ScopedToday today{{2024, 2, 10}};
  fixture::Ledgers ledgers;
  testui::ScriptedUi ui;
  sheet::RecordingBackend recording;
  UrsanthEnv env;
  std::unique_ptr<SFrm_Main> form;
  std::unique_ptr<User> user;
  int customers = 0, slips = 0;
};

TEST_F(UrsanthTest, StartsOnTheCurrentMonthInPrintStyle) {
  SFrm_Main& f = Open();
  EXPECT_EQ(f.Caption(), "Ursanth4");
  EXPECT_EQ(f.Txt_Range[0].Text(), "2024/02/01");
  EXPECT_EQ(f.Txt_Range[1].Text(), "2024/02/29");
  EXPECT_EQ(f.Txt_Range[2].Text(), "");
  EXPECT_EQ(f.Txt_Range[2].MaxLength(), 21);
  EXPECT_TRUE(f.Opt_OutLevel[1].Value());
  EXPECT_EQ(f.Cmd_CustRef.Caption(), "一覧[F3]");
  EXPECT_EQ(f.Cmd_Print.Caption(), "出力[F4]");
  EXPECT_EQ(f.Cmd_Cancel.Caption(), "閉じる[ESC]");
  User& u = *user;
  u.Focus(f.Txt_Range[0]);
  // The letter is dropped while typing. Return then completes "0305" with the current year to
  // 2024/03/05.
  u.Type("03a05");
  EXPECT_EQ(f.Txt_Range[0].Text(), "0305");
  u.Press(forms::vbKeyReturn);
  EXPECT_EQ(f.Txt_Range[0].Text(), "2024/03/05");
  const forms::Control* order[] = {&f.Txt_Range[1], &f.Txt_Range[2], &f.Cmd_CustRef};
  for (const forms::Control* c : order) {
    EXPECT_EQ(f.ActiveControl(), c) << c->DisplayName();
    // Return moves the focus on from the boxes. It is not pressed on the button, so the loop ends
    // with the focus there.
    if (c != &f.Cmd_CustRef) u.Press(forms::vbKeyReturn);
  }
  u.Focus(f.Opt_OutLevel[1]);
  u.Press(forms::vbKeyReturn);
  EXPECT_EQ(f.ActiveControl(), &f.Cmd_Print);
}

// The smallest run that closes every level: store row, date total, company total and grand total
// on sheet rows 2 to 5.
TEST_F(UrsanthTest, OneSlipInPrintStyleGivesTheStoreRowAndThreeTotals) {
  Slip(Customer("丸山商事", "本店"), "20240215", 1200);
  SFrm_Main& f = Open();
  Run(1);
  EXPECT_EQ(Row(2), (std::vector<std::string>{"丸山商事", "2024/02/15", "本店", "1,200"}));
  EXPECT_EQ(Row(3), (std::vector<std::string>{"", "", "合　計", "1,200"}));
  EXPECT_EQ(Row(4), (std::vector<std::string>{"", "合　計", "", "1,200"}));
  EXPECT_EQ(Row(5), (std::vector<std::string>{"総　合　計", "", "", "1,200"}));
  EXPECT_EQ(Shown().UsedRange(), *sheet::ParseAddress("A1:D5")) << "not the line below, nor the flushed row";
  // The lines start in the column where the row's text starts: A for the store row, C for the date
  // total, B for the company total and A again for the grand total. The edge above row 6 is the
  // line below the grand total.
  for (int c = 1; c <= 4; ++c) {
    EXPECT_EQ(Shown().TopEdge(2, c), kThin) << c;
    EXPECT_EQ(Shown().TopEdge(3, c), c >= 3 ? kThin : kNone) << c;
    EXPECT_EQ(Shown().TopEdge(4, c), c >= 2 ? kThin : kNone) << c;
    EXPECT_EQ(Shown().TopEdge(5, c), kThin) << c;
    EXPECT_EQ(Shown().TopEdge(6, c), kThin) << c;
  }
  EXPECT_FALSE(Shown().DisplayGridlines());

  user->Click(f.Opt_OutLevel[0]);
  // The second run uses the same form and writer, so it also shows that sums and row counts start
  // afresh: the amount is 1,200 again, not 2,400.
  Run(1);
  EXPECT_EQ(Shown().UsedRange(), *sheet::ParseAddress("A1:D2"));
  EXPECT_EQ(Row(2), (std::vector<std::string>{"丸山商事", "2024/02/15", "本店", "1,200"}));
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(Shown().TopEdge(3, c), kNone);
  EXPECT_EQ(Shown().TopEdge(2, 1), kNone);
  EXPECT_TRUE(Shown().DisplayGridlines());
  // No font was set, which tells that data style goes without the decoration.
  EXPECT_EQ(Shown().Font(), std::nullopt);
}

// Mixes both billing sides, corrected totals and changes at every level, so that one sheet covers
// the choice of amount and the order of the closing rows.
TEST_F(UrsanthTest, GroupsByCompanyDateAndStore) {
  const int32_t a = Customer("丸山商事", "本店");
  const int32_t b = Customer("丸山商事", "支店", 1);  // selling side
  const int32_t c = Customer("山田商店", "本店", 2);  // neither side: the cost side
  Slip(a, "20240205", 100);
  Slip(a, "20240205", 200, 0, "0");  // a corrected total of 0 counts
  // Counts as 50, the selling amount; the cost of 999 must not show up.
  Slip(b, "20240205", 999, 50);
  Slip(a, "20240206", 300, 0, "  ");  // blank: the uncorrected total
  // The corrected text with a comma does not replace the amount, so this slip counts as 400 and
  // the row for 2024/02/06 is 300 + 400 = 700.
  Slip(a, "20240206", 400, 0, "1,000");
  // Same date and store name as the slip before, but another company: all three levels close, and
  // the date is printed again.
  Slip(c, "20240206", 7);
  Open();
  user->Click(form->Opt_OutLevel[1]);
  Run(6);
  // The first date gives 100 + 0 + 50 = 150 and the second 700, so the company total is 850; with
  // the 7 of the other company the grand total is 857.
  const std::vector<std::vector<std::string>> rows = {
      {"丸山商事", "2024/02/05", "本店", "100"},
      {"", "", "支店", "50"},
      {"", "", "合　計", "150"},
      {"", "2024/02/06", "本店", "700"},
      {"", "", "合　計", "700"},
      {"", "合　計", "", "850"},
      {"山田商店", "2024/02/06", "本店", "7"},
      {"", "", "合　計", "7"},
      {"", "合　計", "", "7"},
      {"総　合　計", "", "", "857"},
  };
  // Row 1 holds the captions, so the first expected row is sheet row 2 and the tenth is row 11.
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Row(static_cast<int>(i) + 2), rows[i]) << i;
  EXPECT_EQ(Shown().UsedRange().row2, 11);
  // The store row of 支店 starts in column C: a hairline above it.
  EXPECT_EQ(Shown().TopEdge(3, 3), (Edge{LineStyle::Continuous, BorderWeight::Hairline}));
  EXPECT_EQ(Shown().TopEdge(3, 2), kNone);
  // The second date's row starts in column B: a thin line from B.
  EXPECT_EQ(Shown().TopEdge(5, 2), kThin);
}

// Goes through a real file, so it checks what the workbook writer stores and not just what was
// asked of the sheet in memory.
TEST_F(UrsanthTest, TheDecorationReadsBackFromTheFile) {
  Slip(Customer("丸山商事", "本店"), "20240215", 1200);
  sheet::XlsxBackend xlsx(ui, (ledgers.Folder().Root() / "export").string());
  // Set before Open, because the form is built from env.
  env.backend = &xlsx;
  Open();
  Run(1, "出力が終了しました。\r\n出力ファイル：" +
             (ledgers.Folder().Root() / "export" / "Ursanth20240229103000.xlsx").string());
  xlsxread::Book read;
  std::string error;
  ASSERT_TRUE(xlsxread::ReadXlsx(xlsx.LastPath(), read, error)) << error;
  const auto view = sheetview::ViewOf(read);
  EXPECT_EQ(view->Name(), "Ursanth20240229103000");
  const sheet::FontSpec mincho{"ＭＳ 明朝", 11};
  for (int r = 1; r <= 5; ++r) {
    for (int c = 1; c <= 4; ++c) {
      EXPECT_EQ(view->Font(r, c), mincho) << r << "," << c;
      EXPECT_EQ(view->VAlign(r, c), sheet::VAlign::Center) << r << "," << c;
    }
    EXPECT_EQ(view->RowHeight(r), 18) << r;
    // The header is skipped: the date column is aligned left from row 2 down, and its caption
    // stays General.
    if (r >= 2) {
      EXPECT_EQ(view->HAlign(r, 2), sheet::HAlign::Left) << r;
    }
  }
  // The row under the grand total has a line but no content, so it lies outside the used range and
  // gets no height.
  EXPECT_EQ(view->RowHeight(6), 0);
  EXPECT_EQ(view->HAlign(1, 4), sheet::HAlign::Right);
  EXPECT_EQ(view->HAlign(1, 2), sheet::HAlign::General);
  for (int c = 1; c <= 4; ++c) {
    EXPECT_EQ(view->TopEdge(1, c), kThin) << c;
    EXPECT_EQ(view->TopEdge(2, c), kThin) << c;
  }
  EXPECT_EQ(view->LeftEdge(2, 2), kNone) << "no vertical lines";
  EXPECT_EQ(view->Fill(1, 1), std::nullopt);
  EXPECT_EQ(view->PrintTitles(), "Ursanth20240229103000!$1:$1");
  EXPECT_FALSE(view->Gridlines());
  // The writer hands over the date as text, yet the file holds a true date: 45337 is the serial
  // number of 2024/02/15.
  EXPECT_EQ(view->Cell(2, 2), CellView::Number(45337));
  EXPECT_EQ(view->Format(2, 4), "#,##0");
  EXPECT_GT(view->ColumnWidth(1), 0);
}

// The limit in the question depends on the style: 20000 slips in print style, where one slip can
// take a store row and two totals, and 65534 in data style.
TEST_F(UrsanthTest, TheQuestionWarnsAboveTheLimitAndYesStillRuns) {
  env.select = [](const std::string&, const std::string&, const std::string&, const std::string&,
                  std::vector<int32_t>& recNos, int32_t& count) {
    recNos.assign(20001, 1);
    count = 20001;
    return true;
  };
  env.readers.head = [](int32_t, Typ_DHead& h) {
    h = Typ_DHead{};
    h.SeikyuDate.Set("20240201");
    h.GenkaKingakuGoukei = Currency::FromRaw(10000);
    return true;
  };
  env.readers.customer = [](int32_t, Typ_Tokui& t, Typ_Tokui2& t2) {
    // A blank customer leaves both names empty and selects the cost side.
    t = Typ_Tokui{};
    t2 = Typ_Tokui2{};
    return true;
  };
  Open();
  const std::string warning =
      "\r\n\r\n該当する伝票が 20000 件を越えています！\r\nMicrosoft Excel は、ひとつのシートに 65534 行までしか使用できません。"
      "\r\n出力を実行しても、データを全て出力できない可能性があります。";
  ui.ExpectMsgBox(Question(20001) + warning, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  ui.ExpectMessage(kFinished, MsgKind::Information);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  // All slips share one company, date and store, so they make a single store row and the grand
  // total lands on row 5: 20001 slips of 1 each.
  EXPECT_EQ(Row(5), (std::vector<std::string>{"総　合　計", "", "", "20,001"}));

  env.select = [](const std::string&, const std::string&, const std::string&, const std::string&,
                  std::vector<int32_t>& recNos, int32_t& count) {
    // One more than the data-style limit, so the warning must appear.
    recNos.assign(65535, 1);
    count = 65535;
    return true;
  };
  SFrm_Main& f = Open();
  user->Click(f.Opt_OutLevel[0]);
  std::string data = warning;
  // Replaces the first number, the slip limit; the row limit named later in the text is the same
  // for both styles.
  data.replace(data.find("20000"), 5, "65534");
  ui.ExpectMsgBox(Question(65535) + data, MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::Yes);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  // The question was answered No, so the one sheet is still that of the first run.
  EXPECT_EQ(recording.shown.size(), 1u);
}

// Slips of as many stores as slips, through stand-in readers.
UriageReaders DistinctStores() {
  return {[](int32_t recNo, Typ_DHead& h) {
            h = Typ_DHead{};
            // The slip's own number serves as its customer number, which gives every slip a
            // different store name and so a row of its own.
            h.TokuiRecNo = recNo;
            h.SeikyuDate.Set("20240201");
            h.GenkaKingakuGoukei = Currency::FromRaw(10000);
            return true;
          },
          [](int32_t recNo, Typ_Tokui& t, Typ_Tokui2& t2) {
            t = Typ_Tokui{};
            t2 = Typ_Tokui2{};
            t.SyaName.Set("社");
            t.TenName.Set(std::to_string(recNo));
            return true;
          }};
}

// Drives the writer directly, without the form, to reach the exact edge: 65533 slips and the
// header fill rows 1 to 65534.
TEST_F(UrsanthTest, SheetRow65534IsTheLastRowFilled) {
  XlsExport xls(recording, [] { return XlsTime{2024, 2, 29, 10, 30, 0}; });
  Mdl_Uriage_xlsOut writer(xls, ui, DistinctStores());
  ASSERT_EQ(writer.Fnc_UriageXlsStart("Ursanth20240229103000", false), XlsStartResult::Started);
  constexpr int32_t kSlips = 65533;
  for (int32_t i = 1; i <= kSlips; ++i) {
    ASSERT_EQ(writer.Fnc_UriageAddDenpyou(i, i == 1, i == kSlips), XlsRecordResult::Added) << i;
  }
  // Writes the rows still in the buffer; without it the last rows would be missing from the
  // workbook.
  ASSERT_TRUE(writer.Fnc_UriageNextRow(true));
  // The flush also passes on the unfilled row after the last one, which must not count as used.
  EXPECT_EQ(xls.XlsBook->UsedRange().row2, 65534);
  // Column 3 is the store, which DistinctStores names after the slip number.
  EXPECT_EQ(xls.XlsBook->CellAt(65534, 3).text, "65533");
}

// One slip more than fits. The row of slip 65533 is placed when slip 65534 arrives and takes sheet
// row 65534; the closing store row would need row 65535, so the limit is hit on the last slip.
TEST_F(UrsanthTest, TheRowLimitStopsTheRunWithoutAFile) {
  env.readers = DistinctStores();
  env.select = [](const std::string&, const std::string&, const std::string&, const std::string&,
                  std::vector<int32_t>& recNos, int32_t& count) {
    recNos.clear();
    for (int32_t i = 1; i <= 65534; ++i) recNos.push_back(i);
    count = 65534;
    return true;
  };
  sheet::XlsxBackend xlsx(ui, (ledgers.Folder().Root() / "export").string());
  env.backend = &xlsx;
  SFrm_Main& f = Open();
  user->Click(f.Opt_OutLevel[0]);
  // No warning here: 65534 slips reach the data-style limit but do not exceed it.
  ui.ExpectMsgBox(Question(65534), MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  ui.ExpectMessage("Microsoft Excel の許容する行数をオーバーしました。\r\nこれ以上出力することはできません。",
                   MsgKind::Critical);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  // The run failed, so no document is opened, no file is left in the folder, and the form is ready
  // for another run.
  EXPECT_TRUE(ui.OpenedDocuments().empty());
  EXPECT_TRUE(fs::is_empty(ledgers.Folder().Root() / "export"));
  EXPECT_FALSE(f.Running());
}

TEST_F(UrsanthTest, AnUnreadableSlipEndsTheRunWithoutAFileAndEscAborts) {
  const int32_t shop = Customer("丸山商事", "本店");
  Slip(shop, "20240205", 100);
  const int32_t locked = Slip(shop, "20240206", 200);
  Slip(shop, "20240207", 300);
  // A second handle on the slip headers plays another user holding a record.
  fixture::OtherHandle other(dataslot::kDHead);
  sheet::XlsxBackend xlsx(ui, (ledgers.Folder().Root() / "export").string());
  env.backend = &xlsx;
  Open();
  ui.ExpectMsgBox(Question(3), MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  // The second slip's header is held elsewhere once the slips are selected
  // (the selection reads the headers too).
  ui.OnDoEvents([&](int n) {
    // The first DoEvents call comes after the selection and before the second slip is read, which
    // is the moment the lock is needed.
    if (n == 1) {
      EXPECT_TRUE(other.Lock(locked));
    }
  });
  user->Press(forms::vbKeyF4);
  // The question was the one message announced: an unreadable slip ends the run without a word.
  ui.Verify();
  EXPECT_EQ(ui.DoEventsCount(), 2) << "the run stopped at the second slip";
  EXPECT_TRUE(ui.OpenedDocuments().empty());
  EXPECT_TRUE(fs::is_empty(ledgers.Folder().Root() / "export"));
  // Released so that the next run can read this slip and is stopped by the key alone.
  ASSERT_TRUE(other.Unlock(locked));

  ui.ExpectMsgBox(Question(3), MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  ui.OnDoEvents([&](int n) {
    // The call count goes on from the first run, which used 1 and 2, so 4 is the second slip of
    // this run.
    if (n == 4) user->Press(forms::vbKeyEscape);  // the second run's second slip
  });
  ui.ExpectMessage("出力を中断しました。", MsgKind::Information);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_TRUE(ui.OpenedDocuments().empty());
  EXPECT_TRUE(fs::is_empty(ledgers.Folder().Root() / "export"));
}

// The list dialog and the form talk through the Help globals. The handler stands in for the user:
// it sets the choice and unloads the dialog, and the form then reads the record.
TEST_F(UrsanthTest, TheCustomerListFillsTheCompany) {
  const int32_t shop = Customer("丸山商事", "本店");
  SFrm_Main& f = Open();
  ui.ExpectModal<SFrm_TokuisakiHELP>("SFrm_TokuisakiHELP", [&](SFrm_TokuisakiHELP& d) {
    EXPECT_EQ(HelpListMode, 1);
    EXPECT_EQ(HelpSearchKind, 1) << "the company-name list the first time";
    HelpSearchKind = 0;  // the user changes the kind
    HelpSelected = true;
    HelpRecordNo = shop;
    d.Unload();
  });
  user->Press(forms::vbKeyF3);
  EXPECT_EQ(f.Txt_Range[2].Text(), "丸山商事");
  // This time the dialog closes without the handler setting a choice. It is opened by the button
  // instead of F3, as both lead to the same list.
  ui.ExpectModal<SFrm_TokuisakiHELP>("SFrm_TokuisakiHELP", [&](SFrm_TokuisakiHELP& d) {
    EXPECT_EQ(HelpSearchKind, 0) << "later the kind last used";
    d.Unload();
  });
  user->Click(f.Cmd_CustRef);
  EXPECT_EQ(f.Txt_Range[2].Text(), "丸山商事") << "nothing chosen: the box keeps its text";
}

// Tells two outcomes apart: a search that works but finds nothing gives a warning, and a search
// that fails gives a critical message.
TEST_F(UrsanthTest, SearchFailuresAndEmptyResults) {
  const int32_t shop = Customer("丸山商事", "本店");
  Slip(shop, "20240215", 100);
  SFrm_Main& f = Open();
  f.Txt_Range[2].SetText("山田商店");
  ui.ExpectMessage("指定された範囲の伝票が存在しません。\r\n検索の内容を変更し、再度出力してください。",
                   MsgKind::Warning);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  f.Txt_Range[2].SetText("丸山商事");
  // The start now lies after the end, 2024/02/29, and the search reports failure.
  f.Txt_Range[0].SetText("2024/03/01");
  ui.ExpectMessage("伝票の検索に失敗しました。", MsgKind::Critical);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  // Neither attempt got as far as preparing a workbook.
  EXPECT_EQ(recording.prepareCount, 0);
  f.Txt_Range[0].SetText("2024/02/01");
  // The same form runs normally once the range is valid, so the failures left nothing behind that
  // blocks it.
  Run(1);
  EXPECT_EQ(Row(2)[0], "丸山商事");
}

// The billing-date range as the user clicks into it and types: the table
// every program with a date box plays.
TEST_F(UrsanthTest, BillingDateRangeAsTheUserTypesIt) {
  testui::DateBoxPlay play;
  // Every call opens a separate form, so text typed in one case does not carry over to another.
  play.open = [this] {
    auto f = std::make_shared<SFrm_Main>(ui, env);
    f->Show();
    return testui::RangeDateBox(f, f->Txt_Range[0], f->Txt_Range[1], f->Txt_Range[2], testui::ScriptedMessages(ui));
  };
  // The actor works on the form model without a window, and messages are checked through the
  // scripted interface.
  play.actor = testui::ModelHands;
  testui::PlayDateBoxCases(play);
}

}  // namespace

}  // namespace ursanth
