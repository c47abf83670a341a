#include "apps/admin/rebuild/search_key_rebuild.hpp"

#include <algorithm>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/entries/entries.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/records/customer.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"
#include "common/records/product.hpp"
#include "keyindex/keyindex.hpp"

namespace morvane {

int16_t SearchKeyReNewCancel = 0;

namespace rebuild {

int32_t Percent(int32_t i, int32_t n) {
  if (n <= 0) return 0;
  return static_cast<int32_t>(static_cast<double>(i) / static_cast<double>(n) * 100.0);
}

namespace {

constexpr int kLedgerSlot = dataslot::Second(dataslot::kKanri);

// The records of a file of the ledger's set through its second-set slot,
// as the walk reads them (in record order). Under the claim of the ledger's
// files they are read in parts of many records, each part in one read with
// no lock check (no other handle can hold a lock in a claimed file);
// otherwise one by one under the retry protocol.
class MainFile {
 public:
  MainFile(int slot, bool claimed) : slot_(slot), length_(dataslot::RecordLength(slot)), claimed_(claimed) {}

  template <typename T>
  bool Read(int32_t i, T& record, dataio::Retry& retry) {
    if (!claimed_) return dataio::ReadRecord(slot_, i, record, retry);
    static_assert(std::is_trivially_copyable_v<T>);
    const char* at = Part(i, sizeof(T), retry);
    if (at == nullptr) return false;
    std::memcpy(&record, at, sizeof(T));
    return true;
  }

 private:
  // Record i in the part read last, read now when it is not there (bytes
  // past the end of the file read as 0).
  const char* Part(int32_t i, std::size_t used, dataio::Retry& retry) {
    if (i < 1 || length_ <= 0 || used > static_cast<std::size_t>(length_)) return nullptr;
    const auto len = static_cast<std::size_t>(length_);
    if (i < first_ || i >= first_ + static_cast<int32_t>(part_.size() / len)) {
      int16_t fileNo = 0;
      if (!dataslot::FileNoOf(slot_, fileNo) || fileNo == 0) return nullptr;
      part_.resize(std::max<std::size_t>(1, kPartBytes / len) * len);
      first_ = i;
      if (!retry.Do([&](int16_t& err) {
            return fileio::ReadBytesAt(fileNo, static_cast<uint64_t>(i - 1) * len, part_.data(), part_.size(), false,
                                       err);
          })) {
        part_.clear();
        return nullptr;
      }
    }
    return part_.data() + static_cast<std::size_t>(i - first_) * len;
  }

  static constexpr std::size_t kPartBytes = 1 << 20;
  int slot_;
  int length_;
  bool claimed_;
  int32_t first_ = 0;
  std::vector<char> part_;
};

// The billing-day counts of SCHECK as the slip walk adds to them: under the
// claim of the ledger's files the file is read once, counted in memory and
// written once at the end; otherwise each count is read, padded to and
// written under the retry protocol.
class DayCounts {
 public:
  DayCounts() : slot_(dataslot::Second(dataslot::kSCheck)) {}

  bool Hold(dataio::Retry& retry) {
    uint64_t length = 0;
    int16_t err = 0;
    if (!dataslot::FileNoOf(slot_, fileNo_) || fileNo_ == 0 || !fileio::FileLength(fileNo_, length, err)) return false;
    bytes_.assign(static_cast<std::size_t>(length), 0);
    held_ = length == 0 || retry.Do([&](int16_t& e) {
      return fileio::ReadBytesAt(fileNo_, 0, bytes_.data(), bytes_.size(), false, e);
    });
    return held_;
  }

  // One more slip on day record `day` (1..kSCheckRecordCount).
  bool Add(int32_t day, dataio::Retry& retry) {
    if (!held_) {
      Typ_SCheck count;
      if (!dataio::ReadRecord(slot_, day, count, retry)) return false;
      ++count.SeikyuDayCount;
      return Fnc_PadRandomFile(static_cast<int16_t>(slot_), day) && dataio::WriteRecord(slot_, day, count, retry);
    }
    // Bytes past the end read as 0, and the blank records a padding adds
    // are zeros too.
    const std::size_t at = static_cast<std::size_t>(day - 1) * sizeof(Typ_SCheck);
    if (bytes_.size() < at + sizeof(Typ_SCheck)) bytes_.resize(at + sizeof(Typ_SCheck), 0);
    Typ_SCheck count;
    std::memcpy(&count, bytes_.data() + at, sizeof count);
    ++count.SeikyuDayCount;
    std::memcpy(bytes_.data() + at, &count, sizeof count);
    changed_ = true;
    return true;
  }

  // Writes the counts held, when any changed.
  bool WriteBack(dataio::Retry& retry) {
    if (!held_ || !changed_) return true;
    changed_ = false;
    return retry.Do([&](int16_t& err) {
      return fileio::WriteBytesAt(fileNo_, 0, bytes_.data(), bytes_.size(), false, err);
    });
  }

 private:
  int slot_;
  int16_t fileNo_ = 0;
  bool held_ = false;
  bool changed_ = false;
  std::vector<char> bytes_;
};

// What differs between the three ledgers.
struct Kind {
  const char* caption;            // the progress text before "p%)"
  int32_t counterRecord;          // the writers' lock record
  std::span<const int> fileSet;   // first-set slots of the ledger's files
  keyindex::LedgerOf ledger;      // whose tables the engine builds
  // Reads record i of the main file and enters it into every table of the
  // ledger.
  std::function<bool(int32_t i, MainFile& main, dataio::Retry& retry)> indexRecord;
  DayCounts* days = nullptr;      // the slip walk's billing-day counts
};

// The writer handles of one run: what it opens, and the lock it holds, are
// given up on every way out (the lock before the handle that holds it).
class RunHandles {
 public:
  RunHandles(std::span<const int> fileSet, HeldLock held) : lock_(std::move(held)) {
    opened_ = OpenSlot(kLedgerSlot);
    for (int slot : fileSet) {
      slots_.push_back(dataslot::Second(slot));
      opened_ = OpenSlot(dataslot::Second(slot)) && opened_;
    }
  }
  ~RunHandles() {
    lock_.reset();
    for (auto it = slots_.rbegin(); it != slots_.rend(); ++it) dataio::CloseSlot(*it);
    dataio::CloseSlot(kLedgerSlot);
  }
  RunHandles(const RunHandles&) = delete;
  RunHandles& operator=(const RunHandles&) = delete;

  bool Opened() const { return opened_; }
  // The counter record locked through slot 100: handed over or taken now.
  bool Lock(int32_t counterRecord) {
    if (lock_ && (!lock_->Held() || lock_->Slot() != kLedgerSlot || lock_->RecordNo() != counterRecord)) {
      return false;
    }
    if (!lock_) lock_ = std::make_unique<dataio::RecordLock>(kLedgerSlot, counterRecord);
    return lock_->Held();
  }
  dataio::RecordLock& Held() { return *lock_; }

 private:
  static bool OpenSlot(int slot) { return FileNoTable[static_cast<std::size_t>(slot)] != 0 || dataio::OpenSlot(slot); }

  HeldLock lock_;
  std::vector<int> slots_;
  bool opened_ = false;
};

void ShowProgress(const Progress& progress, const char* caption, int32_t i, int32_t n) {
  if (progress.label != nullptr) progress.label->SetCaption(caption + std::to_string(Percent(i, n)) + "%)");
  if (progress.bar != nullptr) progress.bar->SetValue(i);
  if (progress.yield) progress.yield();
}

bool Run(const Kind& kind, const Progress& progress, HeldLock held,
         const std::function<bool(const Typ_Kanri& counter, dataio::Retry& retry)>& before = {}) {
  RunHandles handles(kind.fileSet, std::move(held));
  if (!handles.Lock(kind.counterRecord)) return false;
  if (!handles.Opened()) return false;
  dataio::Retry retry;
  Typ_Kanri counter;
  if (!handles.Held().Read(counter, retry)) return false;
  const int32_t n = counter.KanriLong[0];
  int32_t fileRecords = 0;
  // A counter beyond the main file counts records that were never written.
  if (!dataio::RecordCount(dataslot::Second(kind.fileSet.front()), fileRecords) ||
      !dataio::CounterFitsFile(n, fileRecords)) {
    return false;
  }
  if (before && !before(counter, retry)) return false;
  if (progress.bar != nullptr) {
    progress.bar->SetMin(1);
    progress.bar->SetMax(n <= 1 ? 2 : n);
  }
  // While the caller holds the claim of the ledger's index files, the
  // tables are built in memory and written once at the end; otherwise each
  // insertion writes its files as it goes.
  // The main file and SCHECK are read (and SCHECK counted) in memory then
  // too.
  keyindex::LedgerBuild build(kind.ledger);
  const bool inMemory = build.Begin(retry) && (kind.days == nullptr || kind.days->Hold(retry));
  MainFile main(dataslot::Second(kind.fileSet.front()), inMemory);
  bool walked = true;
  for (int32_t i = 1; i <= n; ++i) {
    ShowProgress(progress, kind.caption, i, n);
    if (SearchKeyReNewCancel != 0) break;
    if (!kind.indexRecord(i, main, retry)) {
      walked = false;
      break;
    }
  }
  // After an abort or a failed step the tables hold the records before it,
  // as they would have been written one by one.
  const bool written = !inMemory || (build.WriteOut(retry) && (kind.days == nullptr || kind.days->WriteBack(retry)));
  return walked && written;
}

// The counters of each counter record: the field, the first-set slot of the
// file it counts, and their names in messages.
struct CounterOf {
  int32_t record;
  int field;
  int slot;
  const char* what;
  const char* file;
};
constexpr CounterOf kCounters[] = {
    {KanriRecGoods, kanri3::kGoodsCount, dataslot::kGoods, "商品", "商品ファイル"},
    {KanriRecTokui, kanri2::kTokuiCount, dataslot::kTokui, "得意先", "得意先ファイル"},
    {KanriRecDenpyou, kanri4::kDHeadCount, dataslot::kDHead, "伝票", "伝票ファイル"},
    {KanriRecDenpyou, kanri4::kDMeisaiCount, dataslot::kDMeisai, "伝票明細", "伝票明細ファイル"},
};

std::span<const int> FileSetOf(int32_t counterRecord) {
  if (counterRecord == KanriRecGoods) return dataslot::kGoodsSet;
  if (counterRecord == KanriRecTokui) return dataslot::kCustomerSet;
  return dataslot::kSlipSet;
}

}  // namespace

bool Prepare(int32_t counterRecord, dataio::RecordLock& lock, std::vector<FittedCounter>& fitted) {
  fitted.clear();
  std::vector<int> opened;
  auto closeOpened = [&opened] {
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) dataio::CloseSlot(*it);
  };
  for (int first : FileSetOf(counterRecord)) {
    const int slot = dataslot::Second(first);
    if (FileNoTable[static_cast<std::size_t>(slot)] != 0) continue;
    if (!dataio::OpenSlot(slot)) {
      closeOpened();
      return false;
    }
    opened.push_back(slot);
  }
  dataio::Retry retry;
  Typ_Kanri counter;
  bool ok = lock.Held() && lock.RecordNo() == counterRecord && lock.Read(counter, retry);
  for (const CounterOf& c : kCounters) {
    if (!ok || c.record != counterRecord) continue;
    int32_t records = 0;
    ok = dataio::RecordCount(dataslot::Second(c.slot), records);
    const int32_t value = counter.KanriLong[c.field];
    if (!ok || dataio::CounterFitsFile(value, records)) continue;
    fitted.push_back({c.what, c.file, value, records});
    counter.KanriLong[c.field] = records;
  }
  closeOpened();
  if (ok && !fitted.empty()) ok = lock.Write(counter, retry);
  if (!ok) fitted.clear();
  return ok;
}

}  // namespace rebuild

bool Fnc_RebuildSyouhinKeys(const rebuild::Progress& progress, rebuild::HeldLock heldLock) {
  const rebuild::Kind kind{
      "商品検索キー再構築中(", KanriRecGoods, dataslot::kGoodsSet, keyindex::LedgerOf::Products,
      [](int32_t i, rebuild::MainFile& main, dataio::Retry& retry) {
        Typ_Goods product;
        if (!main.Read(i, product, retry)) return false;
        const auto made = entries::ProductEntries(product, i);
        for (int16_t k = 0; k < kGoodsIndexCount; ++k) {
          if (!Fnc_UpdateSearchIndexSyouhin(k, i, nullptr, made[static_cast<std::size_t>(k)], retry)) return false;
        }
        return true;
      }};
  return rebuild::Run(kind, progress, std::move(heldLock));
}

bool Fnc_RebuildTokuisakiKeys(const rebuild::Progress& progress, rebuild::HeldLock heldLock) {
  const rebuild::Kind kind{
      "得意先検索キー再構築中(", KanriRecTokui, dataslot::kCustomerSet, keyindex::LedgerOf::Customers,
      [](int32_t i, rebuild::MainFile& main, dataio::Retry& retry) {
        Typ_Tokui customer;
        if (!main.Read(i, customer, retry)) return false;
        const auto made = entries::CustomerEntries(customer, i);
        for (int16_t k = 0; k < kTokuiIndexCount; ++k) {
          if (!Fnc_UpdateSearchIndexTokuisaki(k, i, nullptr, made[static_cast<std::size_t>(k)], retry)) return false;
        }
        return true;
      }};
  return rebuild::Run(kind, progress, std::move(heldLock));
}

bool Fnc_RebuildDenpyouKeys(const rebuild::Progress& progress, rebuild::HeldLock heldLock) {
  // The key rules: the numbering kind of record 4 (read under the lock) and
  // the invoice-date basis of record 37, both before the walk.
  entries::SlipKeyRules rules = entries::CurrentSlipKeyRules();
  const int headSlot = dataslot::Second(dataslot::kDHead);
  int32_t lineRecords = 0;
  rebuild::DayCounts days;
  const rebuild::Kind kind{
      "伝票検索キー再構築中(", KanriRecDenpyou, dataslot::kSlipSet, keyindex::LedgerOf::Slips,
      [&](int32_t i, rebuild::MainFile& main, dataio::Retry& retry) {
        Typ_DHead head;
        if (!main.Read(i, head, retry)) return false;
        if (entries::SlipHeaderRefused(head, lineRecords)) {
          // Marked deleted and written back; nothing else of it changes. A
          // live header whose lines do not hold was written in part, or is
          // damaged.
          head.DeleteMark = 1;
          if (!Fnc_PadRandomFile(static_cast<int16_t>(headSlot), i) ||
              !dataio::WriteRecord(headSlot, i, head, retry)) {
            return false;
          }
        }
        // Days outside the file's 37,000 are not counted.
        const int32_t day = entries::BillingDayRecord(head.SeikyuDate);
        if (day >= 1 && day <= kSCheckRecordCount && !days.Add(day, retry)) return false;
        const auto made = entries::SlipEntries(head, i, rules);
        for (int16_t k = 0; k < kDenpyouIndexCount; ++k) {
          if (!Fnc_UpdateSearchIndexDenpyou(k, i, nullptr, made[static_cast<std::size_t>(k)], retry)) return false;
        }
        return true;
      },
      &days};
  return rebuild::Run(kind, progress, std::move(heldLock), [&](const Typ_Kanri& counter, dataio::Retry&) {
    DenpyouNoKind = kanri4::ValidKind(counter.KanriLong[kanri4::kDenpyouNoKind]);
    rules.numberingKind = DenpyouNoKind;
    return dataio::RecordCount(dataslot::Second(dataslot::kDMeisai), lineRecords);
  });
}

}  // namespace morvane
