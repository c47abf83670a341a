// Several workstations on one data folder while customers are renamed:
// writer processes add customers and change the number, company and store
// name of stored ones (each change a removal and an insertion in all three
// indexes) while reader processes list the indexes. A reader may miss an
// entry or see one twice in the middle of an update, but it must never hand
// back a record number the ledger does not hold; afterwards every customer
// is in every index exactly once, under the keys of its stored record.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/records/customer.hpp"
#include "common/search/ledger_search.hpp"
#include "keyindex/keyindex.hpp"
#include "testing/datafolder/data_folder.hpp"

namespace {

constexpr int kSeeded = 150;
constexpr int kAdders = 3;
constexpr int kRenamers = 3;
constexpr int kReaders = 4;
constexpr int kPerWriter = 60;
constexpr int kTotal = kSeeded + kAdders * kPerWriter;

Typ_TokuiSearchEntry EntryOf(int16_t kind, const Typ_Tokui& customer, int32_t recNo) {
  Typ_TokuiSearchEntry e{};
  const FixedText<20>* names[] = {nullptr, &customer.SyaName, &customer.TenName};
  e.EntryKey.SetBytes(kind == 0 ? customer.TokuisakiNo.Bytes() : names[kind]->Bytes());
  e.RecNo = recNo;
  e.SyaName = customer.SyaName;
  e.TenName = customer.TenName;
  return e;
}

// One customer stored as a writer stores it: the second handle set opened
// for the update, counter record 2 locked (tried again while another
// workstation holds it), then either a new record at the count + 1 or stored
// record `pick(count)` changed by `change`, and its three index entries.
template <typename Pick, typename Change>
bool StoreCustomer(bool add, Pick pick, Change change) {
  if (!Fnc_OpenKanriFile2() || !Fnc_OpenCustomerFiles2()) return false;
  const int kanri2 = dataslot::Second(dataslot::kKanri);
  const int tokui = dataslot::Second(dataslot::kTokui);
  const int16_t kanriNo = FileNoTable[static_cast<std::size_t>(kanri2)];
  int16_t err = 0;
  while (!Fnc_LockRecord(kanriNo, KanriRecTokui, err)) std::this_thread::sleep_for(std::chrono::microseconds(200));
  bool ok = false;
  {
    dataio::Retry retry;
    Typ_Kanri counter;
    if (dataio::ReadRecord(kanri2, KanriRecTokui, counter, retry)) {
      int32_t recNo = 0;
      Typ_Tokui before{}, after{};
      if (add) {
        recNo = counter.KanriLong[0] + 1;
        counter.KanriLong[0] = recNo;
        ok = dataio::WriteRecord(kanri2, KanriRecTokui, counter, retry);
      } else {
        recNo = pick(counter.KanriLong[0]);
        ok = dataio::ReadRecord(tokui, recNo, before, retry);
        after = before;
      }
      change(after);
      ok = ok && Fnc_PadRandomFile(static_cast<int16_t>(tokui), recNo) &&
           dataio::WriteRecord(tokui, recNo, after, retry);
      for (int16_t kind = 0; ok && kind < 3; ++kind) {
        const Typ_TokuiSearchEntry old = EntryOf(kind, before, recNo);
        ok = Fnc_UpdateSearchIndexTokuisaki(kind, recNo, add ? nullptr : &old, EntryOf(kind, after, recNo));
      }
    }
  }
  Fnc_UnlockRecord(kanriNo, KanriRecTokui, err);
  Fnc_CloseCustomerFiles2();
  Fnc_CloseKanriFile2();
  return ok;
}

// Keys spread over the whole range, so entries move inside blocks, blocks
// split and, with the renames, empty and disappear.
void Name(Typ_Tokui& customer, std::mt19937& random, int writer) {
  char number[16];
  std::snprintf(number, sizeof number, "%05u%d", static_cast<unsigned>(random() % 100000), writer);
  customer.TokuisakiNo.Set(number);
  customer.SyaName.Set("社" + std::to_string(random() % 40));
  customer.TenName.Set("店" + std::to_string(random() % 9));
}

// A child process: opens its own handles, runs `body` and ends with its
// result. Nothing is shared with the parent but the folder and `stop`.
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

int WaitFor(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Every record number a reader is handed must be one the ledger holds.
int CheckRecords(const std::vector<int32_t>& recNos, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const int32_t r = recNos[static_cast<std::size_t>(i)];
    if (r < 1 || r > kTotal) return 4;
  }
  return 0;
}

TEST(ConcurrentRenames, ReadersNeverSeeARecordTheLedgerDoesNotHold) {
  fixture::DataFolder data;
  data.CreateLedger();
  std::mt19937 seed(99);
  for (int i = 0; i < kSeeded; ++i) {
    ASSERT_TRUE(StoreCustomer(true, [](int32_t) { return 0; }, [&](Typ_Tokui& c) { Name(c, seed, 9); }));
  }
  Fnc_CloseAllFiles();

  // Set by the parent when the writers are done; the readers go on until then.
  auto* stop = static_cast<std::atomic<int>*>(
      mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(stop, MAP_FAILED);
  new (stop) std::atomic<int>(0);

  std::vector<pid_t> writers;
  for (int w = 0; w < kAdders + kRenamers; ++w) {
    const bool add = w < kAdders;
    writers.push_back(Spawn([w, add] {
      std::mt19937 random(static_cast<unsigned>(w + 1));
      auto pick = [&](int32_t count) { return static_cast<int32_t>(random() % static_cast<unsigned>(count)) + 1; };
      for (int i = 0; i < kPerWriter; ++i) {
        if (!StoreCustomer(add, pick, [&](Typ_Tokui& c) { Name(c, random, w); })) return 1;
      }
      return 0;
    }));
  }
  std::vector<pid_t> readers;
  for (int r = 0; r < kReaders; ++r) {
    readers.push_back(Spawn([r, stop] {
      // Readers take no lock and do not read counter record 2, which the
      // writers hold almost all the time.
      for (int round = 0; round < 20 || stop->load() == 0; ++round) {
        std::vector<std::string> keys, names;
        std::vector<int32_t> recNos;
        int32_t count = 0, pos = 0;
        const int16_t kind = static_cast<int16_t>((r + round) % 3);
        if (!Fnc_SearchCustomer(kind, 0, 2, "", keys, names, recNos, count, pos)) return 3;
        if (const int bad = CheckRecords(recNos, count)) return bad;
        recNos.clear();
        count = 0;
        if (!Fnc_SelectCustomer(kSelectAllByName, "", "", recNos, count)) return 5;
        if (const int bad = CheckRecords(recNos, count)) return bad;
      }
      return 0;
    }));
  }

  for (pid_t pid : writers) EXPECT_EQ(WaitFor(pid), 0) << "writer";
  stop->store(1);
  for (pid_t pid : readers) EXPECT_EQ(WaitFor(pid), 0) << "reader";
  munmap(stop, sizeof(std::atomic<int>));

  ASSERT_TRUE(Fnc_OpenKanriFiles() && Fnc_OpenCustomerFiles());
  Typ_Kanri counter;
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecTokui, counter, false));
  ASSERT_EQ(counter.KanriLong[0], kTotal);
  for (int16_t kind = 0; kind < 3; ++kind) {
    keyindex::IndexReport report;
    ASSERT_TRUE(Fnc_CheckSearchIndexTokuisaki(kind, report, 0));
    for (const auto& p : report.problems) ADD_FAILURE() << "index " << kind << ": " << p.Describe();
    EXPECT_TRUE(report.Ok()) << "index " << kind;
    EXPECT_EQ(report.entries, kTotal) << "index " << kind;
  }
  // Each record's entries carry the keys of the record as stored last.
  for (int32_t r = 1; r <= kTotal; ++r) {
    Typ_Tokui customer;
    ASSERT_TRUE(Fnc_ReadTokui(r, customer));
    for (int16_t kind = 0; kind < 3; ++kind) {
      dataio::Retry retry;
      Typ_SearchMirror mirror;
      Typ_TokuiSearchEntry entry;
      ASSERT_TRUE(dataio::ReadRecord(dataslot::kTokuiS1M + kind, r, mirror, retry));
      ASSERT_TRUE(dataio::ReadRecord(dataslot::kTokuiS1 + kind, mirror.EntrySlot, entry, retry));
      EXPECT_EQ(entry.EntryKey.Bytes(), EntryOf(kind, customer, r).EntryKey.Bytes()) << r << " " << kind;
    }
  }
}

}  // namespace
