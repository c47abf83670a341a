// Cost of record reads and writes through the mandatory-lock check, against
// plain pread/pwrite on the same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/fileio/file_numbers.hpp"

namespace {

constexpr int kRecords = 1000;
constexpr int kLen = 256;

// The process id keeps two runs of the program from sharing a file. Within one process each call
// gives the same path, so every benchmark closes and removes its file before the next one starts.
std::string BenchPath() {
  auto p = std::filesystem::temp_directory_path() / ("record_io_bench_" + std::to_string(::getpid()) + ".QRV");
  return p.string();
}

void BM_RecordRead(benchmark::State& state) {
  const std::string path = BenchPath();
  int16_t no = 0, err;
  Fnc_OpenRandomFile(path, no, fileio::kRangeHigh, fileio::kAccessReadWrite, fileio::kLockShared, kLen, err);
  char buf[kLen] = {};
  // Record numbers start at 1. The records are written before the timed loop so that each read
  // finds data.
  for (int r = 1; r <= kRecords; ++r) fileio::PutRecord(no, r, buf, kLen, err);
  // Another handle holds a lock elsewhere, as during a writer's update.
  int16_t other = 0;
  Fnc_OpenRandomFile(path, other, fileio::kRangeHigh, fileio::kAccessReadWrite, fileio::kLockShared, kLen, err);
  // Record 1005 lies past the 1000 records being read, so the lock never covers a record that the
  // loop asks for.
  Fnc_LockRecord(other, kRecords + 5, err);
  int r = 0;
  for (auto _ : state) {
    // Cycles through the records: r = 999 reads record 1000, and r = 1000 starts again at record
    // 1.
    fileio::GetRecord(no, r % kRecords + 1, buf, kLen, err);
    benchmark::DoNotOptimize(buf);
    ++r;
  }
  Fnc_CloseFileNo(other, err);
  Fnc_CloseFileNo(no, err);
  std::filesystem::remove(path);
}
BENCHMARK(BM_RecordRead);

void BM_RecordWrite(benchmark::State& state) {
  const std::string path = BenchPath();
  int16_t no = 0, err;
  Fnc_OpenRandomFile(path, no, fileio::kRangeHigh, fileio::kAccessReadWrite, fileio::kLockShared, kLen, err);
  char buf[kLen] = {};
  int r = 0;
  for (auto _ : state) {
    // Nothing is written beforehand, so the first 1000 writes lengthen the file and later ones
    // overwrite it.
    fileio::PutRecord(no, r % kRecords + 1, buf, kLen, err);
    ++r;
  }
  Fnc_CloseFileNo(no, err);
  std::filesystem::remove(path);
}
BENCHMARK(BM_RecordWrite);

void BM_PlainPread(benchmark::State& state) {
  const std::string path = BenchPath();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
  char buf[kLen] = {};
  // Offsets count from 0 here: the last record starts at 999 * 256 = 255744.
  for (int r = 0; r < kRecords; ++r) benchmark::DoNotOptimize(::pwrite(fd, buf, kLen, r * kLen));
  int r = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(::pread(fd, buf, kLen, (r % kRecords) * kLen));
    ++r;
  }
  ::close(fd);
  std::filesystem::remove(path);
}
BENCHMARK(BM_PlainPread);

void BM_LockUnlock(benchmark::State& state) {
  const std::string path = BenchPath();
  int16_t no = 0, err;
  Fnc_OpenRandomFile(path, no, fileio::kRangeHigh, fileio::kAccessReadWrite, fileio::kLockShared, kLen, err);
  for (auto _ : state) {
    // One iteration is the pair, so the reported time covers both calls.
    Fnc_LockRecord(no, 4, err);
    Fnc_UnlockRecord(no, 4, err);
  }
  Fnc_CloseFileNo(no, err);
  std::filesystem::remove(path);
}
BENCHMARK(BM_LockUnlock);

}  // namespace
