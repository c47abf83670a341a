/*
 * Builds the bench for slip printing tests. The recording device and the fake spooler must
 * describe the same printers, since each is filled separately; the constructor installs both for
 * the whole process and then stores default settings for each turnaround type. The destructor puts
 * the earlier device and spooler back.
 */
#include "testing/printer/slip_printing.hpp"

#include <gtest/gtest.h>

#include "common/data/record_access.hpp"
#include "common/records/kanri2_map.hpp"
#include "common/records/kanri_map.hpp"

namespace fixture {

namespace {

printer::RecordingConfig DeviceConfig() {
  printer::RecordedPrinter p1 = printer::MakeBorderlessPrinter("P1");
  // The sizes are in 1/1440 inch: 11 x 1440 = 15840 and 5 x 1440 = 7200, with the printable area
  // covering the whole sheet.
  p1.papers.push_back(printer::RecordedPaper{kSlipPaper, 15840, 7200, 0, 0, 15840, 7200});
  p1.bins = {1, 15};
  p1.defaultBin = 1;
  printer::RecordingConfig config;
  config.printers = {p1, printer::MakeRecordedPrinter("P2")};
  return config;
}

}  // namespace

SlipPrinting::SlipPrinting() : device(DeviceConfig()) {
  auto& p1 = spooler.AddPrinter("P1");
  // The same slip paper in 1/1000 mm: 11 x 25400 = 279400 and 5 x 25400 = 127000. It must keep the
  // number the device uses.
  p1.papers = {{9, "A4", 210000, 297000}, {kSlipPaper, "ターンアラウンド1-2型", 279400, 127000}};
  p1.bins = {{1, "上段", "Upper"}, {15, "手差し", "Manual"}};
  p1.defaultPaper = 9;
  p1.defaultBin = 1;
  spooler.AddPrinter("P2").papers = {{9, "A4", 210000, 297000}};
  previous_device_ = printer::InstallDevice(&device);
  previous_spooler_ = printer::InstallSpooler(&spooler);
  for (int type = 0; type < kTurnaroundTypeCount; ++type) Store(type, Defaults(type));
}

SlipPrinting::~SlipPrinting() {
  printer::InstallDevice(previous_device_);
  printer::InstallSpooler(previous_spooler_);
}

SlipPrinting::Settings SlipPrinting::Defaults(int /*type*/) {
  Settings s;
  s.printer = "P1";
  s.option.FontName.Set("ＭＳ 明朝");
  s.option.FontSize = 10;
  s.option.PaperWidth = 11;
  s.option.PaperHeight = 5;
  s.option.PSAssign = 1;
  // Offsets are stored shifted by kPrintCoordOffsetZero, so a zero byte would not mean an offset
  // of zero.
  for (int i = 0; i < 160; ++i) s.coord.RawByte[i] = kPrintCoordOffsetZero;
  return s;
}

void SlipPrinting::Store(int type, const Settings& settings) {
  Typ_Text256 name;
  name.TextData.Set(settings.printer);
  EXPECT_TRUE(Fnc_WriteText256(Kanri2RecPrinterName[type], name, true));
  EXPECT_TRUE(Fnc_WritePrintOption(Kanri2RecPrintOption[type], settings.option, true));
  EXPECT_TRUE(Fnc_WriteKanriRaw(Kanri2RecPrintCoord[type], settings.coord, true));
  EXPECT_TRUE(Fnc_WriteKanriRaw(Kanri2RecPaper[type], settings.paper, true));
}

void SlipPrinting::SetCompany(const std::string& line1, const std::string& line2, const std::string& line3) {
  Typ_Kanri company;
  // The record is read first so that its other contents survive the write.
  EXPECT_TRUE(Fnc_ReadKanri(KanriRecCompany, company, false));
  company.KanriName[0].Set(line1);
  company.KanriName[1].Set(line2);
  company.KanriName[2].Set(line3);
  EXPECT_TRUE(Fnc_WriteKanri(KanriRecCompany, company, false));
}

}  // namespace fixture
