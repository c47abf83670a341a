// Morvane's CSV import of 10,000 products into an emptied ledger, as the
// import screen runs it: the whole file read and converted, the ledger and
// its tables emptied, every line written by the imported-record writer (its
// own lock, file set and number-table insertion per line), then every
// product table emptied and rebuilt from the ledger.
//
// Product numbers ascend with the lines; codes and names come in random order.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "apps/admin/import/import_screen.hpp"
#include "common/data/data_files.hpp"
#include "platform/codepage/codepage.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/ui/unattended_ui.hpp"

namespace {

using namespace morvane;

std::string Digits(int width, long long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*lld", width, value);
  return text;
}

void BM_ImportProducts(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    fixture::DataFolder folder;
    folder.CreateLedger();
    const std::filesystem::path programs = folder.Root() / "bin";
    std::filesystem::create_directories(programs);
    std::string data = folder.DataDir();
    data.pop_back();
    std::ofstream(programs / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=" << data << "\r\n";
    const std::filesystem::path csv = folder.Root() / "goods.csv";
    {
      std::mt19937 random(20261217);
      std::ofstream out(csv, std::ios::binary);
      for (int i = 1; i <= n; ++i) {
        const std::string line = std::to_string(i) + ",品名" + std::to_string(random() % 100000) + ",規格A," +
                                 Digits(13, random() % 10000000000000LL) + "," +
                                 Digits(13, random() % 10000000000000LL) + ",白,12.5,M,個,123.45,150";
        out << cp932::Encode(line) << "\r\n";
      }
    }
    Fnc_CloseAllFiles();
    testui::Unattended ui("import_bench", programs.string(), testui::Unattended::Questions::AnswerYes);
    SFrm_Sub13 form(ui);
    form.Show();
    form.Text1.SetText(csv.string());
    state.ResumeTiming();
    if (!form.Fnc_InportData(SFrm_Sub13::kProducts, true, false, false)) state.SkipWithError("import failed");
    state.PauseTiming();
    form.Discard();
    Fnc_CloseAllFiles();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_ImportProducts)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);
