/*
 * Gives slips with a duplicate own number a new one, and gives slip headers that share a line
 * record their own copies. Both repairs open their slots through OpenSlots, show progress in a
 * label and stop early when SearchKeyReNewCancel is set. The number repair lists its slips first,
 * then takes the lock on record 4, chooses the numbers in memory and only then writes them. The
 * line repair takes that lock before its survey, because the counters it reads there also number
 * the copies, and it reports each shared line after copying it.
 */
#include "apps/admin/rebuild/slip_repairs.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

#include "apps/admin/rebuild/search_key_rebuild.hpp"
#include "common/data/data_files.hpp"
#include "common/data/record_lock.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"
#include "common/records/search_entry.hpp"
#include "common/records/slip.hpp"
#include "common/search/match_modes.hpp"
#include "common/search/slip_search.hpp"
#include "common/search/slip_stored.hpp"
#include "keyindex/keyindex.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/files/file_handle.hpp"
#include "platform/os/desktop.hpp"

namespace morvane {

namespace {

// The second handle of the kanri slot. The lock on record 4 and the counter writes both go through
// it.
constexpr int kLedgerSlot = dataslot::Second(dataslot::kKanri);

// The slots a repair opens for its run, closed again on every way out (what
// was open before stays open).
class OpenSlots {
 public:
  // A slot that fails to open does not end the loop. The slots opened so far stay in opened_ and
  // are closed by the destructor, so a caller only has to test Ok() and return.
  explicit OpenSlots(std::initializer_list<int> slots) {
    for (int slot : slots) {
      if (FileNoTable[static_cast<std::size_t>(slot)] != 0) continue;
      if (!dataio::OpenSlot(slot)) {
        ok_ = false;
        continue;
      }
      opened_.push_back(slot);
    }
  }
  ~OpenSlots() {
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it) dataio::CloseSlot(*it);
  }
  // A copy would close the same slots a second time.
  OpenSlots(const OpenSlots&) = delete;
  OpenSlots& operator=(const OpenSlots&) = delete;
  bool Ok() const { return ok_; }

 private:
  std::vector<int> opened_;
  bool ok_ = true;
};

std::string_view CutTrim(std::string_view bytes) {
  // Without a NUL, find gives npos and the whole text is kept. Stored bytes such as "  500 "
  // followed by NULs become "500". The result is a view into the caller's bytes and lasts only as
  // long as they do.
  bytes = bytes.substr(0, bytes.find('\0'));
  while (!bytes.empty() && bytes.front() == ' ') bytes.remove_prefix(1);
  while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
  return bytes;
}

// The whole text must be a number: "0500" gives 500, while "12a", a leading blank or a value too
// large for int64_t gives false. On false, value may still have changed, as "12a" leaves 12 in it.
bool ToInt(std::string_view text, int64_t& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// A text of n bytes or fewer comes back whole. Callers put zeros in front first to get a fixed
// width: "0000" + "7" gives "0007".
std::string Last(std::string_view text, std::size_t n) {
  return std::string(text.size() <= n ? text : text.substr(text.size() - n));
}

// A slip listed for a new number: its DHEAD record, the number it has and,
// once chosen, the one it gets.
struct Listed {
  int32_t recNo = 0;
  std::string number;  // trimmed stored text; then the new number's text
  int64_t value = 0;   // kind 0: the number as a number
  bool renumbered = false;
};

// Kinds other than 0 have 10000 serials, so this limit goes round them twice. Kind 0 reaches its
// ceiling of 99999999 first, at try 14142 when it starts from 0.
constexpr int kMaxTries = 20000;

}  // namespace

bool Fnc_FindBlockOfPosDenpyou(int16_t kind, int32_t slot, int32_t& blockNo, int16_t secondSet) {
  return Fnc_SearchBlockOfPosDenpyou(kind, slot, blockNo, secondSet);
}

// Only the result and count are used; the lists are there because the search fills them. False
// covers a failed search as well as a count other than 1.
bool Fnc_ExistDenpyouNo(const std::string& number) {
  std::vector<std::string> keys, syaNames, tenNames, aiteNos, hacchu, nouhin, jitsu;
  std::vector<Currency> ownNos;
  std::vector<int32_t> recNos;
  int32_t count = 0;
  int32_t pos = 0;
  return Fnc_SearchDenpyou(0, 1, kMatchEqual, number, keys, ownNos, syaNames, tenNames, aiteNos, hacchu, nouhin,
                           jitsu, recNos, count, pos, 0) &&
         count == 1;
}

bool Fnc_RepairDuplicateDenpyouNo(forms::Services& ui, forms::Label& progressLabel,
                                  const std::function<bool(const std::string&)>& exists) {
  using namespace dataslot;
  // Declared before the lock below, so the lock is destroyed first and its slot is still open at
  // that moment.
  OpenSlots slots({kDHead, kDMeisai, kDHeadS1, kDHeadS1S, kDHeadS1M, Second(kDHead), kLedgerSlot});
  if (!slots.Ok()) return false;
  dataio::Retry retry;
  // DoEvents lets a click on cancel be handled before the flag is read. The result is false once
  // the run has been cancelled.
  auto step = [&](const std::string& caption, bool yield = true) {
    progressLabel.SetCaption(caption);
    if (yield) ui.DoEvents();
    return SearchKeyReNewCancel == 0;
  };

  // The walk over the live entries of DHEADS1 in key order; equal neighbours
  // are listed, the first of each run keeping its number.
  Typ_Kanri header;
  if (!dataio::ReadRecord(kKanri, KanriRecDenpyouIndex, header, retry)) return false;
  std::vector<Listed> listed;
  StoredDenpyou stored(retry);
  std::string previous;
  int32_t n = 0;
  const int32_t blocks = header.KanriLong[kanri_index::kBlockCount];
  for (int32_t b = 1; b <= blocks; ++b) {
    Typ_SearchBlock block;
    if (!dataio::ReadRecord(kDHeadS1S, b, block, retry)) return false;
    // A block whose FirstSlot is below 1 is skipped whole, so no record number below 1 is read.
    for (int32_t s = block.FirstSlot; s >= 1 && s <= block.LastSlot; ++s) {
      Typ_DHeadSearchEntry entry;
      if (!dataio::ReadRecord(kDHeadS1, s, entry, retry)) return false;
      if (entry.DeleteMark != 0) continue;
      if (!step("重複伝票№の調査中(" + std::to_string(n++) + ")")) return true;
      // Only stored slips hold a number: a new slip whose save has not
      // ended is no slip yet.
      Typ_DHead head;
      bool live = false;
      if (!stored.Read(entry.RecNo, head, live)) return false;
      if (!live) continue;
      const std::string number(CutTrim(head.JisyaDenpyouNoText.Bytes()));
      // Comparing with the entry before is enough because equal numbers are neighbours in key
      // order. For 500, 500, 501 only the second 500 is listed.
      if (number == previous) listed.push_back(Listed{entry.RecNo, number});
      previous = number;
    }
  }
  if (listed.empty()) return true;

  // Record 4 is held from here until the numbers are written, so no slip is
  // saved with a number chosen meanwhile.
  dataio::RecordLock lock(kLedgerSlot, KanriRecDenpyou);
  if (!lock.Held()) return true;
  Typ_Kanri counter;
  if (!lock.Read(counter, retry)) return false;
  const int16_t kind = kanri4::ValidKind(counter.KanriLong[kanri4::kDenpyouNoKind]);
  // Fnc_ExistDenpyouNo compares by the numbering kind in force, so the kind just read under the
  // lock has to be set before the first lookup.
  DenpyouNoKind = kind;
  const auto inUse = [&](const std::string& number) { return exists ? exists(number) : Fnc_ExistDenpyouNo(number); };

  // Numbers are only chosen in this loop. A cancel or a number that cannot be read ends the run
  // here with no header and no counter written.
  for (std::size_t c = 0; c < listed.size(); ++c) {
    if (!step("重複伝票№の整理中(" + std::to_string(c) + ")")) return true;
    Listed& slip = listed[c];
    std::string candidate = slip.number;
    int64_t value = 0;
    int64_t serial = 0;
    // Kind 0 counts with the whole number. The other kinds keep the first four characters and
    // count with the last four: "24029999" splits into "2402" and 9999.
    if (kind == 0) {
      if (!ToInt(candidate, value)) return false;
    } else if (candidate.size() < 4 || !ToInt(Last(candidate, 4), serial)) {
      return false;
    }
    for (int j = 1; j <= kMaxTries; ++j) {
      // Shows the candidate of the try before, without yielding. The result is not used, so a
      // cancel takes effect at the next slip.
      step("重複伝票№の整理中(" + std::to_string(c) + "-" + candidate + ")", false);
      std::string key;
      if (kind == 0) {
        // The step grows with each try: from 500 the tries are 501, 503, 506.
        value += j;
        // Past eight digits the search ends and the slip stays as it was.
        if (value > 99999999) break;
        key = std::to_string(value);
        // The padded form is only for the caption; the number looked up and stored is key, without
        // leading zeros.
        candidate = Last("00000000" + key, 8);
      } else {
        // The serial wraps inside its four digits: 9999 + 1 gives "000010000", whose last four are
        // "0000". The first four characters do not change.
        candidate = candidate.substr(0, 4) + Last("0000" + std::to_string(serial + j), 4);
        key = candidate;
      }
      bool taken = inUse(key);
      // Numbers chosen in this run are not on disk yet, so the lookup cannot see them and the list
      // has to be searched too. Kind 0 compares values, so "0501" also blocks 501; a text that is
      // no number counts as -1.
      for (std::size_t other = 0; !taken && other < listed.size(); ++other) {
        if (other == c) continue;
        const Listed& o = listed[other];
        if (kind == 0) {
          int64_t v = 0;
          taken = (o.renumbered ? o.value : (ToInt(o.number, v) ? v : -1)) == value;
        } else {
          taken = o.number == candidate;
        }
      }
      if (!taken) {
        slip.number = kind == 0 ? key : candidate;
        slip.value = value;
        slip.renumbered = true;
        break;
      }
    }
    // No free number in the tries: the slip keeps its number.
  }

  const int headSlot = Second(kDHead);
  // The cancel flag is not tested from here on, so a rewrite once begun is not cut short by a
  // cancel.
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const Listed& slip = listed[i];
    if (!slip.renumbered) continue;
    progressLabel.SetCaption("重複伝票№の書き換え中(" + std::to_string(i) + "-" + slip.number + ")");
    ui.DoEvents();
    Typ_DHead head;
    // The header is read again under the lock, so the fields other than the number go back as they
    // now stand on disk.
    if (!dataio::ReadRecord(headSlot, slip.recNo, head, retry)) return false;
    if (kind == 0) head.JisyaDenpyouNo = Currency::FromRaw(slip.value * Currency::kScale);
    head.JisyaDenpyouNoText.SetBytes(slip.number);
    if (!dataio::WriteRecord(headSlot, slip.recNo, head, retry)) return false;
    // The counter only rises. With the counter at 501, a slip renumbered to 503 lifts it to 503,
    // while one that gets 400 leaves it alone. The cast fits because kind 0 stops at 99999999.
    if (kind == 0 && slip.value > counter.KanriLong[kanri4::kDenpyouNoCounter]) {
      counter.KanriLong[kanri4::kDenpyouNoCounter] = static_cast<int32_t>(slip.value);
      if (!lock.Write(counter, retry)) return false;
    }
  }
  return true;
}

namespace {

std::tm LocalNow() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// The format must take its integers in the order year to second. tm_year counts from 1900 and
// tm_mon from 0, so 125 and 0 print as 2025 and 01. The longest text used here has 19 characters.
std::string Stamp(const std::tm& tm, const char* format) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                tm.tm_sec);
  return buffer;
}

// The report: CP932 lines ended by CR LF, written as they come.
class Report {
 public:
  bool Open(const std::string& path) {
    int16_t err = 0;
    return file_.Open(path, files::Access::Write, files::Share::Shared, files::Create::Replace, err);
  }
  bool Line(const std::string& utf8) {
    const std::string bytes = cp932::Encode(utf8) + "\r\n";
    int16_t err = 0;
    if (!file_.WriteAt(offset_, bytes.data(), bytes.size(), err)) return false;
    // WriteAt takes an explicit position, so the offset must grow by the encoded bytes, not by the
    // UTF-8 length. It moves only after a write that succeeded.
    offset_ += bytes.size();
    return true;
  }

 private:
  files::Handle file_;
  uint64_t offset_ = 0;
};

}  // namespace

bool Fnc_RepairLinkedMeisai(forms::Services& ui, forms::Label& progressLabel, forms::ProgressBar& progressBar,
                            std::string& reportPath, const ReportClock& now, const std::string& desktop) {
  reportPath.clear();
  using namespace dataslot;
  // The result is tested only after the report's heading is written, so a slot that cannot be
  // opened still leaves a report and its path.
  OpenSlots slots({Second(kDHead), Second(kDMeisai), kLedgerSlot});
  // Taken once, so the file name and the first line show the same time.
  const std::tm started = now ? now() : LocalNow();
  std::string folder = desktop.empty() ? os::DesktopFolder() : desktop;
  if (folder.empty() || folder.back() != '/') folder += '/';
  Report report;
  const std::string path = folder + Stamp(started, "%04d%02d%02d%02d%02d%02d") + "_連動明細の伝票.txt";
  if (!report.Open(path)) {
    ui.MsgBox("デスクトップに連動明細の情報用ファイルが作成できません。\r\n修復を中止します。", forms::MsgKind::Plain);
    return false;
  }
  reportPath = path;
  const char* const kHead[] = {
      "連動していたデータは同一行で示します。",
      "自社伝票番号 - 明細行番号でカンマ(,)区切りで表します。",
      "自社伝票番号10010001の1行目と自社伝票番号10010005の2行目が連動していた場合の例を下に示します。",
      "例：",
      "10010001 - 1 , 10010005 - 2",
      "",
  };
  if (!report.Line("修復日時：" + Stamp(started, "%04d/%02d/%02d %02d:%02d:%02d"))) return false;
  for (const char* line : kHead) {
    if (!report.Line(line)) return false;
  }
  if (!report.Line(std::string(91, '-'))) return false;
  if (!slots.Ok()) return false;

  // Held to the end of the run, so the counter kept in memory stays the one on disk while copies
  // are numbered from it.
  dataio::RecordLock lock(kLedgerSlot, KanriRecDenpyou);
  if (!lock.Held()) return false;
  dataio::Retry retry;
  Typ_Kanri counter;
  if (!lock.Read(counter, retry)) return false;
  const int32_t heads = counter.KanriLong[kanri4::kDHeadCount];
  int32_t headRecords = 0;
  int32_t lineRecords = 0;
  if (!dataio::RecordCount(Second(kDHead), headRecords) || !dataio::RecordCount(Second(kDMeisai), lineRecords) ||
      !dataio::CounterFitsFile(heads, headRecords)) {
    return false;
  }
  // Line numbers past the file hold no line: the table ends at the file.
  const int32_t lines = std::clamp<int32_t>(counter.KanriLong[kanri4::kDMeisaiCount], 0, lineRecords);
  std::vector<std::vector<int32_t>> holders(static_cast<std::size_t>(lines) + 1);

  const int headSlot = Second(kDHead);
  const int lineSlot = Second(kDMeisai);
  bool linked = false;
  progressBar.SetMin(1);
  // Keeps the maximum above the minimum of 1 when there are no headers or just one.
  progressBar.SetMax(heads <= 1 ? 2 : heads);
  for (int32_t i = 1; i <= heads; ++i) {
    progressLabel.SetCaption("連動明細の調査中(" + std::to_string(rebuild::Percent(i, heads)) + "%)");
    progressBar.SetValue(i);
    ui.DoEvents();
    if (SearchKeyReNewCancel != 0) break;
    Typ_DHead head;
    if (!dataio::ReadRecord(headSlot, i, head, retry)) return false;
    for (int k = 0; k < 9; ++k) {
      const int32_t m = head.MeisaiRecNo[k];
      // Zero or less is an unused place, and a number past the table would index outside holders.
      if (m <= 0 || m > lines) continue;
      auto& list = holders[static_cast<std::size_t>(m)];
      if (!list.empty()) linked = true;
      list.push_back(i);
    }
  }
  if (!linked) return report.Line("連動した明細行は、ありません。");

  progressBar.SetMin(0);
  progressBar.SetMax(lines <= 1 ? 2 : lines);
  for (int32_t m = 0; m <= lines; ++m) {
    progressLabel.SetCaption("連動明細の修復中(" + std::to_string(rebuild::Percent(m, lines)) + "%)");
    progressBar.SetValue(m);
    ui.DoEvents();
    if (SearchKeyReNewCancel != 0) break;
    const auto& list = holders[static_cast<std::size_t>(m)];
    if (list.size() <= 1) continue;
    std::string items;
    auto addItem = [&items](const Typ_DHead& head, int k) {
      if (!items.empty()) items += " , ";
      items += std::to_string(head.JisyaDenpyouNo.ToInteger()) + " - " + std::to_string(k + 1);
    };
    for (std::size_t h = 0; h < list.size(); ++h) {
      const int32_t r = list[h];
      Typ_DHead head;
      // Read from disk each time, because the header may have been rewritten for a lower line
      // number. An older copy written back would undo that change.
      if (!dataio::ReadRecord(headSlot, r, head, retry)) return false;
      for (int k = 0; k < 9; ++k) {
        if (head.MeisaiRecNo[k] != m) continue;
        // The first header in the list is only reported; the headers after it get copies.
        if (h > 0) {
          // The copy first, then the raised counter, then the header that
          // points at it: a stop in between never leaves a header listing a
          // line past the counter.
          Typ_DMeisai line;
          if (!dataio::ReadRecord(lineSlot, m, line, retry)) return false;
          // Numbered from the counter, which rises with each copy: with 3 lines counted, the
          // copies become 4 and 5.
          const int32_t copy = counter.KanriLong[kanri4::kDMeisaiCount] + 1;
          if (!Fnc_PadRandomFile(static_cast<int16_t>(lineSlot), copy) ||
              !dataio::WriteRecord(lineSlot, copy, line, retry)) {
            return false;
          }
          counter.KanriLong[kanri4::kDMeisaiCount] = copy;
          if (!lock.Write(counter, retry)) return false;
          head.MeisaiRecNo[k] = copy;
          if (!dataio::WriteRecord(headSlot, r, head, retry)) return false;
        }
        addItem(head, k);
      }
    }
    // Written after the copies, so a shared line that appears in the report has already been dealt
    // with in the tables.
    if (!items.empty() && !report.Line(items)) return false;
  }
  return true;
}

}  // namespace morvane
