#include "apps/admin/import/import_screen.hpp"

#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/admin/import/import_write.hpp"
#include "apps/admin/ledger/entity_files.hpp"
#include "apps/admin/ledger/ledger_file.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/data/record_lock.hpp"
#include "common/data/retry.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileutil/fileutil.hpp"
#include "common/records/kanri_map.hpp"
#include "common/startup/data_paths.hpp"
#include "common/text/text_helpers.hpp"
#include "platform/files/file_handle.hpp"

namespace morvane {

namespace {

const char* const kMsgOpenFailed = "管理ファイルのオープンに失敗しました。";
const char* const kMsgNoFile = "ファイルを指定してください。";
const char* const kMsgInUse =
    "初期化中にエラーが発生しました。\r\nファイルが使用中の可能性があります。\r\n再度、取り込みを行って下さい。";
const char* const kMsgDone = "データを取り込みました。";
const char* const kMsgFailed = "データの取り込みに失敗しました。";
const char* const kMsgRebuildNeeded = "データの取り込みに失敗しました。\r\n検索キー再構築を行って下さい。";
const char* const kFileFilter = "CSVファイル (*.CSV)|*.CSV|全てのファイル (*.*)|*.*";

constexpr int kLedgerSlot = dataslot::Second(dataslot::kKanri);

// What the preparation of a kind works on.
struct KindFiles {
  const char* question;
  int32_t counterRecord;
  int main[2];  // the ledger file(s); -1 for none
  int firstTable, firstMirror, firstBlock;
  int32_t firstIndexRecord;
  int32_t tables;
};

const KindFiles kKinds[] = {
    {"商品データを取り込みます。", KanriRecGoods, {dataslot::kGoods, -1}, dataslot::kGoodsS1, dataslot::kGoodsS1M,
     dataslot::kGoodsS1S, KanriRecGoodsIndex, kGoodsIndexCount},
    {"得意先データを取り込みます。", KanriRecTokui, {dataslot::kTokui, dataslot::kTokui2}, dataslot::kTokuiS1,
     dataslot::kTokuiS1M, dataslot::kTokuiS1S, KanriRecTokuiIndex, kTokuiIndexCount},
};

// The files a preparation deletes, in the order it deletes them, and the
// management-ledger records whose counters it sets to 0.
void ModeTable(const KindFiles& kind, int32_t mode, std::vector<std::string>& files, std::vector<int32_t>& records) {
  const bool all = mode == SFrm_Sub13::kInitAll;
  const int32_t firstTable = mode == SFrm_Sub13::kInitButNumber ? 1 : 0;
  if (all) {
    records.push_back(kind.counterRecord);
    for (int slot : kind.main) {
      if (slot >= 0) files.push_back(DataFilePath[static_cast<std::size_t>(slot)]);
    }
  }
  for (int base : {kind.firstTable, kind.firstMirror, kind.firstBlock}) {
    for (int32_t k = firstTable; k < kind.tables; ++k) {
      files.push_back(DataFilePath[static_cast<std::size_t>(base + k)]);
    }
  }
  for (int32_t k = firstTable; k < kind.tables; ++k) records.push_back(kind.firstIndexRecord + k);
}

bool SlotOpen(int slot) {
  int16_t fileNo = 0;
  return dataslot::FileNoOf(slot, fileNo) && fileNo != 0;
}

void CloseSlots(std::span<const int> slots) {
  for (int slot : slots) dataio::CloseSlot(slot);
}

}  // namespace

SFrm_Sub13::SFrm_Sub13(forms::Services& ui) : Form(ui, "SFrm_Sub13") {
  SetCaption("外部データ取り込み");
  SetClientSize(7785, 4605);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetMinButton(false);
  SetMaxButton(false);
  SetKeyPreview(true);
  SetShowInTaskbar(false);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  SetFont(forms::Font{"ＭＳ ゴシック", 9.75});

  Add(Frame1, "Frame1").Move(120, 150, 7515, 3555);
  Frame1.SetCaption("データ取込");
  Add(Label1, "Label1", 0, &Frame1).Move(240, 360, 0, 0);
  Label1[0].SetAutoSize(true);
  Label1[0].SetCaption("取込データ種類(&K):");
  Add(Combo1, "Combo1", &Frame1).Move(2340, 300, 1275, 315);
  Combo1.SetToolTipText("取込データ種類を選択します。");
  Add(Command1, "Command1", &Frame1).Move(5700, 600, 1575, 375);
  Command1.SetCaption("参照");
  Command1.SetToolTipText("ファイル選択画面を開きます。");
  Add(Label1, "Label1", 1, &Frame1).Move(240, 720, 0, 0);
  Label1[1].SetAutoSize(true);
  Label1[1].SetCaption("外部データファイル(&F):");
  Add(Text1, "Text1", &Frame1).Move(240, 990, 7035, 1455);
  Text1.SetMultiLine(true);
  // The path is one line, shown wrapped: Enter types nothing here, and a
  // path pasted with its line break (as a terminal copies it) is the path up
  // to it.
  Text1.SetEnterBreaksLine(false);
  Text1.SetAcceptsFileDrop(true);
  Text1.SetToolTipText("外部データファイルをフルパス名で入力します。");
  Add(Check1, "Check1", &Frame1).Move(240, 2520, 6435, 315);
  Check1.SetCaption("データを初期化して外部データを取り込む(&C)");
  Check1.SetToolTipText("現在のデータを初期化する場合にチェックします。");
  Add(Check2, "Check2", &Frame1).Move(240, 2850, 5835, 285);
  Check2.SetCaption("商品№、得意先№は自動割り振りにする(&A)");
  Check2.SetToolTipText("商品№または得意先№を自動割り振りにする場合にチェックします。");
  Add(Check3, "Check3", &Frame1).Move(240, 3180, 6315, 255);
  Check3.SetCaption("取り込みデータの先頭行は無視する(&I)");
  Check3.SetToolTipText("取り込みデータの先頭行は無視する場合にチェックを付けます。");
  Add(Label3, "Label3").Move(120, 3840, 0, 0);
  Label3.SetAutoSize(true);
  Add(ProgressBar1, "ProgressBar1").Move(120, 4140, 3135, 345);
  Add(Command2, "Command2", 0).Move(4380, 4080, 1575, 375);
  Command2[0].SetCaption("取り込み");
  Command2[0].SetToolTipText("データを取り込みます。");
  Add(Command2, "Command2", 1).Move(6060, 4080, 1575, 375);
  Command2[1].SetCaption("戻る");
  Command2[1].SetToolTipText("前の画面に戻ります。");

  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  OnQueryUnload = [this](bool& cancel, int16_t) { Form_QueryUnload(cancel); };
  Command1.OnClick = [this] { Command1_Click(); };
  for (int i : Command2.Indexes()) Command2[i].OnClick = [this, i] { Command2_Click(i); };
  Text1.OnFilesDropped = [this](const std::vector<std::string>& paths) { Text1_FilesDropped(paths); };
}

void SFrm_Sub13::Form_Load() {
  Combo1.AddItem("商品");
  Combo1.AddItem("得意先");
  Combo1.SetListIndex(0);
  Fnc_SetDataFileName(true, Ui());
  int16_t err = 0;
  if (!Fnc_OpenKanriSlot(DataFilePath[dataslot::kKanri], err)) {
    Ui().MsgBox(kMsgOpenFailed, forms::MsgKind::Critical);
    return;
  }
  Typ_Kanri option;
  if (Fnc_ReadKanri(KanriRecOption, option, false)) {
    fills_[kProducts] = Fnc_LedgerNoFill(option, LedgerNo::Products);
    fills_[kCustomers] = Fnc_LedgerNoFill(option, LedgerNo::Customers);
  }
  Fnc_CloseKanriSlot();
  Fnc_SetFKeyDisp();
}

bool SFrm_Sub13::Fnc_SetFKeyDisp() {
  Command1.SetCaption(Fnc_FKeyCaption("参照", fkey::kSearch));
  Command2[0].SetCaption(Fnc_FKeyCaption("取り込み", fkey::kRegister));
  Command2[1].SetCaption(Fnc_FKeyCaption("戻る", fkey::kClose));
  return true;
}

void SFrm_Sub13::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  // Keys of the slots that this screen leaves alone are tested first, so a
  // key given to one of them never runs a button.
  static constexpr int kOrder[] = {fkey::kDelete, fkey::kList,     fkey::kPrint, fkey::kRegister,
                                   fkey::kSearch, fkey::kPrevious, fkey::kNext,  fkey::kClose};
  switch (Fnc_FKeySlotOf(keyCode, kOrder)) {
    case fkey::kRegister:
      keyCode = 0;
      Command2_Click(0);
      break;
    case fkey::kSearch:
      keyCode = 0;
      Command1_Click();
      break;
    case fkey::kClose:
      keyCode = 0;
      Command2_Click(1);
      break;
    default:
      break;
  }
}

void SFrm_Sub13::Form_QueryUnload(bool& cancel) {
  if (busy_) {
    cancel = true;
    return;
  }
  if (SlotOpen(dataslot::kKanri)) Fnc_CloseKanriSlot();
}

void SFrm_Sub13::Command1_Click() {
  if (busy_) return;
  std::string path = FilePath();
  if (Ui().OpenFile("", kFileFilter, path)) chosen_ = path;
  Text1.SetText(text::Trim(chosen_));
}

std::string SFrm_Sub13::FilePath() const {
  // A line break at the end, which no edit of the user's leaves there (the
  // box takes none), is no part of a path either.
  std::string_view path = text::Trim(Text1.Text());
  while (!path.empty() && (path.back() == '\r' || path.back() == '\n')) {
    path.remove_suffix(1);
    path = text::Trim(path);
  }
  return std::string(path);
}

void SFrm_Sub13::Text1_FilesDropped(const std::vector<std::string>& paths) {
  if (!paths.empty()) Text1.SetText(paths.front());
}

void SFrm_Sub13::Command2_Click(int index) {
  if (busy_) return;
  if (index == 0) {
    Start();
  } else {
    Unload();
  }
}

void SFrm_Sub13::Start() {
  const int32_t kind = Combo1.ListIndex() == kCustomers ? kCustomers : kProducts;
  forms::Services& ui = Ui();
  if (ui.MsgBox(std::string(kKinds[kind].question) + "\r\nよろしいですか？", forms::MsgKind::Plain,
                forms::MsgButtons::YesNo, forms::MsgResult::No) != forms::MsgResult::Yes) {
    return;
  }
  // The status line and the bar start afresh; when the run ends the line
  // says what it did, as the first line of its end message.
  Label3.SetCaption("");
  ProgressBar1.SetValue(ProgressBar1.Min());
  const auto endWith = [&](const std::string& message, forms::MsgKind kind) {
    Label3.SetCaption(message.substr(0, message.find("\r\n")));
    ui.MsgBox(message, kind);
  };
  struct BusyFlag {
    bool& flag;
    explicit BusyFlag(bool& f) : flag(f) { flag = true; }
    ~BusyFlag() { flag = false; }
  } busy(busy_);
  bool ok = false;
  try {
    ok = Fnc_InportData(kind, Check1.Value() != forms::vbUnchecked, Check2.Value() != forms::vbUnchecked,
                        Check3.Value() != forms::vbUnchecked);
  } catch (...) {
    // The run's files are closed by their owners; failure_ says how far it got.
    ok = false;
  }
  if (!ok) {
    endWith(failure_, failureKind_);
    return;
  }
  std::string done = kMsgDone;
  if (skipped_ > 0) {
    done += "\r\n取り込まなかった行が " + std::to_string(skipped_) + " 行あります。";
    for (const std::string& skip : skips_) done += "\r\n" + skip;
    const std::size_t unnamed = static_cast<std::size_t>(skipped_) - skips_.size();
    if (unnamed > 0) done += "\r\n（ほか " + std::to_string(unnamed) + " 行）";
  }
  endWith(done, forms::MsgKind::Plain);
}

bool SFrm_Sub13::Fnc_InportData(int32_t kind, bool initFlag, bool autoNumber, bool topDataIgnore) {
  forms::Services& ui = Ui();
  failure_ = kMsgFailed;
  failureKind_ = forms::MsgKind::Plain;
  skipped_ = 0;
  skips_.clear();
  const std::string path = FilePath();
  bool isFile = false;
  if (path.empty() || !Fnc_CheckFolderExists(path, isFile) || !isFile) {
    ui.MsgBox(kMsgNoFile, forms::MsgKind::Plain);
    return false;
  }

  // The whole file is read and converted before anything changes.
  std::vector<csvimport::ImportLine> lines;
  csvimport::LineError error;
  int16_t errNo = 0;
  const auto fileKind = kind == kCustomers ? csvimport::Kind::Customers : csvimport::Kind::Products;
  if (!csvimport::ReadImportFile(path, fileKind, autoNumber, Fill(kind), topDataIgnore, lines, error, errNo)) {
    if (error.line > 0) {
      // The bad line is the run's only message.
      failure_ = "取り込みデータの " + std::to_string(error.line) + " 行目" +
                 (error.column > 0 ? " " + std::to_string(error.column) + " 列目" : std::string()) +
                 "が不正です。\r\nデータは変更されていません。";
      failureKind_ = forms::MsgKind::Critical;
    }
    return false;
  }

  if (!Fnc_DataInit(kind, initFlag ? kInitAll : kInitButNumber)) return false;

  // The management ledger stays open on its reading slot until the rebuild
  // is done; the writers look numbers up through the kind's reading set. It
  // numbers no slips: the slip counter (record 4), which a slip save
  // elsewhere may hold, is not read.
  struct KanriFiles {
    ~KanriFiles() { CloseSlots(dataslot::kKanriSet); }
  } kanriFiles;
  dataio::OpenKanriSet();
  // The writer's handles stay open from the first line to the last (the
  // writer uses them and leaves them open), sparing two file sets opened and
  // closed per line; every write still reads what it changes afresh under
  // its own lock of the counter record.
  if (kind == kCustomers) {
    Fnc_OpenCustomerFiles();
    Fnc_OpenCustomerFiles2();
  } else {
    Fnc_OpenSyouhinFiles();
    Fnc_OpenSyouhinFiles2();
  }
  Fnc_OpenKanriFile2();
  bool written = false;
  try {
    written = WriteLines(kind, autoNumber, lines);
  } catch (...) {
    written = false;
  }
  // Closed before the final preparation claims the files.
  Fnc_CloseKanriFile2();
  if (kind == kCustomers) {
    Fnc_CloseCustomerFiles2();
    Fnc_CloseCustomerFiles();
  } else {
    Fnc_CloseSyouhinFiles2();
    Fnc_CloseSyouhinFiles();
  }
  // From here on the ledger holds the imported records: a failure asks for a
  // rebuild of the search keys rather than a second import.
  failure_ = kMsgRebuildNeeded;

  Label3.SetCaption("検索キー構築中");
  ui.DoEvents();
  rebuild::HeldLock lock;
  // Held until the rebuild has written the tables it builds in memory.
  files::Claim claim;
  if (!Fnc_DataInit(kind, kInitTables, &lock, &claim)) return false;
  SearchKeyReNewCancel = 0;
  const rebuild::Progress progress{&Label3, &ProgressBar1, [&ui] { ui.DoEvents(); }};
  const bool rebuilt = kind == kCustomers ? Fnc_RebuildTokuisakiKeys(progress, std::move(lock))
                                          : Fnc_RebuildSyouhinKeys(progress, std::move(lock));
  if (!rebuilt) return false;
  failure_ = kMsgFailed;
  return written;
}

std::string Fnc_SkipReason(int32_t kind, const csvimport::LineTests& tests, csvimport::WriteOutcome outcome) {
  const bool customers = kind == SFrm_Sub13::kCustomers;
  const std::string number = customers ? "得意先№" : "商品№";
  if (!tests.number) return number + "が数値ではありません。";
  if (!tests.name) return customers ? "社名と店名がありません。" : "品名と規格がありません。";
  switch (outcome) {
    case csvimport::WriteOutcome::NumberExists: return number + "が既に登録されています。";
    case csvimport::WriteOutcome::NoFreeNumber: return "空いている" + number + "がありません。";
    default: return {};
  }
}

bool SFrm_Sub13::WriteLines(int32_t kind, bool autoNumber, std::vector<csvimport::ImportLine>& lines) {
  forms::Services& ui = Ui();
  const csvimport::NumberFill& fill = Fill(kind);
  // Every record the ledger holds counts as taken, whether or not the number
  // table knows it: after a run killed part way it does not.
  csvimport::StoredNumbers stored(kind == kCustomers ? csvimport::Kind::Customers : csvimport::Kind::Products);
  int32_t counter = 0;
  bool allWritten = true;
  const auto skip = [&](const csvimport::ImportLine& line, csvimport::WriteOutcome outcome) {
    ++skipped_;
    if (skips_.size() < kSkipsNamed) {
      skips_.push_back(std::to_string(line.line) + " 行目：" + Fnc_SkipReason(kind, line.tests, outcome));
    }
  };
  for (csvimport::ImportLine& line : lines) {
    Label3.SetCaption("データ取り込み中(" + std::to_string(line.line) + ")");
    ui.DoEvents();
    // Every line uses up an automatic number, one that fails the name test too.
    if (autoNumber) ++counter;
    if (!line.tests.Pass()) {
      skip(line, csvimport::WriteOutcome::Written);
      continue;
    }
    csvimport::WriteOutcome outcome;
    if (kind == kCustomers) {
      if (autoNumber) line.tokui.TokuisakiNo.Set(csvimport::AutoNumberText(counter, fill));
      outcome = Fnc_CustomerWrite(autoNumber, counter, fill, stored, line.tokui, line.tokui2);
    } else {
      if (autoNumber) line.goods.SyouhinNo.Set(csvimport::AutoNumberText(counter, fill));
      outcome = Fnc_SyouhinWrite(autoNumber, counter, fill, stored, line.goods);
    }
    // A number that exists, or no free number left, skips the line as the
    // number test does; a lock or file failure fails the run.
    if (outcome == csvimport::WriteOutcome::Failed) allWritten = false;
    if (outcome == csvimport::WriteOutcome::NumberExists || outcome == csvimport::WriteOutcome::NoFreeNumber) {
      skip(line, outcome);
    }
  }
  return allWritten;
}

bool SFrm_Sub13::Fnc_DataInit(int32_t kind, int32_t mode, rebuild::HeldLock* keepLock, files::Claim* keepClaim) {
  forms::Services& ui = Ui();
  const KindFiles& info = kKinds[kind == kCustomers ? 1 : 0];
  std::vector<std::string> files;
  std::vector<int32_t> records;
  ModeTable(info, mode, files, records);

  // The reading slot of the management ledger: used when open, else opened
  // for this call.
  struct SlotCloser {
    int slot;
    bool close = false;
    ~SlotCloser() {
      if (close) dataio::CloseSlot(slot);
    }
  } kanri{dataslot::kKanri}, writer{kLedgerSlot};
  if (!SlotOpen(dataslot::kKanri)) {
    int16_t err = 0;
    if (!Fnc_OpenKanriSlot(DataFilePath[dataslot::kKanri], err)) {
      ui.MsgBox(kMsgOpenFailed, forms::MsgKind::Critical);
      return false;
    }
    kanri.close = true;
  }
  if (!SlotOpen(kLedgerSlot)) {
    if (!dataio::OpenSlot(kLedgerSlot)) {
      ui.MsgBox(kMsgOpenFailed, forms::MsgKind::Critical);
      return false;
    }
    writer.close = true;
  }

  // Every file of the mode free, and the counter record held: nothing is
  // deleted otherwise. The final preparation waits for them with the retry
  // budget, since the ledger already holds the imported records.
  files::Claim ownClaim;
  const bool handOver = keepLock != nullptr && mode == kInitTables;
  files::Claim& claim = handOver && keepClaim != nullptr ? *keepClaim : ownClaim;
  rebuild::HeldLock lock;
  for (int16_t waits = 0;; ++waits) {
    int16_t err = 0;
    const bool claimed = claim.Take(files, err);
    if (claimed) {
      lock = std::make_unique<dataio::RecordLock>(kLedgerSlot, info.counterRecord);
      if (lock->Held()) break;
      lock.reset();
      claim.Release();
    }
    if (mode == kInitTables && waits < dataio::kMaxRetries) {
      dataio::Wait(RetryWait);
      continue;
    }
    // Without the initialise option a counter record held elsewhere leaves
    // the ledger and its tables as they are, and the import appends.
    if (mode == kInitButNumber && claimed) return true;
    if (mode != kInitTables) ui.MsgBox(kMsgInUse, forms::MsgKind::Critical);
    return false;
  }

  bool done = true;
  for (const std::string& path : files) done = admin::Fnc_KillFile(path) && done;
  dataio::Retry retry;
  for (std::size_t i = 0; done && i < records.size(); ++i) {
    Typ_Kanri rec;
    // A record that cannot be read is not written back blank.
    done = dataio::ReadRecord(kLedgerSlot, records[i], rec, retry);
    if (!done) break;
    for (auto& value : rec.KanriLong) value = 0;
    done = dataio::WriteRecord(kLedgerSlot, records[i], rec, retry);
  }
  if (!done || !handOver) claim.Release();
  if (!done) {
    lock.reset();
    if (mode != kInitTables) ui.MsgBox(kMsgInUse, forms::MsgKind::Critical);
    return false;
  }
  if (handOver) {
    // The rebuild takes the lock over and closes slot 100 at its end.
    *keepLock = std::move(lock);
    writer.close = false;
  }
  return true;
}

}  // namespace morvane
