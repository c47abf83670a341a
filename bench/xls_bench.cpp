// An export at the size limit: 65,534 rows of 52 columns through the
// six-row block writes, the print style, and the .xlsx file. Reports the
// time of each step and the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "apps/export/xls/xls_export.hpp"

namespace {

// Together with 52 columns this makes 3,407,768 cells.
constexpr int kRows = 65534;
constexpr int kColumns = 52;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Column kinds of the slip export by line: texts, dates, quantities, amounts.
const char* FormatOf(int col) {
  // Columns count from 1, so column 1 is a quantity, 2 an amount, 3 to 5 are texts and 6 is the
  // first date. ValueOf picks by the same remainder; change both together, or values and formats
  // no longer match.
  switch (col % 6) {
    case 0: return "yyyy/mm/dd";
    case 1: return "#,##0";
    case 2: return "\\#,##0";
    default: return "@";
  }
}

sheet::Value ValueOf(int row, int col) {
  switch (col % 6) {
    // The day runs from 10 to 28, so it has two digits and exists in February: row 18 gives 28,
    // row 19 gives 10 again.
    case 0: return sheet::Value::Text("2024/02/" + std::to_string(10 + row % 19));
    case 1: return sheet::Value::Number((row % 1000) * 1.5);
    case 2: return sheet::Value::Currency(static_cast<int64_t>(row) * 12345);
    case 3: return sheet::Value::Text("山田商事株式会社　本店");
    case 4: return sheet::Value::Text("ABC-" + std::to_string(row));
    default: return sheet::Value::Text(col % 2 ? "ｻﾝﾌﾟﾙ" : "");
  }
}

void BM_ExportAtTheRowLimit(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("xls_bench_" + std::to_string(::getpid()) + ".xlsx")).string();
  double fill = 0, decorate = 0, write = 0;
  for (auto _ : state) {
    sheet::RecordingBackend backend;
    // The export gets a fixed time instead of the clock, so its input is the same in every run.
    XlsExport xls(backend, [] { return XlsTime{2024, 2, 29, 10, 30, 0}; });
    auto start = std::chrono::steady_clock::now();
    xls.Fnc_XlsStart(xls.Fnc_XlsSheetName("Pelvion"));
    for (int c = 1; c <= kColumns; ++c) {
      xls.Fnc_XlsCaption(c, "項目" + std::to_string(c));
      xls.Fnc_XlsColumnFormat(c, FormatOf(c));
    }
    xls.Fnc_XlsDimBuffer(kColumns);
    for (int r = 1; r <= kRows; ++r) {
      // The buffer's columns count from 0 but ValueOf's from 1. BufferIndex is read afresh for
      // each row, since this loop never moves it.
      for (int c = 0; c < kColumns; ++c) xls.RowBuffer[xls.BufferIndex][c] = ValueOf(r, c + 1);
      // The last row has to be announced: 65,534 rows are 10,922 blocks of six and two rows over.
      xls.Fnc_XlsRowDone(r == kRows);
    }
    // The column fitting counts towards the fill time.
    xls.XlsBook->AutoFit();
    fill += Seconds(start);
    start = std::chrono::steady_clock::now();
    xls.Fnc_XlsDecorate();
    decorate += Seconds(start);
    start = std::chrono::steady_clock::now();
    std::string error;
    if (!sheet::WriteXlsx(*xls.XlsBook, path, error)) state.SkipWithError(error.c_str());
    write += Seconds(start);
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const double n = static_cast<double>(state.iterations());
  state.counters["fill_s"] = fill / n;
  state.counters["decorate_s"] = decorate / n;
  state.counters["write_s"] = write / n;
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  // On Linux ru_maxrss is in kilobytes and is the highest value since the process started, so
  // anything run earlier in the process counts too.
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::filesystem::remove(path);
}
// A single iteration stops the library from repeating the long export to gain precision.
BENCHMARK(BM_ExportAtTheRowLimit)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
