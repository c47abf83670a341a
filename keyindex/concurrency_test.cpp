// Several workstations on one data folder: writer processes add customers
// under the lock of their counter record while a reader process searches.
// Afterwards every customer is in every index exactly once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/search/ledger_search.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/transaction.hpp"
#include "testing/datafolder/data_folder.hpp"

namespace {

constexpr int kWriters = 3;
constexpr int kPerWriter = 120;

// One customer stored as a writer stores it, through the customer
// transaction: the second handle set opened for the update, counter record 2
// locked (trying again while another workstation holds it), the record and
// its three index entries written.
bool AddCustomer(const std::string& number, const std::string& name) {
  Typ_Tokui customer = Fnc_GetBlankTokui();
  customer.TokuisakiNo.Set(number);
  customer.SyaName.Set(name);
  customer.TenName.Set(name);
  const Typ_Tokui2 customer2 = Fnc_GetBlankTokui2();
  while (true) {
    keyindex::CustomerTransaction tx;
    if (tx.Locked()) {
      int32_t recNo = 0;
      return tx.Write(recNo, customer, customer2);
    }
    if (tx.Failure() != keyindex::TxFailure::Lock) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// A child process of this test: opens its own handles, runs `body` and ends
// with 0 on success. Nothing is shared with the parent but the folder.
template <typename Body>
pid_t Spawn(Body body) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  for (auto& no : FileNoTable) no = 0;  // the parent's handles are not ours
  dataio::SetWaitFunction(nullptr);
  RetryWait = 10;
  if (!Fnc_OpenKanriFiles() || !Fnc_OpenCustomerFiles()) _exit(2);
  _exit(body());
}

TEST(ConcurrentWriters, EveryCustomerEndsUpInEveryIndexOnce) {
  fixture::DataFolder data;
  data.CreateLedger();
  Fnc_CloseAllFiles();

  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(Spawn([w] {
      std::mt19937 random(static_cast<unsigned>(w + 1));
      for (int i = 0; i < kPerWriter; ++i) {
        // Keys spread over the whole range, so entries move inside blocks
        // and blocks split while other processes write and read.
        char number[16];
        std::snprintf(number, sizeof number, "%05u%d", static_cast<unsigned>(random() % 100000), w);
        if (!AddCustomer(number, "店" + std::to_string(i % 7))) return 1;
      }
      return 0;
    }));
  }
  const pid_t reader = Spawn([] {
    // Readers take no lock and may see an index in mid-update: they must
    // never fail or hand back a record number outside the ledger. (They do
    // not read counter record 2: the writers hold it almost all the time.)
    for (int round = 0; round < 200; ++round) {
      std::vector<std::string> keys, names;
      std::vector<int32_t> recNos;
      int32_t count = 0, pos = 0;
      if (!Fnc_SearchCustomer(0, 0, kMatchFrom, "", keys, names, recNos, count, pos)) return 3;
      for (int32_t r : recNos) {
        if (r < 1 || r > kWriters * kPerWriter) return 4;
      }
    }
    return 0;
  });

  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer " << WEXITSTATUS(status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "reader " << WEXITSTATUS(status);

  ASSERT_TRUE(Fnc_OpenKanriFiles() && Fnc_OpenCustomerFiles());
  Typ_Kanri counter;
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecTokui, counter, false));
  EXPECT_EQ(counter.KanriLong[0], kWriters * kPerWriter);
  for (int16_t kind = 0; kind < 3; ++kind) {
    keyindex::IndexReport report;
    ASSERT_TRUE(Fnc_CheckSearchIndexTokuisaki(kind, report, 0));
    EXPECT_TRUE(report.Ok()) << "index " << kind << ": " << report.problems.size() << " problems";
    EXPECT_EQ(report.entries, kWriters * kPerWriter) << "index " << kind;
    EXPECT_EQ(report.unindexed, 0) << "index " << kind;
  }
}

}  // namespace
