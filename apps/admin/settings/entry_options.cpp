/*
 * Edits the entry and registration options kept as single bytes of one KANRI record, through a
 * dialog of tick boxes and short number boxes. Loading opens the ledger, reads the record into
 * option_ and fills the boxes from its bytes; unloading closes the ledger again. While the user
 * edits, tick boxes enable the boxes that depend on them, and filters and cuts keep the number
 * boxes short. Registering checks the digit counts first, then has the user confirm, then writes
 * the bytes into the record through an update callback. Loading and writing each name the byte
 * positions, so the two lists must stay in step.
 */
#include "apps/admin/settings/entry_options.hpp"

#include <utility>

#include "apps/admin/ledger/ledger_file.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/records/kanri_map.hpp"
#include "common/text/char_kind.hpp"
#include "common/text/text_helpers.hpp"

namespace morvane {

using namespace admin_settings;
using forms::Alignment;

namespace {

constexpr const char* kMsgTokuiDigits = "得意先№の桁数は2～8桁で入力してください。";
constexpr const char* kMsgGoodsDigits = "商品№の桁数は2～8桁で入力してください。";

// Stores a tick as exactly 1, so a byte loaded with another nonzero value, such as 5, shows as
// ticked and is saved as 1.
uint8_t Ticked(const forms::CheckBox& box) { return box.Value() == forms::vbChecked ? 1 : 0; }

// The box's number when its text reads as one within [low, high]; else `otherwise`.
uint8_t NumberOf(const forms::TextBox& box, int low, int high, uint8_t otherwise) {
  std::string text = box.Text();
  const std::size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return otherwise;
  text = text.substr(b, text.find_last_not_of(' ') - b + 1);
  // The length is tested before the digits are summed, so the value is at most 999 and cannot
  // overflow. Leading zeros count towards it: "0007" is refused although it reads as 7.
  if (text.size() > 3) return otherwise;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return otherwise;
    value = value * 10 + (c - '0');
  }
  return value >= low && value <= high ? static_cast<uint8_t>(value) : otherwise;
}

// This range is repeated in the key filter of Text3 and in the two messages above, so a change
// here has to be made there too. Allowing 10 or more would also need a longer cut than the one
// byte Text3 has now.
constexpr int kDigitsLow = 2;
constexpr int kDigitsHigh = 8;

}  // namespace

// The path is kept until Form_Load opens the ledger. Controls are added before any handler is
// attached, because the wiring below walks Indexes() and Controls() and would pass over a control
// added later.
SFrm_Sub09::SFrm_Sub09(forms::Services& ui, std::string kanriPath)
    : Form(ui, "SFrm_Sub09"), kanriPath_(std::move(kanriPath)) {
  SetCaption("入力&登録処理設定");
  SetClientSize(6600, 7500);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  SetKeyPreview(true);

  auto check = [](forms::CheckBox& box, int top, const char* caption, const char* tip) {
    box.Move(240, top, 5880, 255);
    box.SetCaption(caption);
    box.SetToolTipText(tip);
  };
  auto label = [this](int index, forms::Control& frame, int left, int top, int width, const char* caption) {
    forms::Label& l = Add(Label1, "Label1", index, &frame);
    l.Move(left, top, width, 255);
    l.SetCaption(caption);
  };
  auto number = [](forms::TextBox& box, int left, int top, int width, const char* tip) {
    box.Move(left, top, width, 300);
    box.SetAlignment(Alignment::Right);
    box.SetToolTipText(tip);
  };

  forms::Frame& all = Add(Frame1, "Frame1", 0);
  all.Move(120, 120, 6360, 1260);
  all.SetCaption("全登録設定");
  Add(Check1, "Check1", 0, &all);
  check(Check1[0], 300, "登録後は新規入力状態にする(&N)", "登録後は新規入力状態にする場合はチェックします。");
  Add(Check1, "Check1", 1, &all);
  check(Check1[1], 600, "最終項目入力後に登録を行う(&W)", "最終項目入力後に登録を行う場合はチェックします。");
  Add(Check1, "Check1", 2, &all);
  check(Check1[2], 900, "住所の自動取得はTSFを使用する(&J)", "IME2007以降を使用している場合はチェックします。");

  forms::Frame& slip = Add(Frame1, "Frame1", 1);
  slip.Move(120, 1440, 6360, 3600);
  slip.SetCaption("Tavrelの登録設定");
  Add(Check2, "Check2", 0, &slip);
  check(Check2[0], 300, "伝票番号の未入力時は自動割り振りを行う(&A)",
        "伝票番号の未入力時は自動割り振りを行う場合はチェックします。");
  label(0, slip, 480, 630, 1320, "自社伝票№の下");
  label(1, slip, 2280, 630, 2880, "桁(1～11)を使用する(&D)");
  Add(Text1, "Text1", &slip);
  number(Text1, 1800, 600, 420, "伝票番号の自動割り振り時の桁数を入力します。");
  Add(Check3, "Check3", &slip);
  check(Check3, 960, "桁数に満たない場合は、前に0を追加する(&Z)",
        "チェックを行うと自動割り振りの桁数に満たない場合は0が追加されます。");
  // The helper places tick boxes at 240; this one is indented because it depends on Check2(0),
  // which enables it.
  Check3.SetLeft(480);
  Add(Check2, "Check2", 1, &slip);
  check(Check2[1], 1290, "登録後に印刷を行う(&P)", "登録後に印字を行う場合はチェックをします。");
  Add(Check2, "Check2", 2, &slip);
  check(Check2[2], 1590, "発注日の初期値はパソコンの日付にする(&O)",
        "発注日の初期値をパソコンの日付にする場合はチェックします。");
  Add(Check4, "Check4", &slip);
  check(Check4, 1890, "納品日の初期設定を行う(&R)", "納品日の初期設定を行う場合はチェックします。");
  label(2, slip, 480, 2220, 900, "発注日の");
  label(3, slip, 1860, 2220, 2400, "日後(0～99)(&S)");
  Add(Text2, "Text2", &slip);
  number(Text2, 1380, 2190, 420, "納品日の初期設定日を発注日からの経過日付を指定します。");
  Add(Check5, "Check5", &slip);
  check(Check5, 2550, "変更登録は新規発行対象にする(&E)", "変更登録でも新規発行対象にする場合にチェックを付けます。");
  label(4, slip, 240, 2910, 1920, "原価計算端数処理(&H)");
  Add(Text4, "Text4", &slip);
  number(Text4, 2160, 2880, 300, "原価計算の端数処理を指定します。");
  label(5, slip, 2520, 2910, 3600, "[0:切り捨て 1:四捨五入 2:切り上げ]");

  forms::Frame& codes = Add(Frame1, "Frame1", 2);
  codes.Move(120, 5160, 6360, 1380);
  codes.SetCaption("コード入力設定");
  Add(Check6, "Check6", 0, &codes);
  check(Check6[0], 300, "得意先№の桁数を指定する(&K)", "得意先№の桁数を指定する場合はチェックします。");
  // Narrowed from the helper's 5880 so that the box ends at 240 + 3000 = 3240, clear of the label
  // that starts at 3360 on the same row.
  Check6[0].SetWidth(3000);
  label(6, codes, 3360, 330, 500, "桁数");
  Add(Text3, "Text3", 0, &codes);
  number(Text3[0], 3900, 300, 300, "得意先№の桁数を入力します。");
  label(7, codes, 4260, 330, 1000, "(2～8桁)");
  Add(Check6, "Check6", 1, &codes);
  check(Check6[1], 780, "商品№の桁数を指定する(&Y)", "商品№の桁数を指定する場合はチェックします。");
  Check6[1].SetWidth(3000);
  label(8, codes, 3360, 810, 500, "桁数");
  Add(Text3, "Text3", 1, &codes);
  number(Text3[1], 3900, 780, 300, "商品№の桁数を入力します。");
  label(9, codes, 4260, 810, 1000, "(2～8桁)");

  Add(Command2, "Command2", 0).Move(3480, 6660, 1400, 420);
  Command2[0].SetCaption("登録");
  Command2[0].SetToolTipText(kTipRegister);
  Add(Command2, "Command2", 1).Move(5040, 6660, 1400, 420);
  Command2[1].SetCaption("戻る");
  Command2[1].SetToolTipText(kTipBack);
  Add(StatusBar1, "StatusBar1").Move(0, 7200, 6600, 300);

  OnLoad = [this] { Form_Load(); };
  OnUnload = [this](bool&) { ledger_.Close(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  for (int i : Command2.Indexes()) Command2[i].OnClick = [this, i] { Command2_Click(i); };
  // These four boxes are the ones UpdateEnabled looks at, so a click on any of them has to refresh
  // what depends on it.
  Check2[0].OnClick = [this] { UpdateEnabled(); };
  Check4.OnClick = [this] { UpdateEnabled(); };
  for (int i : Check6.Indexes()) Check6[i].OnClick = [this] { UpdateEnabled(); };

  // The cuts limit length, not range: two bytes still let 12 to 99 stand in Text1, and
  // Fnc_WriteWinfo then stores 11 for them.
  Text1.OnChange = [this] { CutText(Text1, 2); };
  Text2.OnChange = [this] { CutText(Text2, 2); };
  Text4.OnChange = [this] { CutText(Text4, 1); };
  for (int i : Text3.Indexes()) Text3[i].OnChange = [this, i] { CutText(Text3[i], 1); };
  // Digits; the digit counts 2 to 8, the cost rounding 0 to 2.
  char_kind::Apply(Text1, char_kind::kDigits);
  char_kind::Apply(Text2, char_kind::kDigits);
  // The filter judges typed keys one at a time. The range of the whole text is tested again by
  // NumberOf when the user registers.
  for (int i : Text3.Indexes()) Text3[i].SetCharFilter([](int16_t k) { return k >= '2' && k <= '8'; });
  Text4.SetCharFilter([](int16_t k) { return k >= '0' && k <= '2'; });
  for (forms::TextBox* box : {&Text1, &Text2, &Text4, &Text3[0], &Text3[1]}) {
    box->OnKeyPress = [this, box](int16_t& k) { FilterKey(*box, k); };
  }
  // Tick boxes and text boxes get the Enter handling; buttons do not, so Enter on a button is not
  // redirected by EnterKey.
  for (forms::Control* c : Controls()) {
    if (c->Kind() == forms::ControlKind::CheckBox || c->Kind() == forms::ControlKind::TextBox) {
      c->OnKeyDown = [this, c](int16_t& k, int16_t s) { EnterKey(*c, k, s); };
    }
    if (c->TakesFocus()) ShowTipOnFocus(*c, StatusBar1);
  }
}

void SFrm_Sub09::Form_Load() {
  if (!ledger_.Open(kanriPath_)) {
    Ui().MsgBox(kMsgOpenFailed, forms::MsgKind::Critical);
    return;
  }
  Fnc_ReadKanri(KanriRecOption, option_, false);
  using namespace kanri_option;
  const uint8_t* b = option_.KanriByte;
  // Pairs each tick box with its byte position. A new option needs an entry here and an assignment
  // in Fnc_WriteWinfo, or it would be shown without being saved, or saved without being shown.
  const std::pair<forms::CheckBox*, int> boxes[] = {
      {&Check1[0], kClearAfterSave}, {&Check1[1], kSaveOnLastEnter},   {&Check1[2], kAddressProgram},
      {&Check2[0], kFillPartnerNo},  {&Check3, kPartnerNoZeroPad},      {&Check2[1], kPrintAfterSave},
      {&Check2[2], kOrderDateToday}, {&Check4, kPresetDelivery},        {&Check5, kSaveClearsPrinted},
      {&Check6[0], kTokuiFixedDigits}, {&Check6[1], kGoodsFixedDigits},
  };
  for (auto [box, pos] : boxes) box->SetValue(b[pos] != 0 ? forms::vbChecked : forms::vbUnchecked);
  Text1.SetText(std::to_string(b[kPartnerNoDigits]));
  Text2.SetText(std::to_string(b[kDeliveryDays]));
  Text3[0].SetText(std::to_string(b[kTokuiDigits]));
  Text3[1].SetText(std::to_string(b[kGoodsDigits]));
  Text4.SetText(std::to_string(b[kCostRounding]));
  // Called once all values are set, so the enabled states match the loaded record whether or not
  // SetValue raises a click.
  UpdateEnabled();
  Fnc_SetFKeyDisp();
}

// Replaces the plain button captions of the constructor with ones built from the function key
// assignments.
bool SFrm_Sub09::Fnc_SetFKeyDisp() {
  Command2[0].SetCaption(Fnc_FKeyCaption("登録", fkey::kRegister));
  Command2[1].SetCaption(Fnc_FKeyCaption("戻る", fkey::kClose));
  return true;
}

// Disabling a box leaves its text alone, and Fnc_WriteWinfo reads disabled boxes too. With Check4
// off and "7" in Text2, 7 is still stored and is there again when the option is turned back on.
void SFrm_Sub09::UpdateEnabled() {
  const bool partner = Check2[0].Value() == forms::vbChecked;
  Text1.SetEnabled(partner);
  Check3.SetEnabled(partner);
  Text2.SetEnabled(Check4.Value() == forms::vbChecked);
  Text3[0].SetEnabled(Check6[0].Value() == forms::vbChecked);
  Text3[1].SetEnabled(Check6[1].Value() == forms::vbChecked);
}

void SFrm_Sub09::CutText(forms::TextBox& box, int32_t bytes) {
  const int caret = box.SelStart();
  std::string cut;
  // Also leaves when nothing was cut, so if SetText raises OnChange again, the second pass ends
  // here instead of repeating.
  if (!Fnc_CutAnsiLeft(box.Text(), bytes, cut) || cut == box.Text()) return;
  box.SetText(cut);
  // Replacing the text can put the caret at the start, where the next digit would go in front. It
  // is then moved to the end, counted in characters because the cut length is in bytes.
  if (caret != 0 && box.SelStart() == 0) box.SetSelStart(forms::CharCount(box.Text()));
}

void SFrm_Sub09::FilterKey(forms::TextBox& box, int16_t& keyAscii) {
  if (keyAscii == forms::vbKeyReturn) {
    keyAscii = 0;  // Enter moved the focus on its key-down; no beep
    return;
  }
  if (!box.TakesKey(keyAscii)) keyAscii = 0;
}

// The order Enter follows, from top to bottom through the frames to the register button. Each tick
// box and text box needs a line here: without one, EnterKey would swallow the key and the focus
// would not move.
forms::Control* SFrm_Sub09::EnterTarget(const forms::Control& from) {
  if (&from == &Check1[0]) return &Check1[1];
  if (&from == &Check1[1]) return &Check1[2];
  if (&from == &Check1[2]) return &Check2[0];
  // Text1 and Check3 are enabled together, so when Text1 is off both are skipped and Enter goes on
  // to Check2(1).
  if (&from == &Check2[0]) return Text1.Enabled() ? static_cast<forms::Control*>(&Text1) : &Check2[1];
  if (&from == &Text1) return &Check3;
  if (&from == &Check3) return &Check2[1];
  if (&from == &Check2[1]) return &Check2[2];
  if (&from == &Check2[2]) return &Check4;
  if (&from == &Check4) return &Text2;
  if (&from == &Text2) return &Check5;
  if (&from == &Check5) return &Text4;
  if (&from == &Text4) return &Check6[0];
  if (&from == &Check6[0]) return &Text3[0];
  if (&from == &Text3[0]) return &Check6[1];
  if (&from == &Check6[1]) return &Text3[1];
  if (&from == &Text3[1]) return &Command2[0];
  return nullptr;
}

void SFrm_Sub09::EnterKey(forms::Control& from, int16_t& keyCode, int16_t shift) {
  // Enter with Shift, Ctrl or Alt held is passed on unchanged.
  if (keyCode != forms::vbKeyReturn || shift != 0) return;
  keyCode = 0;
  // A disabled target takes no focus: the focus then stays where it is.
  if (forms::Control* next = EnterTarget(from)) next->SetFocus();
}

void SFrm_Sub09::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  HandleScreenKeys(*this, keyCode, [this] { Register(); });
}

void SFrm_Sub09::Command2_Click(int index) {
  if (index == 0) {
    Register();
  } else {
    Unload();
  }
}

bool SFrm_Sub09::CheckDigits() {
  const std::pair<int, const char*> checks[] = {{0, kMsgTokuiDigits}, {1, kMsgGoodsDigits}};
  for (auto [i, message] : checks) {
    if (Check6[i].Value() != forms::vbChecked) continue;
    // 0 can stand for a refusal because the valid range starts at 2. An empty box, "1" and "9" all
    // end up at the message.
    if (NumberOf(Text3[i], kDigitsLow, kDigitsHigh, 0) != 0) continue;
    Ui().MsgBox(message, forms::MsgKind::Warning);
    // The box can take the focus here, since its tick box is on and UpdateEnabled has therefore
    // enabled it.
    Text3[i].SetFocus();
    return false;
  }
  return true;
}

// The digit check comes before the confirmation, so the user is not asked to confirm settings that
// would then be refused. The write is handed over as a callback for ConfirmAndRegister to run.
void SFrm_Sub09::Register() {
  if (!CheckDigits()) return;
  ConfirmAndRegister(Ui(), [this] { return Fnc_WriteWinfo(); });
}

bool SFrm_Sub09::Fnc_WriteWinfo() {
  using namespace kanri_option;
  // The callback sets just the bytes listed and leaves the rest of the record as it was handed in,
  // so other settings in it are kept. Any result other than Done is reported as false.
  return Fnc_UpdateKanriRecord<Typ_Kanri>(KanriRecOption, [this](Typ_Kanri& rec) {
    uint8_t* b = rec.KanriByte;
    b[kClearAfterSave] = Ticked(Check1[0]);
    b[kSaveOnLastEnter] = Ticked(Check1[1]);
    b[kAddressProgram] = Ticked(Check1[2]);
    b[kPartnerNoZeroPad] = Ticked(Check3);
    // An empty box, "0" or "12" is stored as 11, the largest count, without a message.
    b[kPartnerNoDigits] = NumberOf(Text1, 1, 11, 11);
    b[kFillPartnerNo] = Ticked(Check2[0]);
    b[kPrintAfterSave] = Ticked(Check2[1]);
    b[kOrderDateToday] = Ticked(Check2[2]);
    b[kDeliveryDays] = NumberOf(Text2, 0, 99, 0);
    b[kPresetDelivery] = Ticked(Check4);
    b[kSaveClearsPrinted] = Ticked(Check5);
    b[kTokuiFixedDigits] = Ticked(Check6[0]);
    // 0 is stored here just when the tick box is off and the text is out of range; with the tick
    // on, CheckDigits has already refused such a text.
    b[kTokuiDigits] = NumberOf(Text3[0], kDigitsLow, kDigitsHigh, 0);
    b[kGoodsFixedDigits] = Ticked(Check6[1]);
    b[kGoodsDigits] = NumberOf(Text3[1], kDigitsLow, kDigitsHigh, 0);
    // An empty box falls back to 1, which the label beside it gives as 四捨五入, rather than to 0.
    b[kCostRounding] = NumberOf(Text4, 0, 2, 1);
    option_ = rec;
  }) == KanriUpdate::Done;
}

}  // namespace morvane
