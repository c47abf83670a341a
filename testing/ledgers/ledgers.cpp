#include "testing/ledgers/ledgers.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/records/currency.hpp"
#include "common/records/kanri.hpp"
#include "common/records/search_entry.hpp"
#include "keyindex/keyindex.hpp"

namespace fixture {
namespace {

constexpr int kMaxLines = 9;
constexpr int kSlipKinds = 5;
constexpr int kCustomerKinds = 3;
constexpr int kProductKinds = 4;

// The first-set slots of each ledger's files; the writer opens their second
// set.
constexpr std::initializer_list<int> kCustomerSlots = {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
constexpr std::initializer_list<int> kProductSlots = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr std::initializer_list<int> kSlipSlots = {26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                                                   36, 37, 38, 39, 40, 41, 42, dataslot::kSCheck};

// The second handles of a writer's update, with the second management-ledger
// handle. Slots that are open already (a test that holds them) are used as
// they are and left open.
class SecondSet {
 public:
  explicit SecondSet(std::initializer_list<int> firstSetSlots) {
    ok_ = Open(dataslot::kSecond + dataslot::kKanri);
    for (int slot : firstSetSlots) ok_ = ok_ && Open(dataslot::Second(slot));
  }
  ~SecondSet() {
    for (int slot : opened_) dataio::CloseSlot(slot);
  }
  SecondSet(const SecondSet&) = delete;
  SecondSet& operator=(const SecondSet&) = delete;
  bool Ok() const { return ok_; }

 private:
  bool Open(int slot) {
    if (FileNoTable[static_cast<std::size_t>(slot)] != 0) return true;
    if (!dataio::OpenSlot(slot)) return false;
    opened_.push_back(slot);
    return true;
  }
  bool ok_ = false;
  std::vector<int> opened_;
};

// Runs `body` while the counter record is locked through the second
// management-ledger handle; the body gets the counter as read under the lock.
bool Locked(int32_t counterRecord, const std::function<bool(Typ_Kanri&)>& body) {
  const int16_t kanriNo = FileNoTable[dataslot::kSecond + dataslot::kKanri];
  int16_t err = 0;
  if (!Fnc_LockRecord(kanriNo, counterRecord, err)) return false;
  dataio::Retry retry;
  Typ_Kanri counter;
  const bool ok = dataio::ReadRecord(dataslot::kSecond + dataslot::kKanri, counterRecord, counter, retry) && body(counter);
  Fnc_UnlockRecord(kanriNo, counterRecord, err);
  return ok;
}

bool WriteCounter(int32_t counterRecord, const Typ_Kanri& counter) {
  dataio::Retry retry;
  return dataio::WriteRecord(dataslot::kSecond + dataslot::kKanri, counterRecord, counter, retry);
}

// A record written at its number, the file padded with blank records first.
template <typename T>
bool Store(int slot, int32_t recNo, const T& record) {
  dataio::Retry retry;
  return Fnc_PadRandomFile(static_cast<int16_t>(slot), recNo) && dataio::WriteRecord(slot, recNo, record, retry);
}

// Copies a field's bytes up to its first NUL (no re-encoding).
template <std::size_t N, std::size_t M>
void CopyField(FixedText<N>& to, const FixedText<M>& from) {
  std::string_view bytes = from.Bytes();
  bytes = bytes.substr(0, bytes.find('\0'));
  to.SetBytes(bytes);
}

template <std::size_t N>
bool SetText(FixedText<N>& field, const std::string& text, const char* what) {
  if (field.Set(text)) return true;
  ADD_FAILURE() << what << " \"" << text << "\" has no CP932 form";
  return false;
}

// The ten-character date part of the composite slip key: the trimmed date
// after ten zeros, its last ten characters.
std::string DatePart(const FixedText<8>& date) {
  const std::string padded = "0000000000" + date.Text(1);
  return padded.substr(padded.size() - 10);
}

int LineCount(const Typ_DHead& head) {
  int n = 0;
  for (int i = 0; i < kMaxLines; ++i) n += head.MeisaiRecNo[i] != 0 ? 1 : 0;
  return n;
}

// The entry of a slip in search table `kind` as the slip save builds it.
Typ_DHeadSearchEntry SlipEntry(int16_t kind, const Typ_DHead& head, int32_t recNo, int32_t dateBasis) {
  Typ_DHeadSearchEntry e = Fnc_GetBlankDHeadSearchEntry();
  switch (kind) {
    case 0:
      if (DenpyouNoKind == 0) {
        e.EntryKey.Set(head.JisyaDenpyouNo.ToText());
      } else {
        CopyField(e.EntryKey, head.JisyaDenpyouNoText);
      }
      break;
    case 1: CopyField(e.EntryKey, head.AiteDenpyouNo); break;
    case 2: CopyField(e.EntryKey, head.HacchuDate); break;
    case 3: CopyField(e.EntryKey, head.NouhinDate); break;
    default: {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%010d", static_cast<int>(head.TokuiRecNo));
      e.EntryKey.Set(digits);
      break;
    }
  }
  if (kind == 4) {
    const FixedText<8>& third =
        dateBasis == 1 ? head.NouhinDate : (dateBasis == 2 ? head.JitsuNouhinDate : head.HacchuDate);
    e.EntryKeyPart2.Set(DatePart(head.SeikyuDate));
    e.EntryKeyPart3.Set(DatePart(third));
  } else {
    e.EntryKeyPart2.Set("");
    e.EntryKeyPart3.Set("");
  }
  e.RecNo = recNo;
  e.JisyaDenpyouNo = head.JisyaDenpyouNo;
  CopyField(e.SyaName, head.SyaName);
  CopyField(e.TenName, head.TenName);
  CopyField(e.AiteDenpyouNo, head.AiteDenpyouNo);
  CopyField(e.HacchuDate, head.HacchuDate);
  CopyField(e.NouhinDate, head.NouhinDate);
  CopyField(e.JitsuNouhinDate, head.JitsuNouhinDate);
  e.DeleteMark = head.DeleteMark;
  e.EntryFlag[Typ_DHeadSearchEntry::PrintMark] = head.DenpyouFlag[Typ_DHead::PrintMark];
  e.EntryFlag[Typ_DHeadSearchEntry::MeisaiCount] = static_cast<uint8_t>(LineCount(head));
  return e;
}

// The date that forms part 3 of the composite slip key (KANRI 37).
int32_t DateBasis() {
  Typ_Kanri rec;
  return Fnc_ReadKanri(KanriRecSeikyu, rec, false) ? static_cast<int32_t>(rec.KanriLong[2]) : 0;
}

// Record of the billing-day counter for a "YYYYMMDD" date; 0 for no date or
// a day outside the file.
int32_t DayRecord(const std::string& date) {
  namespace chr = std::chrono;
  if (date.size() != 8 || date.find_first_not_of("0123456789") != std::string::npos) return 0;
  const chr::year_month_day day{chr::year{std::stoi(date.substr(0, 4))},
                                chr::month{static_cast<unsigned>(std::stoi(date.substr(4, 2)))},
                                chr::day{static_cast<unsigned>(std::stoi(date.substr(6, 2)))}};
  if (!day.ok()) return 0;
  const auto index = (chr::sys_days{day} - chr::sys_days{chr::year{2000} / 1 / 1}).count();
  return index < 0 || index >= 37000 ? 0 : static_cast<int32_t>(index) + 1;
}

bool CountBillingDay(const std::string& date) {
  const int32_t r = DayRecord(date);
  if (r == 0) return true;
  Typ_SCheck counter;
  dataio::Retry retry;
  if (!Fnc_PadRandomFile(dataslot::kSCheck2, r) || !dataio::ReadRecord(dataslot::kSCheck2, r, counter, retry)) return false;
  counter.SeikyuDayCount += 1;
  return dataio::WriteRecord(dataslot::kSCheck2, r, counter, retry);
}

}  // namespace

Ledgers::Ledgers() {
  folder_.CreateLedger();
  folder_.OpenAll();
}

void Ledgers::SetDenpyouNoKind(int16_t kind) {
  Typ_Kanri rec;
  const bool ok = Fnc_ReadKanri(KanriRecDenpyou, rec, false) && (rec.KanriLong[3] = kind, true) &&
                  Fnc_WriteKanri(KanriRecDenpyou, rec, false);
  EXPECT_TRUE(ok) << "numbering kind not stored";
  DenpyouNoKind = kind;
}

int32_t Ledgers::AddCustomer(const std::string& number, const std::string& company, const std::string& store) {
  Typ_Tokui customer = Fnc_GetBlankTokui();
  Typ_Tokui2 customer2 = Fnc_GetBlankTokui2();
  if (!SetText(customer.TokuisakiNo, number, "customer number") || !SetText(customer.SyaName, company, "company") ||
      !SetText(customer.TenName, store, "store")) {
    return 0;
  }
  return AddCustomer(customer, customer2);
}

int32_t Ledgers::AddCustomer(const Typ_Tokui& customer, const Typ_Tokui2& customer2) {
  SecondSet set(kCustomerSlots);
  int32_t recNo = 0;
  const bool ok = set.Ok() && Locked(KanriRecTokui, [&](Typ_Kanri& counter) {
    recNo = counter.KanriLong[0] + 1;
    counter.KanriLong[0] = recNo;
    if (!WriteCounter(KanriRecTokui, counter) || !Store(dataslot::Second(dataslot::kTokui), recNo, customer) ||
        !Store(dataslot::Second(dataslot::kTokui2), recNo, customer2)) {
      return false;
    }
    const FixedText<20>* keys[kCustomerKinds] = {nullptr, &customer.SyaName, &customer.TenName};
    for (int16_t kind = 0; kind < kCustomerKinds; ++kind) {
      Typ_TokuiSearchEntry e = Fnc_GetBlankTokuiSearchEntry();
      if (kind == 0) {
        CopyField(e.EntryKey, customer.TokuisakiNo);
      } else {
        CopyField(e.EntryKey, *keys[kind]);
      }
      e.RecNo = recNo;
      CopyField(e.SyaName, customer.SyaName);
      CopyField(e.TenName, customer.TenName);
      if (!Fnc_UpdateSearchIndexTokuisaki(kind, recNo, nullptr, e)) return false;
    }
    return true;
  });
  if (!ok) {
    ADD_FAILURE() << "customer " << customer.TokuisakiNo.Text(1) << " not stored";
    return 0;
  }
  return recNo;
}

int32_t Ledgers::AddProduct(const std::string& number, const std::string& name, const std::string& code1,
                            const std::string& code2) {
  Typ_Goods product = Fnc_GetBlankGoods();
  if (!SetText(product.SyouhinNo, number, "product number") || !SetText(product.Hinmei, name, "product name") ||
      !SetText(product.SyouhinCode1, code1, "product code 1") ||
      !SetText(product.SyouhinCode2, code2, "product code 2")) {
    return 0;
  }
  return AddProduct(product);
}

int32_t Ledgers::AddProduct(const Typ_Goods& product) {
  SecondSet set(kProductSlots);
  int32_t recNo = 0;
  const bool ok = set.Ok() && Locked(KanriRecGoods, [&](Typ_Kanri& counter) {
    recNo = counter.KanriLong[0] + 1;
    counter.KanriLong[0] = recNo;
    if (!WriteCounter(KanriRecGoods, counter) || !Store(dataslot::Second(dataslot::kGoods), recNo, product)) return false;
    for (int16_t kind = 0; kind < kProductKinds; ++kind) {
      Typ_GoodsSearchEntry e = Fnc_GetBlankGoodsSearchEntry();
      switch (kind) {
        case 0: CopyField(e.EntryKey, product.SyouhinNo); break;
        case 1: CopyField(e.EntryKey, product.SyouhinCode1); break;
        case 2: CopyField(e.EntryKey, product.SyouhinCode2); break;
        default: CopyField(e.EntryKey, product.Hinmei); break;
      }
      e.RecNo = recNo;
      CopyField(e.Hinmei, product.Hinmei);
      if (!Fnc_UpdateSearchIndexSyouhin(kind, recNo, nullptr, e)) return false;
    }
    return true;
  });
  if (!ok) {
    ADD_FAILURE() << "product " << product.SyouhinNo.Text(1) << " not stored";
    return 0;
  }
  return recNo;
}

int32_t Ledgers::AddSlip(const SlipFields& slip) {
  Typ_DHead head = Fnc_GetBlankDHead();
  Currency number;
  if (!slip.ownNo.empty() && !ReadsAsNumber(slip.ownNo, number)) {
    ADD_FAILURE() << "own slip number \"" << slip.ownNo << "\" is no number";
    return 0;
  }
  head.JisyaDenpyouNo = number;
  head.TokuiRecNo = slip.customer;
  head.DenpyouFlag[Typ_DHead::DenpyouSyurui] = slip.syurui;
  bool ok = SetText(head.JisyaDenpyouNoText, slip.ownNo, "own slip number") &&
            SetText(head.AiteDenpyouNo, slip.aiteNo, "partner slip number") &&
            SetText(head.HacchuDate, slip.hacchuDate, "order date") &&
            SetText(head.NouhinDate, slip.nouhinDate, "delivery date") &&
            SetText(head.JitsuNouhinDate, slip.jitsuNouhinDate, "actual delivery date") &&
            SetText(head.SeikyuDate, slip.seikyuDate, "billing date") &&
            SetText(head.SyaName, slip.company, "company") && SetText(head.TenName, slip.store, "store");
  if (!ok) return 0;
  if (slip.customer != 0) {
    Typ_Tokui customer;
    if (!Fnc_ReadTokui(slip.customer, customer)) {
      ADD_FAILURE() << "customer record " << slip.customer << " not read";
      return 0;
    }
    if (slip.company.empty()) CopyField(head.SyaName, customer.SyaName);
    if (slip.store.empty()) CopyField(head.TenName, customer.TenName);
    CopyField(head.SyaTenCode, customer.TenCode);
  }
  return AddSlip(head, slip.lines);
}

int32_t Ledgers::AddSlip(Typ_DHead head, std::vector<Typ_DMeisai> lines) {
  if (lines.size() > static_cast<std::size_t>(kMaxLines)) {
    ADD_FAILURE() << "a slip holds at most nine lines";
    return 0;
  }
  const int32_t dateBasis = DateBasis();
  SecondSet set(kSlipSlots);
  int32_t recNo = 0;
  const bool ok = set.Ok() && Locked(KanriRecDenpyou, [&](Typ_Kanri& counter) {
    recNo = counter.KanriLong[0] + 1;
    const int32_t firstLine = counter.KanriLong[5] + 1;
    counter.KanriLong[0] = recNo;
    counter.KanriLong[5] = firstLine + static_cast<int32_t>(lines.size()) - 1;
    if (!WriteCounter(KanriRecDenpyou, counter)) return false;
    head.DeleteMark = 0;
    for (auto& r : head.MeisaiRecNo) r = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int32_t lineRec = firstLine + static_cast<int32_t>(i);
      lines[i].GyouNo = static_cast<uint8_t>(i + 1);
      lines[i].DeleteMark = 0;
      if (!Store(dataslot::Second(dataslot::kDMeisai), lineRec, lines[i])) return false;
      head.MeisaiRecNo[i] = lineRec;
    }
    if (!Store(dataslot::Second(dataslot::kDHead), recNo, head) || !CountBillingDay(head.SeikyuDate.Text(1))) return false;
    for (int16_t kind = 0; kind < kSlipKinds; ++kind) {
      if (!Fnc_UpdateSearchIndexDenpyou(kind, recNo, nullptr, SlipEntry(kind, head, recNo, dateBasis))) return false;
    }
    return true;
  });
  if (!ok) {
    ADD_FAILURE() << "slip " << head.JisyaDenpyouNoText.Text(1) << " not stored";
    return 0;
  }
  return recNo;
}

bool Ledgers::DeleteSlip(int32_t recNo) {
  const int32_t dateBasis = DateBasis();
  SecondSet set(kSlipSlots);
  const bool ok = set.Ok() && Locked(KanriRecDenpyou, [&](Typ_Kanri& counter) {
    if (recNo < 1 || recNo > counter.KanriLong[0]) return false;
    dataio::Retry retry;
    Typ_DHead head;
    if (!dataio::ReadRecord(dataslot::Second(dataslot::kDHead), recNo, head, retry)) return false;
    Typ_DHeadSearchEntry before[kSlipKinds];
    for (int16_t kind = 0; kind < kSlipKinds; ++kind) before[kind] = SlipEntry(kind, head, recNo, dateBasis);
    for (int i = 0; i < kMaxLines; ++i) {
      const int32_t lineRec = head.MeisaiRecNo[i];
      if (lineRec == 0) continue;
      Typ_DMeisai line;
      if (!dataio::ReadRecord(dataslot::Second(dataslot::kDMeisai), lineRec, line, retry)) return false;
      line.DeleteMark = 1;
      if (!dataio::WriteRecord(dataslot::Second(dataslot::kDMeisai), lineRec, line, retry)) return false;
    }
    head.DeleteMark = 1;
    if (!dataio::WriteRecord(dataslot::Second(dataslot::kDHead), recNo, head, retry)) return false;
    for (int16_t kind = 0; kind < kSlipKinds; ++kind) {
      if (!Fnc_UpdateSearchIndexDenpyou(kind, recNo, &before[kind], SlipEntry(kind, head, recNo, dateBasis))) {
        return false;
      }
    }
    return true;
  });
  EXPECT_TRUE(ok) << "slip record " << recNo << " not deleted";
  return ok;
}

}  // namespace fixture
