// A workstation ready to print slips in a test: a data folder with the
// ledgers open (fixture::Ledgers), the recording printer "P1" (no margins,
// bins 1 and 15, A4 and the 11 x 5 inch slip paper) and a fake spooler that
// knows P1's bins and defaults, both installed as the process-wide ones, and
// the print settings of both turnaround types stored as a workstation would
// have them:
//
//   fixture::SlipPrinting bench;
//   auto settings = fixture::SlipPrinting::Defaults(0);
//   settings.option.DpNoPrint = 1;
//   bench.Store(0, settings);
//   const int32_t recNo = bench.ledgers.AddSlip(head, lines);
//   Fnc_LoadPrintSetting(0); ...
//   EXPECT_EQ(bench.device.GridText(0, 0), "...");
#pragma once

#include <string>

#include "common/records/kanri.hpp"
#include "platform/printer/recording_device.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/printer/fake_spooler.hpp"

namespace fixture {

// Paper number of the slip paper on P1.
inline constexpr int16_t kSlipPaper = 300;

class SlipPrinting {
 public:
  SlipPrinting();
  ~SlipPrinting();
  SlipPrinting(const SlipPrinting&) = delete;
  SlipPrinting& operator=(const SlipPrinting&) = delete;

  struct Settings {
    std::string printer;  // stored as given, padded with spaces
    Typ_PrintOption option;
    Typ_KanriRaw coord;
    Typ_KanriRaw paper;
  };
  // Printer "P1", "ＭＳ 明朝" 10 pt, the page sized to 11 x 5 inches, no
  // margins, every item offset 0 (stored 127), no bin or paper chosen.
  static Settings Defaults(int type);
  // Writes the four records of the type; fails the test when a write fails.
  void Store(int type, const Settings& settings);
  // KANRI record 1: the three own-company lines.
  void SetCompany(const std::string& line1, const std::string& line2, const std::string& line3);

  Ledgers ledgers;
  printer::RecordingPrinter device;
  testprinter::FakeSpooler spooler;

 private:
  printer::PrinterDevice* previous_device_;
  printer::Spooler* previous_spooler_;
};

}  // namespace fixture
