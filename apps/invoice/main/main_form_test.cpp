// Seplin's main form: start-up and the range boxes, and the print run read
// job by job from the recording printer.
#include "apps/invoice/main/main_form.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "apps/invoice/layout/seikyu_layout.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/dates/dates.hpp"
#include "common/focus/date_box.hpp"
#include "platform/forms/keys.hpp"
#include "platform/forms/user.hpp"
#include "platform/printer/recording_device.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/date_box_cases.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace seplin {

namespace {

namespace fs = std::filesystem;
using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;

printer::RecordingConfig Printers() {
  printer::RecordingConfig config;
  config.printers = {printer::MakeRecordedPrinter("PRN-A"), printer::MakeRecordedPrinter("PRN-B")};
  config.defaultPrinter = "PRN-A";
  return config;
}

// One page line of a slip: a product name and a selling amount.
Typ_DMeisai Line(const std::string& name, int64_t amount) {
  Typ_DMeisai line{};
  line.Hinmei.Set(name);
  line.Suuryou = 10;
  line.BaiTanka = Currency::FromRaw(amount * 10000);
  line.BaikaKingaku = Currency::FromRaw(amount * 10000);
  return line;
}

class SeplinTest : public ::testing::Test {
 protected:
  SeplinTest() : device(Printers()), scoped(device) {
    std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    ui.SetProgramFolder(ledgers.Folder().Root().string());
    ui.SetExeName("Seplin");
  }
  ~SeplinTest() override {
    if (form && form->IsLoaded()) form->Discard();
  }
  SFrm_Main& Open() {
    if (form && form->IsLoaded()) form->Discard();
    form = std::make_unique<SFrm_Main>(ui);
    form->Show();
    user = std::make_unique<User>(*form);
    return *form;
  }
  int32_t Customer(const std::string& number, uint8_t copy = 0, uint8_t tax = 0) {
    Typ_Tokui t{};
    Typ_Tokui2 t2{};
    t.TokuisakiNo.Set(number);
    t.SyaName.Set("得意先" + number);
    t2.SeikyusyoName.Set("請求先" + number);
    t2.SeikyusyoKingaku = 1;
    t2.SeikyusyoHikae = copy;
    t2.SyouhizeiUmu = tax;
    return ledgers.AddCustomer(t, t2);
  }
  int32_t Slip(int32_t customer, const std::string& aiteNo, std::vector<Typ_DMeisai> lines,
               const std::string& billed = "20250131") {
    Typ_DHead h{};
    h.TokuiRecNo = customer;
    h.SeikyuDate.Set(billed);
    h.NouhinDate.Set("20250120");
    h.HacchuDate.Set("20250115");
    h.AiteDenpyouNo.Set(aiteNo);
    int64_t total = 0;
    for (const Typ_DMeisai& l : lines) total += l.BaikaKingaku.raw;
    h.BaikaKingakuGoukei = Currency::FromRaw(total);
    return ledgers.AddSlip(h, std::move(lines));
  }
  std::vector<Typ_DMeisai> Lines(int n, int64_t amount = 100) {
    std::vector<Typ_DMeisai> lines;
    for (int i = 0; i < n; ++i) lines.push_back(Line("品" + std::to_string(i + 1), amount));
    return lines;
  }
  // Runs with the billing date 2025/01/31 and the range given.
  void Run(const std::string& from, const std::string& to, const char* message = kMsgPrintFinished,
           MsgKind kind = MsgKind::Information) {
    form->Txt_Range[0].SetText("2025/01/31");
    form->Txt_Range[2].SetText(from);
    form->Txt_Range[3].SetText(to);
    if (message != nullptr) ui.ExpectMessage(message, kind);
    user->Press(forms::vbKeyF4);
    ui.Verify();
  }
  // The texts of each ended job, "x y 'text'" one a line.
  std::vector<std::string> Jobs() const {
    std::map<int, std::string> jobs;
    for (const printer::PrintEvent& e : device.EventsOf(printer::PrintEvent::Text)) {
      if (e.job > static_cast<int>(device.Documents().size())) continue;  // not ended
      std::ostringstream out;
      out << e.twipsX << ' ' << e.twipsY << " '" << e.name << "'\n";
      jobs[e.job] += out.str();
    }
    std::vector<std::string> out;
    for (std::size_t j = 1; j <= device.Documents().size(); ++j) out.push_back(jobs[static_cast<int>(j)]);
    return out;
  }
  // The detail lines (their product texts "品1", "品2", ...) the device has
  // printed into document `job` (the ended documents before it, from 1), or
  // into any document for 0.
  int DetailLinesPrinted(int job = 0) const {
    const std::string mark = "品";
    int lines = 0;
    for (const printer::PrintEvent& e : device.EventsOf(printer::PrintEvent::Text)) {
      const bool detail = e.name.size() > mark.size() && e.name.rfind(mark, 0) == 0 &&
                          e.name.find_first_not_of("0123456789", mark.size()) == std::string::npos;
      if (detail && (job == 0 || e.job == job)) ++lines;
    }
    return lines;
  }
  // The customers whose name (slot 21) each job carries.
  std::vector<std::string> JobCustomers() const {
    std::vector<std::string> names;
    for (const std::string& job : Jobs()) {
      const auto at = job.find("'請求先");
      names.push_back(at == std::string::npos ? "?" : job.substr(at + 10, job.find(' ', at) - at - 10));
    }
    return names;
  }
  void SetPagesOf(float linesPerItem, float itemsPerPage) {
    ASSERT_TRUE(invoice::Fnc_SeikyuLayoutFileInit());
    Typ_SeikyuItem rec = invoice::DefaultHeightRecord();
    rec.BaseValue[3] = linesPerItem;
    rec.BaseValue[4] = itemsPerPage;
    ASSERT_TRUE(Fnc_WriteSeikyuItem(invoice::SprintRecHeight, rec, true));
  }

  fixture::Ledgers ledgers;
  testui::ScriptedUi ui;
  printer::RecordingPrinter device;
  printer::ScopedDevice scoped;
  std::unique_ptr<SFrm_Main> form;
  std::unique_ptr<User> user;
};

TEST_F(SeplinTest, StartUpAndTheRangeBoxes) {
  SFrm_Main& f = Open();
  const dates::Ymd today = dates::Today();
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", today.year, today.month, today.day);
  EXPECT_EQ(f.Txt_Range[0].Text(), text);
  EXPECT_EQ(f.Txt_Range[1].Text(), text);
  EXPECT_EQ(f.Txt_Range[2].Text(), "");
  EXPECT_EQ(f.Txt_Range[3].Text(), "");
  EXPECT_EQ(f.Cmd_Print.Caption(), "印刷[F4]");
  EXPECT_EQ(f.Cmd_Cancel.Caption(), "閉じる[ESC]");
  EXPECT_EQ(f.Caption(), "Seplin4");
  EXPECT_FALSE(f.PBar_Print.Visible());
  EXPECT_FALSE(f.Text1.Visible());
  EXPECT_GT(fs::file_size(ledgers.Folder().Root() / "Data2" / "SPRINT.QRV"), 0u) << "the default layout";

  // Byte limits: 10 in a date box, 8 in a customer box, full width counting 2.
  f.Txt_Range[0].SetFocus();
  user->Type("2025/01/3112");
  EXPECT_EQ(f.Txt_Range[0].Text(), "2025/01/31");
  f.Txt_Range[2].SetFocus();
  user->Type("1234567890");
  EXPECT_EQ(f.Txt_Range[2].Text(), "12345678");
  f.Txt_Range[3].SetFocus();
  user->Type("１２３４５");
  EXPECT_EQ(f.Txt_Range[3].Text(), "１２３４");
  f.Txt_Range[3].SetText("123456789012");
  EXPECT_EQ(f.Txt_Range[3].Text(), "12345678");

  // Leaving a date box normalises it.
  f.Txt_Range[1].SetFocus();
  user->Type("5");
  user->Press(forms::vbKeyReturn);
  std::snprintf(text, sizeof text, "%04d/%02d/05", today.year, today.month);
  EXPECT_EQ(f.Txt_Range[1].Text(), text);
  EXPECT_EQ(f.ActiveControl(), &f.Txt_Range[2]);
  // A text that is no date stays, with a message, and keeps the focus.
  f.Txt_Range[0].SetFocus();
  user->Type("abc");
  ui.ExpectMessage(kMsgNotADate, forms::MsgKind::Warning);
  user->Press(forms::vbKeyReturn);
  ui.Verify();
  EXPECT_EQ(f.Txt_Range[0].Text(), "abc");
  EXPECT_EQ(f.ActiveControl(), &f.Txt_Range[0]);
}

TEST_F(SeplinTest, ToolsMenuOpensTheSettings) {
  SFrm_Main& f = Open();
  const struct {
    forms::Menu* item;
    const char* form;
  } items[] = {{&f.Mnu_Tool_Sub[0], "SFrm_LayOut"}, {&f.Mnu_Tool_Sub[99], "SFrm_SetPrinter"},
               {&f.MENU_CalcInfo, "SFrm_CalcInfo"}};
  for (const auto& i : items) {
    EXPECT_TRUE(i.item->Enabled()) << i.form;
    ui.ExpectModal(i.form, [](forms::Form& d) { d.Unload(); });
    user->Menu(*i.item);
    ui.Verify();
  }
}

TEST_F(SeplinTest, ABlankBillingDateStopsTheRun) {
  Slip(Customer("1"), "A1", Lines(1));
  SFrm_Main& f = Open();
  f.Txt_Range[0].SetText("");
  ui.ExpectMessage(kMsgBadBillingDate, MsgKind::Plain);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_TRUE(device.Documents().empty());
  EXPECT_FALSE(f.PrintBusy());
  EXPECT_TRUE(f.Cmd_Print.Enabled());
}

// A run started by its key leaves no box: a billing date that holds no date
// is told so and the run does not start; a date typed there is shown settled
// and is the date the run takes.
TEST_F(SeplinTest, ARunByItsKeyFromInsideTheBillingDateSettlesItFirst) {
  Slip(Customer("1"), "A1", Lines(1));
  SFrm_Main& f = Open();
  user->Focus(f.Txt_Range[0]);
  user->Press(forms::vbKeyBack);
  user->Type("abc");
  ui.ExpectMessage(kMsgNotADate, MsgKind::Warning);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_EQ(f.Txt_Range[0].Text(), "abc");
  EXPECT_EQ(f.ActiveControl(), &f.Txt_Range[0]);
  EXPECT_TRUE(device.Documents().empty());
  EXPECT_FALSE(f.PrintBusy());

  user->Type("2025/1/31");  // over the text the refusal selected
  ui.ExpectMessage(kMsgPrintFinished, MsgKind::Information);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_EQ(f.Txt_Range[0].Text(), "2025/01/31");
  EXPECT_EQ(JobCustomers(), (std::vector<std::string>{"1"}));
}

TEST_F(SeplinTest, CustomersInTheirOrderAndRange) {
  for (const char* n : {"1", "10", "2", "3"}) Slip(Customer(n), std::string("S") + n, Lines(1));
  Customer("11");  // no slips: no invoice
  Slip(Customer("12"), "S12", Lines(1), "20250228");  // another billing date
  Open();
  Run("1", "2");
  EXPECT_EQ(JobCustomers(), (std::vector<std::string>{"1", "10", "2"}));
  // A start number alone runs to the last customer.
  Run("10", "");
  EXPECT_EQ(JobCustomers(), (std::vector<std::string>{"1", "10", "2", "10", "2", "3"}));
  // No customer in the range: no job, and the run ends as usual.
  Run("5", "6");
  EXPECT_EQ(device.Documents().size(), 6u);
}

// With the customer numbers zero-filled (management-ledger record 24), a
// typed number is filled as the customer ledger fills it: when its box is
// left, and before a run started by its key reads it.
TEST_F(SeplinTest, CustomerNumbersAreZeroFilledAsTheLedgerFillsThem) {
  ledgers.SetZeroFill(LedgerNo::Customers, 5);
  for (const char* n : {"00001", "00002", "00003"}) Slip(Customer(n), std::string("S") + n, Lines(1));
  SFrm_Main& f = Open();
  f.Txt_Range[0].SetText("2025/01/31");
  f.Txt_Range[2].SetFocus();
  user->Type("1");
  user->Press(forms::vbKeyReturn);
  EXPECT_EQ(f.Txt_Range[2].Text(), "00001");
  EXPECT_EQ(f.ActiveControl(), &f.Txt_Range[3]);
  user->Type("2");
  ui.ExpectMessage(kMsgPrintFinished, MsgKind::Information);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_EQ(f.Txt_Range[3].Text(), "00002");
  EXPECT_EQ(JobCustomers(), (std::vector<std::string>{"00001", "00002"}));
  // A number as long as the digits, and a blank box, stay as they are.
  f.Txt_Range[2].SetFocus();
  f.Txt_Range[2].SetText("123456");
  f.Txt_Range[3].SetFocus();
  EXPECT_EQ(f.Txt_Range[2].Text(), "123456");
  f.Txt_Range[3].SetText("  ");
  f.Txt_Range[2].SetFocus();
  EXPECT_EQ(f.Txt_Range[3].Text(), "");
}

TEST_F(SeplinTest, PagesEachFollowedByItsCopy) {
  const int32_t c = Customer("1", 1);
  Slip(c, "A-1", Lines(4));
  Slip(c, "A-2", Lines(5));
  Slip(c, "A-3", Lines(3));
  SetPagesOf(3, 5);
  SFrm_Main& f = Open();
  Run("", "");
  const std::vector<std::string> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 6u);
  const auto has = [](const std::string& job, const std::string& text) { return job.find(text) != std::string::npos; };
  // Page 1 has the amounts (slots 27, 29, 31), later pages the message of slot 17.
  const std::string message = "'*********************    請求金額は1頁目に表示しています。";
  EXPECT_TRUE(has(jobs[0], "4840 4920 '      1,200'")) << jobs[0];
  EXPECT_TRUE(has(jobs[0], "6160 4920 '          0'")) << jobs[0];
  EXPECT_TRUE(has(jobs[0], "9240 4920 '      1,200'")) << jobs[0];
  EXPECT_FALSE(has(jobs[0], message));
  for (int j : {2, 4}) {
    EXPECT_TRUE(has(jobs[static_cast<std::size_t>(j)], message));
    EXPECT_FALSE(has(jobs[static_cast<std::size_t>(j)], "'      1,200'"));
  }
  EXPECT_TRUE(has(jobs[0], "'頁№   1'"));
  EXPECT_TRUE(has(jobs[4], "'頁№   3'"));
  // The second slip's number on page 1, at its fifth row.
  EXPECT_TRUE(has(jobs[0], "1650 8790 'A-2'")) << jobs[0];
  // Page totals: 5, 5 and 2 lines of 100.
  EXPECT_TRUE(has(jobs[0], "9790 15060 '        500'")) << jobs[0];
  EXPECT_TRUE(has(jobs[4], "9790 15060 '        200'")) << jobs[4];
  // Each copy equals its page but for the title.
  for (std::size_t p = 0; p < 6; p += 2) {
    std::string expected = jobs[p];
    const std::string title = "'ご請求書'";
    ASSERT_TRUE(has(expected, title));
    expected.replace(expected.find(title), title.size(), "'ご請求書(控え)'");
    EXPECT_EQ(jobs[p + 1], expected) << p;
  }
  EXPECT_EQ(f.Cmd_Cancel.Caption(), "閉じる");
  EXPECT_FALSE(f.PBar_Print.Visible());
}

TEST_F(SeplinTest, TaxOnTheFirstPage) {
  Typ_Kanri settings{};
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecSeikyu, settings, false));
  settings.KanriLong[0] = 5;
  settings.KanriLong[1] = 1;
  ASSERT_TRUE(Fnc_WriteKanri(KanriRecSeikyu, settings, false));
  Slip(Customer("1", 0, 1), "T-1", {Line("品", 2010)});
  Open();
  Run("", "");
  const std::vector<printer::PrintEvent> texts = device.EventsOf(printer::PrintEvent::Text);
  std::map<std::string, const printer::PrintEvent*> byText;
  for (const printer::PrintEvent& e : texts) byText[e.name] = &e;
  ASSERT_TRUE(byText.count("      2,010"));
  ASSERT_TRUE(byText.count("        101"));
  ASSERT_TRUE(byText.count("      2,111"));
  EXPECT_EQ(byText["      2,111"]->fontName, "ＭＳ 明朝");
  EXPECT_EQ(byText["      2,111"]->fontSize, 14.0f);
  EXPECT_TRUE(byText["      2,111"]->bold);
}

TEST_F(SeplinTest, EscDuringARunEndsTheOpenPageAndStops) {
  const int32_t c = Customer("1", 1);
  Slip(c, "A-1", Lines(4));
  Slip(c, "A-2", Lines(5));
  Slip(c, "A-3", Lines(3));
  SetPagesOf(3, 5);
  SFrm_Main& f = Open();
  // Esc once the sixth detail line is printed: the first of page 2, the
  // third document after page 1 and its copy.
  bool pressed = false;
  ui.OnDoEvents([&](int) {
    if (pressed || DetailLinesPrinted(3) != 1) return;
    pressed = true;
    user->Press(forms::vbKeyF4);  // no second run
    user->Press(forms::vbKeyEscape);
  });
  Run("", "", kMsgPrintAborted);
  EXPECT_EQ(DetailLinesPrinted(1) + DetailLinesPrinted(3), 6);
  const std::vector<std::string> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 4u) << "page 1, its copy, page 2 and its copy";
  EXPECT_NE(jobs[2].find("'        100'"), std::string::npos) << "page 2's total: its one line";
  EXPECT_EQ(f.Cmd_Cancel.Caption(), "閉じる");
}

TEST_F(SeplinTest, AnUnreadableHeaderStopsTheRunBeforeThatInvoice) {
  Slip(Customer("1"), "A-1", Lines(2));
  const int32_t locked = Slip(Customer("2"), "B-1", Lines(2));
  Slip(Customer("3"), "C-1", Lines(2));
  Open();
  fixture::OtherHandle other(dataslot::kDHead);
  ASSERT_TRUE(other.Lock(locked));
  Run("", "", "得意先№ 2 の請求書を印刷できませんでした。\r\n印刷は中断されます。", MsgKind::Critical);
  EXPECT_EQ(JobCustomers(), (std::vector<std::string>{"1"}));
  EXPECT_FALSE(form->PrintBusy());
}

TEST_F(SeplinTest, AFailureInTheMiddleOfAPageDropsThatPage) {
  Slip(Customer("1"), "A-1", Lines(3));
  Open();
  // The device refuses every text from the second detail line on.
  ui.OnDoEvents([&](int) {
    if (DetailLinesPrinted() >= 1) device.Config().failText = true;
  });
  Run("", "", "得意先№ 1 の請求書を印刷できませんでした。\r\n印刷は中断されます。", MsgKind::Critical);
  EXPECT_TRUE(device.Documents().empty());
  EXPECT_FALSE(device.DocumentOpen());
  ui.OnDoEvents(nullptr);
  device.Config().failText = false;
  device.ClearEvents();
  Run("", "");
  const std::vector<std::string> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  // The dropped page left nothing in the next job: each line once.
  for (const char* name : {"'品1'", "'品2'", "'品3'"}) {
    const std::size_t first = jobs[0].find(name);
    ASSERT_NE(first, std::string::npos) << name;
    EXPECT_EQ(jobs[0].find(name, first + 1), std::string::npos) << name;
  }
}

// A page that did not reach the print system stops the run like any
// failure: the customer's message with the device's words, no end message.
TEST_F(SeplinTest, APageTheDeviceFailedStopsTheRunWithTheCustomersMessage) {
  Slip(Customer("1", 1), "A-1", Lines(2));
  Slip(Customer("2", 1), "B-1", Lines(2));
  Slip(Customer("3"), "C-1", Lines(2));
  struct Case {
    const char* name;
    bool printer::RecordingConfig::*refusal;
    const char* told;
  };
  const Case cases[] = {
      {"its end fails", &printer::RecordingConfig::failEnd, "PDFファイルを保存できません。\r\n/x/Seplin.pdf"},
      {"a text is refused", &printer::RecordingConfig::failText, ""},
  };
  SFrm_Main& f = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.ClearEvents();
    const std::size_t before = device.Documents().size();
    device.Config().failureText = c.told;
    // The refusal begins with the second customer.
    ui.OnDoEvents([&](int) {
      if (f.Text1.Visible() && f.Text1.Text() == "請求先2") device.Config().*c.refusal = true;
    });
    const std::string message = std::string("得意先№ 2 の請求書を印刷できませんでした。\r\n印刷は中断されます。") +
                                (*c.told ? "\r\n" : "") + c.told;
    Run("", "", message.c_str(), MsgKind::Critical);
    EXPECT_EQ(device.Documents().size() - before, 2u) << "the first invoice and its copy";
    EXPECT_FALSE(device.DocumentOpen());
    EXPECT_FALSE(f.PrintBusy());
    device.Config().*c.refusal = false;
    ui.OnDoEvents(nullptr);
  }
}

TEST_F(SeplinTest, StoredPrinterAndPaperThatDoNotFit) {
  Slip(Customer("1"), "A-1", Lines(1));
  Typ_Kanri paper{};
  paper.KanriLong[0] = 0;
  paper.KanriLong2[0] = 1;
  ASSERT_TRUE(Fnc_WriteSprintKanri(invoice::SprintRecPaper, paper, true));
  Typ_Text256 name{};
  name.TextData.Set("NOT-INSTALLED");
  ASSERT_TRUE(Fnc_WriteSprintText256(invoice::SprintRecPaper, name, true));
  Open();
  Run("", "");
  EXPECT_EQ(device.Documents().size(), 1u);
  EXPECT_EQ(device.DeviceName(), "PRN-A");
  EXPECT_EQ(device.PaperSize(), 9);
  // A stored printer that is installed prints the invoices.
  name.TextData.Set("PRN-B");
  ASSERT_TRUE(Fnc_WriteSprintText256(invoice::SprintRecPaper, name, true));
  Run("", "");
  EXPECT_EQ(device.DeviceName(), "PRN-B");
  EXPECT_EQ(device.Documents().size(), 2u);
}

TEST_F(SeplinTest, ClosingDuringARunDropsTheOpenPage) {
  const int32_t c = Customer("1");
  Slip(c, "A-1", Lines(3));
  SFrm_Main& f = Open();
  // Closed once the first detail line is printed.
  bool closed = false;
  ui.OnDoEvents([&](int) {
    if (closed || DetailLinesPrinted() != 1) return;
    closed = true;
    ui.ExpectMsgBox("現在印刷を行っています。\r\n印刷を中断しプログラムを終了しますか？", MsgKind::Question,
                    MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
    f.Unload();
  });
  f.Txt_Range[0].SetText("2025/01/31");
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_TRUE(device.Documents().empty());
  EXPECT_FALSE(device.DocumentOpen());
}

// The billing date as the user clicks into it and types: the table every
// program with a date box plays.
TEST_F(SeplinTest, BillingDateAsTheUserTypesIt) {
  testui::DateBoxPlay play;
  play.open = [this] {
    auto f = std::make_shared<SFrm_Main>(ui);
    f->Show();
    return testui::RangeDateBox(f, f->Txt_Range[0], f->Txt_Range[1], f->Txt_Range[2], testui::ScriptedMessages(ui));
  };
  play.actor = testui::ModelHands;
  testui::PlayDateBoxCases(play);
}

// The billing date takes full-width text: an era written in kanji is read
// as the date it names, within the box's ten bytes.
TEST_F(SeplinTest, BillingDateTakesAKanjiEra) {
  SFrm_Main f(ui);
  f.Show();
  forms::User user(f);
  user.Focus(f.Txt_Range[0]);
  user.Press(forms::vbKeyBack);
  user.Type("令和6/5/1");
  EXPECT_EQ(f.Txt_Range[0].Text(), "令和6/5/1");
  user.Focus(f.Txt_Range[1]);
  EXPECT_EQ(f.Txt_Range[0].Text(), "2024/05/01");
  f.Discard();
}

}  // namespace

}  // namespace seplin
