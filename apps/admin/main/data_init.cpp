/*
 * Empties the ticked data, one item after the other. An item asks its question, opens the ledger
 * into slot 0, locks its counter record, claims its files, deletes them and then resets its ledger
 * records. A declined or failed item lets the run go on, while a ledger that cannot be opened, or
 * read for the numbering, stops it. Slips first go through the numbering choice, which leaves its
 * result in SelDenpyouNoKind and SelDenpyouNoStart; the question and the reset both read it from
 * there.
 */
#include "apps/admin/main/data_init.hpp"

#include <span>
#include <vector>

#include "apps/admin/ledger/entity_files.hpp"
#include "apps/admin/ledger/kanri_defaults.hpp"
#include "apps/admin/ledger/ledger_file.hpp"
#include "apps/admin/ledger/scheck_file.hpp"
#include "apps/admin/main/admin_common.hpp"
#include "apps/admin/main/numbering_dialog.hpp"
#include "apps/admin/settings/settings_common.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/data/record_lock.hpp"
#include "common/fileutil/fileutil.hpp"
#include "common/startup/data_paths.hpp"
#include "platform/files/file_handle.hpp"

namespace morvane {

namespace {

// These numbers index both Check1 and kItems and are cast to admin::Entity, so all of them must
// keep the same order.
constexpr int kProducts = 0;
constexpr int kCustomers = 1;
constexpr int kSlips = 2;

// Ties an item to the ledger records its reset touches. Its search-table headers are consecutive,
// indexRecords of them from firstIndexRecord on; the three items together have 4 + 3 + 5 = 12, the
// records 25 to 36.
struct Item {
  const char* name;        // "商品データ" ...
  int32_t counterRecord;   // the lock of the entity's files
  std::span<const int> files;  // the entity's file set (the slips' with SCHECK)
  int32_t firstIndexRecord;
  int32_t indexRecords;
};

const Item kItems[] = {
    {"商品データ", KanriRecGoods, dataslot::kGoodsSet, KanriRecGoodsIndex, kGoodsIndexCount},
    {"得意先データ", KanriRecTokui, dataslot::kCustomerSet, KanriRecTokuiIndex, kTokuiIndexCount},
    {"伝票データ", KanriRecDenpyou, dataslot::kSlipSet, KanriRecDenpyouIndex, kDenpyouIndexCount},
};

const char* const kMsgOpenFailed = "管理ファイルのオープンに失敗しました。";
const char* const kMsgInUse =
    "初期化中にエラーが発生しました。\r\nファイルが使用中の可能性があります。\r\n再度、初期化を行って下さい。";
const char* const kWarning = "データを初期化すると初期化以前のデータは削除され復元できません。";

// Closes the ledger in slot 0 at the end of a run, whatever happened.
struct LedgerCloser {
  ~LedgerCloser() { Fnc_CloseKanriSlot(); }
};

}  // namespace

SFrm_Sub01::SFrm_Sub01(forms::Services& ui) : Form(ui, "SFrm_Sub01") {
  SetCaption("データ初期化");
  SetClientSize(5400, 3600);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetKeyPreview(true);
  SetStartUpPosition(forms::StartUpPosition::CenterScreen);

  static const char* const kLabels[] = {"初期化するデータを選択してください。", "注意)　データを初期化した場合は、",
                                        "初期化以前のデータは削除され復元できません。"};
  for (int i = 0; i < 3; ++i) {
    Add(Label1, "Label1", i).Move(240, 180 + i * 300, 4920, 255);
    Label1[i].SetCaption(kLabels[i]);
  }
  Label1[0].SetTop(180);
  // Moves the two warning lines below the check boxes, to 2160 and 2460; the loop above had placed
  // them directly under the first label.
  for (int i = 1; i < 3; ++i) {
    Label1[i].SetTop(2160 + (i - 1) * 300);
    Label1[i].SetForeColor(forms::vbRed);
    Label1[i].SetFontBold(true);
  }
  static const char* const kChecks[] = {"商品データの初期化(&G)", "得意先データの初期化(&C)", "伝票データの初期化(&D)"};
  static const char* const kTips[] = {"商品データを初期化するときにチェックを付けます。",
                                      "得意先データを初期化するときにチェックを付けます。",
                                      "伝票データを初期化するときにチェックを付けます。"};
  for (int i = 0; i < 3; ++i) {
    Add(Check1, "Check1", i).Move(480, 600 + i * 360, 3600, 300);
    Check1[i].SetCaption(kChecks[i]);
    Check1[i].SetToolTipText(kTips[i]);
  }
  Add(Check2, "Check2").Move(840, 1680, 3600, 300);
  Check2.SetCaption("自社伝票№も初期化する。(&N)");
  Check2.SetToolTipText("自社伝票№も初期化するときにチェックを付けます。");
  // Stays disabled until the slip box is ticked, as the numbering belongs to the slips.
  Check2.SetEnabled(false);
  Add(Command1, "Command1", 0).Move(2160, 2880, 1440, 435);
  Command1[0].SetCaption("初期化");
  Command1[0].SetToolTipText("初期化を行います。");
  Add(Command1, "Command1", 1).Move(3720, 2880, 1440, 435);
  Command1[1].SetCaption("戻る");
  Command1[1].SetToolTipText("前の画面に戻ります。");

  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  // The index is captured by value, so each handler keeps its own number after the loop has ended.
  for (int i : Command1.Indexes()) Command1[i].OnClick = [this, i] { Command1_Click(i); };
  for (int i : Check1.Indexes()) Check1[i].OnClick = [this, i] { Check1_Click(i); };
}

void SFrm_Sub01::Form_Load() {
  Fnc_SetDataFileName(true, Ui());
  Fnc_SetFKeyDisp();
}

// Replaces the plain captions from the constructor by ones made for the register and close
// function keys.
bool SFrm_Sub01::Fnc_SetFKeyDisp() {
  Command1[0].SetCaption(Fnc_FKeyCaption("初期化", fkey::kRegister));
  Command1[1].SetCaption(Fnc_FKeyCaption("戻る", fkey::kClose));
  return true;
}

void SFrm_Sub01::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  admin_settings::HandleScreenKeys(*this, keyCode, [this] { Fnc_DataInit(); });
}

void SFrm_Sub01::Command1_Click(int index) {
  if (index == 0) {
    Fnc_DataInit();
  } else {
    Unload();
  }
}

void SFrm_Sub01::Check1_Click(int index) {
  // Only the enabled state follows the slip box. Check2 keeps its tick, which does no harm because
  // its value is read only while the slip item runs.
  if (index == kSlips) Check2.SetEnabled(Check1[kSlips].Value() == forms::vbChecked);
}

bool SFrm_Sub01::Fnc_KillFile(const std::string& fileName) { return admin::Fnc_KillFile(fileName); }

bool SFrm_Sub01::Fnc_DataInit() {
  // Declared outside the loop so that it acts last: the record lock and the file claim are locals
  // of InitItem and are gone before the ledger they depend on is closed.
  LedgerCloser closer;
  for (int item = kProducts; item <= kSlips; ++item) {
    if (Check1[item].Value() != forms::vbChecked) continue;
    // Skipped and Failed go on to the next item, so true at the end does not mean that every
    // ticked item was emptied.
    if (InitItem(item) == ItemResult::StopRun) return false;
  }
  return true;
}

SFrm_Sub01::ItemResult SFrm_Sub01::ChooseNumbering() {
  int16_t err = 0;
  Typ_Kanri counters;
  const bool read = Fnc_OpenKanriSlot(DataFilePath[dataslot::kKanri], err) &&
                    Fnc_ReadKanri(KanriRecDenpyou, counters, false);
  // Closed before any dialog appears, so the ledger is not held open while the user decides;
  // InitItem opens it again.
  Fnc_CloseKanriSlot();
  if (!read) {
    Ui().MsgBox(kMsgOpenFailed, forms::MsgKind::Critical);
    return ItemResult::StopRun;
  }
  // A stored kind outside 0-3 becomes 0, so the question has a name to show and the reset writes
  // back a valid kind.
  SelDenpyouNoKind = kanri4::ValidKind(counters.KanriLong[kanri4::kDenpyouNoKind]);
  if (Check2.Value() == forms::vbChecked) {
    // Answering No to the confirmation brings up a new dialog; the loop ends only on Yes.
    do {
      SFrm_Sub11 dialog(Ui());
      dialog.Show(forms::vbModal);
    } while (!admin::Fnc_DenpyouNoKindMsg(Ui()));
  }
  return ItemResult::Done;
}

bool SFrm_Sub01::AskItem(int item) {
  std::string text = std::string(kItems[item].name) + "を初期化します。\r\n";
  if (item == kSlips) {
    text += "伝票番号種類：" + admin::DenpyouNoKindName(SelDenpyouNoKind) + "\r\n";
    if (Check2.Value() == forms::vbChecked) {
      // SelDenpyouNoStart holds the start number - 1, so 24 is shown as 25. Widening to 64 bits
      // first keeps the addition from overflowing at the largest 32-bit value.
      text += "開始伝票№：" + std::to_string(static_cast<int64_t>(SelDenpyouNoStart) + 1);
    } else {
      text += std::string("\r\n") + kWarning + "\r\nデータを初期化しますか？";
    }
  } else {
    text += std::string(kWarning) + "\r\nデータを初期化しますか？";
  }
  return Ui().MsgBox(text, forms::MsgKind::Question, forms::MsgButtons::YesNo, forms::MsgResult::No) ==
         forms::MsgResult::Yes;
}

SFrm_Sub01::ItemResult SFrm_Sub01::InitItem(int item) {
  forms::Services& ui = Ui();
  // The numbering comes before the question, because the question's text names the chosen kind and
  // start number.
  if (item == kSlips && ChooseNumbering() == ItemResult::StopRun) return ItemResult::StopRun;
  if (!AskItem(item)) return ItemResult::Skipped;

  int16_t err = 0;
  if (!Fnc_OpenKanriSlot(DataFilePath[dataslot::kKanri], err)) {
    ui.MsgBox(kMsgOpenFailed, forms::MsgKind::Critical);
    return ItemResult::StopRun;
  }
  // The lock is taken in the ledger open in slot 0, so the open must come first. It is held until
  // this function returns and so covers the deletions and the ledger reset.
  dataio::RecordLock lock(dataslot::kKanri, kItems[item].counterRecord);
  if (!lock.Held()) {
    // Another program is changing this data right now.
    ui.MsgBox(kMsgInUse, forms::MsgKind::Critical);
    return ItemResult::Failed;
  }

  // A file that another program holds open stops the item before anything
  // is deleted, so the data stays whole; the claim keeps every other program
  // from opening one until the item is done.
  const auto entity = static_cast<admin::Entity>(item);
  files::Claim claim;
  if (!claim.Take(admin::FilesOf(entity, true), err)) {
    ui.MsgBox(kMsgInUse, forms::MsgKind::Critical);
    return ItemResult::Failed;
  }
  bool deleted = true;
  // Fnc_KillFile stands to the left of &&, so the remaining files are still tried after one could
  // not be deleted.
  for (const std::string& path : admin::FilesOf(entity, false)) deleted = Fnc_KillFile(path) && deleted;
  // The ledger is reset only when every deletion succeeded; otherwise the counters keep their
  // values.
  if (!deleted || !ResetLedger(item)) {
    ui.MsgBox(kMsgInUse, forms::MsgKind::Critical);
    return ItemResult::Failed;
  }
  // Released before the message, so other programs can open the files again while the box waits
  // for an answer.
  claim.Release();
  ui.MsgBox(std::string(kItems[item].name) + "を初期化しました。", forms::MsgKind::Information);
  return ItemResult::Done;
}

bool SFrm_Sub01::ResetLedger(int item) {
  dataio::Retry retry;
  // Reads the record, lets the caller change it and writes it back, so fields the change does not
  // touch keep their stored values.
  auto reset = [&](int32_t recordNo, auto&& change) {
    Typ_Kanri rec;
    // A record that cannot be read is not written back blank.
    if (!dataio::ReadRecord(dataslot::kKanri, recordNo, rec, retry)) return false;
    change(rec);
    return dataio::WriteRecord(dataslot::kKanri, recordNo, rec, retry);
  };
  // Clears the KanriLong fields alone; names and bytes of the record stay.
  auto zeroCounters = [](Typ_Kanri& rec) {
    for (auto& value : rec.KanriLong) value = 0;
  };
  const Item& it = kItems[item];
  if (item == kSlips) {
    const bool restart = Check2.Value() == forms::vbChecked;
    const bool ok = reset(KanriRecDenpyou, [&](Typ_Kanri& rec) {
      // Saved before the loop clears it. Without the restart, numbering goes on from the old
      // counter; with it, the start number - 1 is stored, so a start of 25 stores 24. The kind is
      // written in both cases, since the loop clears that too.
      const int32_t counter = rec.KanriLong[kanri4::kDenpyouNoCounter];
      for (auto& value : rec.KanriLong) value = 0;
      rec.KanriLong[kanri4::kDenpyouNoCounter] = restart ? SelDenpyouNoStart : counter;
      rec.KanriLong[kanri4::kDenpyouNoKind] = SelDenpyouNoKind;
    });
    if (!ok) return false;
  } else if (!reset(it.counterRecord, zeroCounters)) {
    return false;
  }
  // Stops at the first record that fails; headers already reset stay at 0.
  for (int32_t r = it.firstIndexRecord; r < it.firstIndexRecord + it.indexRecords; ++r) {
    if (!reset(r, zeroCounters)) return false;
  }
  // Only the slips have the day-counter file, which is reset last, after all their ledger records.
  return item != kSlips || Fnc_ResetSCheckFile();
}

}  // namespace morvane
