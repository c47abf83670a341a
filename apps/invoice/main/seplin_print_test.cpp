// Seplin printing for real: an invoice and its copy through the system
// spooler, PDF出力 and the Qt device into PDF files read back, their texts
// where the recording printer puts them; and the invoices that could not be
// written, with the customer's message and no end message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "apps/invoice/main/main_form.hpp"
#include "platform/forms/user.hpp"
#include "platform/printer/recording_device.hpp"
#include "testing/faults/fault_copy.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/pdf/pdf_printing.hpp"
#include "testing/pdf/pdf_reader.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace seplin {

namespace {

namespace fs = std::filesystem;
using forms::MsgKind;

Typ_DMeisai Line(const std::string& name, int64_t amount) {
  Typ_DMeisai line{};
  line.Hinmei.Set(name);
  line.Suuryou = 10;
  line.BaiTanka = Currency::FromRaw(amount * Currency::kScale);
  line.BaikaKingaku = Currency::FromRaw(amount * Currency::kScale);
  return line;
}

class SeplinPrinting : public ::testing::Test {
 protected:
  SeplinPrinting() : printing(ledgers.Folder().Root().string()) {
    std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    ui.SetProgramFolder(ledgers.Folder().Root().string());
    ui.SetExeName("Seplin");
    Typ_Tokui t{};
    Typ_Tokui2 t2{};
    t.TokuisakiNo.Set("1");
    t.SyaName.Set("得意先1");
    t2.SeikyusyoName.Set("請求先1");
    t2.SeikyusyoKingaku = 1;
    t2.SeikyusyoHikae = 1;  // with a copy
    const int32_t customer = ledgers.AddCustomer(t, t2);
    Typ_DHead h{};
    h.TokuiRecNo = customer;
    h.SeikyuDate.Set("20250131");
    h.HacchuDate.Set("20250115");
    h.AiteDenpyouNo.Set("A-1");
    h.BaikaKingakuGoukei = Currency::FromRaw(600 * Currency::kScale);
    ledgers.AddSlip(h, {Line("品1", 100), Line("品2", 200), Line("品3", 300)});
    form = std::make_unique<SFrm_Main>(ui);
    form->Show();
  }
  ~SeplinPrinting() override {
    if (form && form->IsLoaded()) form->Discard();
  }
  // Prints the invoices of 2025/01/31; `message` ends the run.
  void Run(const std::string& message, MsgKind kind) {
    form->Txt_Range[0].SetText("2025/01/31");
    ui.ExpectMessage(message, kind);
    forms::User(*form).Press(forms::vbKeyF4);
    ui.Verify();
  }

  fixture::Ledgers ledgers;
  fixture::PdfPrinting printing;
  testui::ScriptedUi ui;
  std::unique_ptr<SFrm_Main> form;
};

// Every text of a job of the recording printer that `page` must hold at
// the same place (twips from the corner of the sheet, PDF出力 printing to
// the edges), within a millimetre; the layout's fonts have fixed widths.
void ExpectTextsOfJob(const testpdf::Page& page, const std::vector<printer::PrintEvent>& texts, int job) {
  int checked = 0;
  for (const printer::PrintEvent& e : texts) {
    if (e.job != job) continue;
    std::string text = e.name;
    std::size_t lead = 0;
    while (lead < text.size() && text[lead] == ' ') ++lead;
    text.erase(0, lead);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // poppler parts its words at blanks and keeps none of them.
    if (text.empty() || text.find(' ') != std::string::npos || text.find("　") != std::string::npos) continue;
    const double narrow = e.fontSize / 2;  // points
    EXPECT_TRUE(testpdf::TextAt(page, text, e.twipsX / 20 + lead * narrow, e.twipsY / 20, narrow)) << e.name;
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

TEST_F(SeplinPrinting, AnInvoiceAndItsCopyAreWrittenWhereTheLayoutPlacesThem) {
  // The run on the recording printer first: where each text belongs.
  printer::RecordingConfig config;
  config.printers = {printer::MakeBorderlessPrinter("PDF出力")};
  printer::RecordingPrinter recording(config);
  {
    printer::ScopedDevice scoped(recording);
    Run(kMsgPrintFinished, MsgKind::Information);
  }
  ASSERT_EQ(recording.Documents(), (std::vector<int>{1, 1}));
  const std::vector<printer::PrintEvent> texts = recording.EventsOf(printer::PrintEvent::Text);

  // Printed for real: the end message names where the files went.
  Run(std::string(kMsgPrintFinished) + "\r\nPDFファイルの保存先：" + printing.Folder(), MsgKind::Information);
  ASSERT_EQ(printing.Written().size(), 2u) << "the invoice and its copy";
  for (int job = 1; job <= 2; ++job) {
    SCOPED_TRACE(job);
    const testpdf::Document pdf = testpdf::Read(printing.Written()[static_cast<std::size_t>(job - 1)]);
    ASSERT_TRUE(pdf.read);
    ASSERT_EQ(pdf.pages.size(), 1u);
    const testpdf::Page& page = pdf.pages[0];
    EXPECT_NEAR(page.width, 210 * testpdf::kPointsPerMm, 0.5);  // A4, PDF出力's own paper
    EXPECT_NEAR(page.height, 297 * testpdf::kPointsPerMm, 0.5);
    ExpectTextsOfJob(page, texts, job);
    const std::string all = page.Text();
    for (const char* text : {"請求先1", "A-1", "品1", "品2", "品3"}) EXPECT_NE(all.find(text), std::string::npos) << text;
    EXPECT_EQ(all.find("(控え)") != std::string::npos, job == 2) << all;
  }
}

// An invoice that could not be written ends the run with the customer's
// message and the device's words; what was written before it stays.
TEST_F(SeplinPrinting, AnInvoiceNotWrittenStopsTheRunWithoutTheEndMessage) {
  const std::string failed = "得意先№ 1 の請求書を印刷できませんでした。\r\n印刷は中断されます。\r\n";
  {
    fixture::FaultyCopies faults;
    faults.FailRename(2);  // the copy cannot take its final name
    Run(failed + "PDFファイルを保存先フォルダに保存できません。\r\n" + printing.Folder(), MsgKind::Critical);
    EXPECT_TRUE(faults.Fired());
  }
  ASSERT_EQ(printing.Written().size(), 1u) << "the invoice, not its copy";
  EXPECT_EQ(printing.FolderEntries().size(), 1u);
  EXPECT_FALSE(form->PrintBusy());

  const fs::path plain = ledgers.Folder().Root() / "plain";
  std::ofstream(plain) << "x";
  printing.SetFolder((plain / "pdf").string());
  Run(failed + "PDFの保存先フォルダを作成できません。\r\n" + printing.Folder(), MsgKind::Critical);
  EXPECT_EQ(printing.Written().size(), 1u);
}

}  // namespace

}  // namespace seplin
