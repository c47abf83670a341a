/*
 * Builds both screens from one form: three field lists, each tied to one ledger record, and a
 * value list whose positions are the stored values. Loading copies the records into the lists, and
 * from then on the item data of the lists is the working copy. Assigning a value changes only the
 * list. Registering carries the item data back into freshly read records, one record and one lock
 * at a time. Both directions go through FieldByte, so a field is shown from and stored to the same
 * byte.
 */
#include "apps/admin/settings/field_modes.hpp"

#include <utility>

#include "apps/admin/ledger/kanri_defaults.hpp"
#include "apps/admin/settings/slip_fields.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"

namespace morvane {

using namespace admin_settings;

namespace {

// The order is the byte order of the record: 品名 at position 1 sets byte 1. Moving a caption would
// attach it to another field's stored value. The same holds for kTokuiFields.
constexpr const char* kGoodsFields[] = {"商品№", "品名",   "規格",   "商品コード1", "商品コード2", "色",
                                        "入り数", "サイズ", "単位",   "原単価",      "売単価"};
constexpr const char* kTokuiFields[] = {"得意先№", "社名",       "店名",       "店コード",   "分類コード",
                                        "伝票区分", "取引先コード", "伝票種類",   "郵便番号",   "住所",
                                        "電話",     "FAX",          "請求書名称", "〆日",       "請求月",
                                        "請求日",   "消費税有無",   "請求消費税率", "請求書金額", "請求書控え",
                                        "備考"};
constexpr int kGoodsFieldCount = sizeof(kGoodsFields) / sizeof(kGoodsFields[0]);
constexpr int kTokuiFieldCount = sizeof(kTokuiFields) / sizeof(kTokuiFields[0]);
// Ties the captions to the record layout, so a caption added or dropped on one side only does not
// compile.
static_assert(kGoodsFieldCount == kanri_goods_field::kCount && kTokuiFieldCount == kanri_tokui_field::kCount);

constexpr int kFieldCounts[FieldModeForm::kTabCount] = {kGoodsFieldCount, kTokuiFieldCount, slipfield::kFieldCount};

// The position is not checked here; callers must keep it below the tab's entry in kFieldCounts.
const char* FieldCaption(int tab, int position) {
  switch (tab) {
    case 0: return kGoodsFields[position];
    case 1: return kTokuiFields[position];
    default: return slipfield::FieldName(slipfield::FieldScreenIndex(position));
  }
}

// The caption, a TAB and the value as two characters, right-aligned.
std::string EntryText(const std::string& caption, int32_t value) {
  std::string number = std::to_string(value);
  // The size test also keeps the unsigned subtraction from wrapping when a number has more than
  // two digits. A 4 becomes " 4", and a 10 would stay as it is.
  if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
  return caption + "\t" + number;
}

// Cuts at the first TAB, so a caption must not contain one itself. An entry without a TAB comes
// back whole.
std::string CaptionOf(const std::string& entry) {
  const std::size_t tab = entry.find('\t');
  return tab == std::string::npos ? entry : entry.substr(0, tab);
}

}  // namespace

// The slip tab lists its fields in another order than the record stores them: list position 18 is
// byte 50. The other two tabs map one to one. The callers below use the result as an index without
// testing for -1, so they pass only positions within kFieldCounts.
int FieldModeForm::FieldByte(int tab, int position) {
  if (tab < 0 || tab >= kTabCount || position < 0 || position >= kFieldCounts[tab]) return -1;
  return tab == 2 ? slipfield::FieldScreenIndex(position) : position;
}

// Only builds the controls and connects the handlers; the ledger is not touched before the load
// event, so a form can be constructed on a path that does not open.
FieldModeForm::FieldModeForm(forms::Services& ui, std::string kanriPath, const Texts& texts)
    : Form(ui, texts.name), texts_(texts), kanriPath_(std::move(kanriPath)) {
  SetCaption(texts.caption);
  SetClientSize(7200, 5880);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  SetKeyPreview(true);

  Add(TabStrip1, "TabStrip1").Move(120, 120, 4560, 5340);
  TabStrip1.SetToolTipText("登録プログラムを選択します。");
  // The tabs, Frame1, List1 and texts.records share one order, so a change to one needs the same
  // change to the others.
  for (const char* tab : {"Gorvash", "Kulmeth", "Tavrel"}) TabStrip1.AddTab(tab);
  forms::Font fixed;
  fixed.name = "ＭＳ ゴシック";
  fixed.size = 9.75;
  for (int i = 0; i < kTabCount; ++i) {
    forms::Frame& frame = Add(Frame1, "Frame1", i);
    frame.Move(240, 540, 4320, 4800);
    frame.SetBorderNone(true);
    frame.SetVisible(i == 0);
    Add(Label2, "Label2", i, &frame).Move(0, 0, 3000, 255);
    Label2[i].SetCaption("項目リスト(&L):");
    // The list is a child of its frame, so showing or hiding the frame is enough to switch tabs.
    forms::ListBox& list = Add(List1, "List1", i, &frame);
    list.Move(0, 270, 4320, 4500);
    list.SetFont(fixed);
  }
  // Form_Load copies this tip to the other two lists.
  List1[0].SetToolTipText(texts.listTip);
  Add(Label1, "Label1").Move(4800, 120, 2280, 255);
  Label1.SetCaption(texts.valueLabel);
  Add(List2, "List2", 0).Move(4800, 390, 2280, 2700);
  List2[0].SetToolTipText(texts.valueTip);
  Add(Command1, "Command1", 0).Move(5640, 4440, 1440, 420);
  Command1[0].SetCaption("登録");
  Command1[0].SetToolTipText(kTipRegister);
  Add(Command1, "Command1", 1).Move(5640, 4980, 1440, 420);
  Command1[1].SetCaption("戻る");
  Command1[1].SetToolTipText(kTipBack);
  Add(StatusBar1, "StatusBar1").Move(0, 5580, 7200, 300);

  OnLoad = [this] { Form_Load(); };
  OnUnload = [this](bool&) { ledger_.Close(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  TabStrip1.OnClick = [this] { Fnc_SetTab(); };
  for (int i : List1.Indexes()) List1[i].OnClick = [this, i] { List1_Click(i); };
  List2[0].OnDblClick = [this] { List2_DblClick(); };
  List2[0].OnKeyPress = [this](int16_t& k) {
    if (k == forms::vbKeySpace || k == forms::vbKeyReturn) List2_DblClick();
  };
  Command1[0].OnClick = [this] { Register(); };
  Command1[1].OnClick = [this] { Unload(); };
  // Has to come after the last Add, because it connects only the controls that exist by then.
  for (forms::Control* c : Controls()) {
    if (c->TakesFocus()) ShowTipOnFocus(*c, StatusBar1);
  }
}

// The number in front of each value must equal its position, since the position is what gets
// stored. With nine values, 0 to 8 are valid. The record numbers follow the tab order.
SFrm_Sub05::SFrm_Sub05(forms::Services& ui, std::string kanriPath)
    : FieldModeForm(ui, std::move(kanriPath),
                    Texts{"SFrm_Sub05",
                          "入力時IMEモード設定",
                          "IMEモードを指定する入力項目を選択します。",
                          "IMEモード(&I)",
                          "IMEモードを選択します。",
                          {KanriRecGoodsIme, KanriRecTokuiIme, KanriRecDenpyouIme},
                          {"0-なし", "1-オン", "2-オフ", "3-オフ固定", "4-全角ひらがな", "5-全角カタカナ",
                           "6-半角カタカナ", "7-全角英数", "8-半角英数"}}) {}

// Six values here, so a stored 6 is already outside the list and gives way to the field's default.
SFrm_Sub06::SFrm_Sub06(forms::Services& ui, std::string kanriPath)
    : FieldModeForm(ui, std::move(kanriPath),
                    Texts{"SFrm_Sub06",
                          "入力文字種設定",
                          "文字種を指定する入力項目を選択します。",
                          "文字種",
                          "文字種を選択します。",
                          {KanriRecGoodsCharKind, KanriRecTokuiCharKind, KanriRecDenpyouCharKind},
                          {"0-全て", "1-半角文字", "2-全角文字", "3-半角数字", "4-半角通貨", "5-半角日付"}}) {}

// After a failed open the lists stay empty, and WriteRecords then refuses because of their count.
// Fnc_DataSet must run before Fnc_SetTab, which selects in the value list the value of the current
// field.
void FieldModeForm::Form_Load() {
  if (!ledger_.Open(kanriPath_)) {
    Ui().MsgBox(kMsgOpenFailed, forms::MsgKind::Critical);
    return;
  }
  for (int t = 0; t < kTabCount; ++t) Fnc_ReadKanri(texts_.records[t], records_[t], false);
  Fnc_DataSet();
  List1[1].SetToolTipText(List1[0].ToolTipText());
  List1[2].SetToolTipText(List1[0].ToolTipText());
  Fnc_SetTab();
  Fnc_SetFKeyDisp();
}

bool FieldModeForm::Fnc_DataSet() {
  const auto valueCount = static_cast<int32_t>(texts_.values.size());
  for (int t = 0; t < kTabCount; ++t) {
    // A value outside the list is never written by the suite: the field then
    // shows, and is stored with, the value a new ledger gives it.
    Typ_Kanri defaults;
    Fnc_GetDefaultKanriRecord(texts_.records[t], defaults);
    forms::ListBox& list = List1[t];
    list.Clear();
    Fnc_SetListTabStops(list, 1, {40});
    for (int p = 0; p < kFieldCounts[t]; ++p) {
      const int at = FieldByte(t, p);
      int32_t value = records_[t].KanriByte[at];
      // Example: the IME screen has nine values, so a stored 9 in the first product field is
      // replaced by that field's default 3. Because the replacement goes into the item data, the
      // next registration writes it to the ledger.
      if (value >= valueCount) value = defaults.KanriByte[at];
      list.AddItem(EntryText(FieldCaption(t, p), value));
      list.SetItemData(list.NewIndex(), value);
    }
    list.SetListIndex(0);
  }
  forms::ListBox& values = List2[0];
  values.Clear();
  for (const char* value : texts_.values) values.AddItem(value);
  return true;
}

void FieldModeForm::ShowValue(int32_t value) {
  forms::ListBox& values = List2[0];
  if (value >= 0 && value < values.ListCount()) values.SetListIndex(value);
}

bool FieldModeForm::Fnc_SetTab() {
  // The tab strip counts from 1, the control arrays from 0. Without a valid tab every frame is
  // hidden and the value list keeps its selection.
  const int tab = TabStrip1.SelectedIndex() - 1;
  for (int t = 0; t < kTabCount; ++t) Frame1[t].SetVisible(t == tab);
  if (tab < 0 || tab >= kTabCount) return true;
  const forms::ListBox& list = List1[tab];
  if (list.ListIndex() >= 0) ShowValue(list.ItemData(list.ListIndex()));
  return true;
}

bool FieldModeForm::Fnc_SetFKeyDisp() {
  Command1[0].SetCaption(Fnc_FKeyCaption("登録", fkey::kRegister));
  Command1[1].SetCaption(Fnc_FKeyCaption("戻る", fkey::kClose));
  return true;
}

void FieldModeForm::List1_Click(int tab) {
  const forms::ListBox& list = List1[tab];
  if (list.ListIndex() >= 0) ShowValue(list.ItemData(list.ListIndex()));
}

// Assigns the selected value to the selected field of the visible tab, in memory only. It does
// nothing unless both lists have a selection.
void FieldModeForm::List2_DblClick() {
  const int tab = TabStrip1.SelectedIndex() - 1;
  if (tab < 0 || tab >= kTabCount) return;
  forms::ListBox& list = List1[tab];
  const int b = list.ListIndex();
  const int c = List2[0].ListIndex();
  if (b < 0 || c < 0) return;
  // Text and item data must change together: the user sees the text, but WriteRecords stores the
  // item data.
  list.SetList(b, EntryText(CaptionOf(list.List(b)), c));
  list.SetItemData(b, c);
}

// The three records are not one transaction: if the second cannot be locked, the first stays
// written and the third is not tried.
bool FieldModeForm::WriteRecords() {
  dataio::Retry retry;
  for (int t = 0; t < kTabCount; ++t) {
    const forms::ListBox& list = List1[t];
    // A list that was never filled stops the store here, before its record is locked.
    if (list.ListCount() != kFieldCounts[t]) return false;
    // One record lock at a time, for the fresh read, the change and the write.
    dataio::RecordLock lock(dataslot::kKanri, texts_.records[t]);
    if (!lock.Held()) return false;
    Typ_Kanri rec;
    if (!ReadLedger(texts_.records[t], rec, retry)) return false;
    // Only bytes that belong to a field are replaced. The rest keep what the fresh read found,
    // including changes another program made since loading.
    for (int p = 0; p < list.ListCount(); ++p) rec.KanriByte[FieldByte(t, p)] = static_cast<uint8_t>(list.ItemData(p));
    if (!WriteLedger(texts_.records[t], rec, retry)) return false;
    // Reached only after a successful write, so records_ does not take over values the ledger
    // refused.
    records_[t] = rec;
  }
  return true;
}

void FieldModeForm::Register() {
  // A failed try leaves the lists as they are, so registering again writes all three records from
  // the same edits.
  ConfirmAndRegister(Ui(), [this] { return WriteRecords(); });
}

void FieldModeForm::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  HandleScreenKeys(*this, keyCode, [this] { Register(); });
}

}  // namespace morvane
