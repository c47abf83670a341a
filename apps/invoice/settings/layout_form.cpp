/*
 * Builds the dialog in its constructor, then moves values between the controls and two records
 * held in memory. Form_Load reads the records and ShowRecords copies them into the controls;
 * Register copies the controls back and writes both records; Standard refills the controls from
 * the default records and stores nothing. The height record also carries the margins and item
 * counts, the width record the comma flags. ApplyOptions opens the inputs that belong to the
 * chosen basis, and EnterFrom moves the focus on Return.
 */
#include "apps/invoice/settings/layout_form.hpp"

#include <exception>
#include <string>

#include "apps/invoice/layout/seikyu_layout.hpp"
#include "apps/invoice/settings/item_layout_form.hpp"
#include "apps/invoice/settings/jisya_info.hpp"
#include "apps/invoice/settings/keisen_form.hpp"
#include "apps/invoice/settings/settings_form.hpp"
#include "common/data/record_access.hpp"
#include "platform/forms/keys.hpp"

namespace seplin {

namespace {

// Joined to the captions whose boxes take lengths in twips: 2880 typed there means two inches.
const char* const kInch = "[1インチ=1440,1センチ=567]";

// Bytes each number box keeps.
constexpr int32_t kSizeBytes = 3;
// These counts serve twice in the constructor, for the length limit when a box is added and for
// the cut in its OnChange, so a change here reaches both places.
constexpr int32_t kFontSizeBytes = 6;
constexpr int32_t kMarginBytes = 6;
constexpr int32_t kLinesBytes = 1;
constexpr int32_t kItemsBytes = 2;

}  // namespace

SFrm_LayOut::SFrm_LayOut(forms::Services& ui) : Form(ui, "SFrm_LayOut") {
  invoice::DeclareSettingsDialog(*this, "請求レイアウト設定");

  const auto number = [this](forms::ControlArray<forms::TextBox>& array, const char* name, int index,
                             forms::Control* frame, int left, int top, int bytes, const char* tip) {
    forms::TextBox& box = Add(array, name, index, frame);
    box.Move(left, top, 1200, 315);
    box.SetAlignment(forms::Alignment::Right);
    // One above the count that OnChange hands to CutBoxToBytes: a size box gets 4 here and 3
    // there.
    box.SetMaxLength(bytes + 1);
    box.SetToolTipText(tip);
    return &box;
  };
  const struct {
    const char* caption;
    const char* fixedTip;
    const char* sizeTip;
    const char* fontTip;
    const char* nameTip;
    const char* fontSizeTip;
    const char* fixedCaption;
    const char* fontCaption;
    const char* nameCaption;
    const char* sizeCaption;
  } groups[2] = {
      {"基準の高さ", "基準の高さ（1行）を指定する場合に選択します。", "基準の高さ（1行）を入力します。",
       "基準の高さ（1行）を指定フォントサイズにする場合に選択します。", "基準の高さ用のフォント名を選択します。",
       "基準の高さ（1行）用のフォントサイズを入力します。", "指定サイズ(&A): ", "フォントサイズ(&B)", "フォント名(&C):",
       "フォントサイズ(&D):"},
      {"基準の幅", "基準の幅（1桁）を指定する場合に選択します。", "基準の幅（1桁）を入力します。",
       "基準の幅（1桁）を指定フォントサイズにする場合に選択します。", "基準の幅用のフォント名を選択します。",
       "基準の幅（1桁）のフォントサイズを入力します。", "指定サイズ(&E): ", "フォントサイズ(&F)", "フォント名(&G):",
       "フォントサイズ(&H):"},
  };
  // g is 0 for the height and 1 for the width. Its option buttons stand at 2g (fixed) and 2g + 1
  // (font), so the width has 2 and 3. ShowRecords, ApplyOptions, Register and Standard compute
  // their indexes from the same scheme.
  for (int g = 0; g < 2; ++g) {
    forms::Frame& frame = Add(Frame1, "Frame1", g);
    frame.Move(120, 60 + g * 1500, 8000, 1400);
    frame.SetCaption(groups[g].caption);
    forms::OptionButton& fixed = Add(Option1, "Option1", 2 * g, &frame);
    fixed.Move(120, 300, 5000, 255);
    fixed.SetCaption(std::string(groups[g].fixedCaption) + kInch);
    fixed.SetToolTipText(groups[g].fixedTip);
    number(Text1, "Text1", g, &frame, 5400, 270, kSizeBytes, groups[g].sizeTip);
    forms::OptionButton& font = Add(Option1, "Option1", 2 * g + 1, &frame);
    font.Move(120, 660, 3000, 255);
    font.SetCaption(groups[g].fontCaption);
    font.SetToolTipText(groups[g].fontTip);
    // The labels are numbered 0, 1 in the height frame but 3, 2 in the width frame, so the 2g
    // scheme of the options does not fit them.
    forms::Label& nameLabel = Add(Label1, "Label1", g == 0 ? 0 : 3, &frame);
    nameLabel.Move(480, 1020, 1500, 255);
    nameLabel.SetCaption(groups[g].nameCaption);
    forms::ComboBox& list = Add(Combo1, "Combo1", g, &frame);
    list.Move(2000, 990, 2400, 315);
    list.SetToolTipText(groups[g].nameTip);
    forms::Label& sizeLabel = Add(Label1, "Label1", g == 0 ? 1 : 2, &frame);
    sizeLabel.Move(4500, 1020, 1770, 255);
    sizeLabel.SetCaption(groups[g].sizeCaption);
    number(Text2, "Text2", g, &frame, 6300, 990, kFontSizeBytes, groups[g].fontSizeTip);
  }
  forms::Frame& margins = Add(Frame1, "Frame1", 2);
  margins.Move(120, 3060, 8000, 720);
  margins.SetCaption(std::string("マージン設定") + kInch);
  const char* marginCaptions[] = {"上マージン(&I):", "左マージン(&J):"};
  const char* marginTips[] = {"上マージンを入力します。", "左マージンを入力します。"};
  for (int i = 0; i < 2; ++i) {
    forms::Label& l = Add(Label2, "Label2", i, &margins);
    l.Move(120 + i * 3900, 330, 1500, 255);
    l.SetCaption(marginCaptions[i]);
    number(Text3, "Text3", i, &margins, 1680 + i * 3900, 300, kMarginBytes, marginTips[i]);
  }
  forms::Frame& data = Add(Frame1, "Frame1", 3);
  data.Move(120, 3840, 8000, 720);
  data.SetCaption("データ設定");
  const char* dataCaptions[] = {"1明細の行数(&K):", "1頁の明細件数(&L):"};
  const char* dataTips[] = {"1明細行を何行で表示するかを指定します。", "1頁に入る明細行数を入力します。"};
  // In plain digits this leaves room for up to 9 lines per item and 99 items per page.
  const int32_t dataBytes[] = {kLinesBytes, kItemsBytes};
  for (int i = 0; i < 2; ++i) {
    forms::Label& l = Add(Label3, "Label3", i, &data);
    l.Move(120 + i * 3900, 330, 1900, 255);
    l.SetCaption(dataCaptions[i]);
    number(Text4, "Text4", i, &data, 2100 + i * 3900, 300, dataBytes[i], dataTips[i]);
  }
  forms::Frame& commas = Add(Frame1, "Frame1", 4);
  commas.Move(120, 4620, 8000, 1380);
  commas.SetCaption("3桁句切のカンマ設定");
  const char* checkCaptions[] = {"今回金額はカンマをつける(&M)",     "消費税額はカンマをつける(&N)",
                                 "今回御請求額はカンマをつける(&O)", "明細単価はカンマをつける(&P)",
                                 "明細金額はカンマをつける(&Q)",     "頁計はカンマをつける(&T)"};
  const char* checkTips[] = {"今回の金額にカンマを付ける場合にチェックを付けます。",
                             "消費税額にカンマを付ける場合にチェックを付けます。",
                             "今回の御請求額にカンマを付ける場合にチェックを付けます。",
                             "明細の単価にカンマを付ける場合にチェックを付けます。",
                             "明細の金額にカンマを付ける場合にチェックを付けます。",
                             "頁計にカンマを付ける場合にチェックを付けます。"};
  // i % 2 picks the column and i / 2 the row, so box 3 lands at 4020, 630. The index is also the
  // index into CommaFlag, which ties the order of the captions to the stored flags.
  for (int i = 0; i < 6; ++i) {
    forms::CheckBox& c = Add(Check1, "Check1", i, &commas);
    c.Move(120 + (i % 2) * 3900, 300 + (i / 2) * 330, 3700, 255);
    c.SetCaption(checkCaptions[i]);
    c.SetToolTipText(checkTips[i]);
  }
  // The number given with a button is its index in Command1, and the OnClick handlers below go by
  // that number, not by the place in this list.
  invoice::AddButtonColumn(*this, Command1,
                           {invoice::RegisterButton(0), invoice::ImageButton(5), invoice::BackButton(1),
                            {4, "標準に戻す(&R)", "レイアウト設定を標準に戻します。"},
                            {6, "自社情報設定(&U)", "自社情報設定を開きます。"},
                            {2, "罫線設定(&V)", "罫線設定を開きます。"},
                            {3, "印字位置設定(&W)", "印刷位置設定を開きます。"}},
                           8340, 120, 480);
  SetClientSize(10530, 6120);

  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  for (int i : Option1.Indexes()) {
    Option1[i].OnClick = [this] { ApplyOptions(); };
    Option1[i].OnKeyPress = [this, i](int16_t& k) {
      // Return is cleared before the focus moves, so the button does not process it as well.
      if (k != forms::vbKeyReturn) return;
      k = 0;
      EnterFrom(Option1[i]);
    };
  }
  const struct {
    forms::ControlArray<forms::TextBox>* array;
    int32_t bytes[2];
  } boxes[] = {{&Text1, {kSizeBytes, kSizeBytes}},
               {&Text2, {kFontSizeBytes, kFontSizeBytes}},
               {&Text3, {kMarginBytes, kMarginBytes}},
               {&Text4, {kLinesBytes, kItemsBytes}}};
  for (const auto& group : boxes) {
    for (int i = 0; i < 2; ++i) {
      // The handlers outlive this loop, so they copy the pointer and the byte count instead of
      // referring to i or group. The box must keep its address for as long as the form can raise
      // events.
      forms::TextBox* box = &(*group.array)[i];
      const int32_t bytes = group.bytes[i];
      box->OnKeyPress = [this, box](int16_t& k) { NumberKeyPress(*box, k); };
      box->SetCharFilter([this](int16_t k) { return Fnc_InputCodeCheck(k); });
      box->OnChange = [this, box, bytes] { invoice::CutBoxToBytes(*box, bytes, guard_); };
      // Return moves the focus here, on key down; the character that follows is swallowed by
      // NumberKeyPress.
      box->OnKeyDown = [this, box](int16_t& k, int16_t) {
        if (k == forms::vbKeyReturn) EnterFrom(*box);
      };
      invoice::FollowFocus(*box);
    }
  }
  for (int i : Combo1.Indexes()) invoice::FollowFocus(Combo1[i]);
  Command1[0].OnClick = [this] { Register(); };
  Command1[1].OnClick = [this] { Unload(); };
  Command1[4].OnClick = [this] { Standard(); };
  Command1[5].OnClick = [this] { invoice::ShowLayoutImage(Ui()); };
  // The dialog is a local object: a modal Show returns after it has closed, so it lives exactly as
  // long as it is needed. The two handlers below work the same way.
  Command1[3].OnClick = [this] {
    SFrm_SeikyuLayOut editor(Ui());
    editor.Show(forms::vbModal);
  };
  Command1[2].OnClick = [this] {
    Sfrm_Keisen editor(Ui());
    editor.Show(forms::vbModal);
  };
  Command1[6].OnClick = [this] {
    SFrm_JisyaInfo info(Ui());
    info.Show(forms::vbModal);
  };
}

void SFrm_LayOut::Form_Load() {
  // Both records start blank and the read results are dropped, so the form opens even if a record
  // cannot be read.
  height_ = Fnc_GetBlankSeikyuItem();
  width_ = Fnc_GetBlankSeikyuItem();
  (void)Fnc_ReadSeikyuItem(invoice::SprintRecHeight, height_, true);
  (void)Fnc_ReadSeikyuItem(invoice::SprintRecWidth, width_, true);
  // The lists must be filled before ShowRecords, which selects the stored font in them.
  for (int i : Combo1.Indexes()) invoice::FillFontList(Combo1[i]);
  ShowRecords();
  Fnc_SetFKeyDisp();
}

void SFrm_LayOut::ShowRecords() {
  const Typ_SeikyuItem* recs[2] = {&height_, &width_};
  // Shown when the stored value is zero, negative or not a number: 12 points and 240 twips for the
  // height, 11 points and 110 twips for the width. The record itself stays unchanged until
  // Register reads the boxes.
  const char* sizeFallback[2] = {"12", "11"};
  const char* baseFallback[2] = {"240", "110"};
  for (int g = 0; g < 2; ++g) {
    const Typ_SeikyuItem& rec = *recs[g];
    invoice::SelectFont(Combo1[g], rec.ItemFontName.Text(1));
    const float size = rec.ItemFontSize;
    Text2[g].SetText(size > 0 ? invoice::FloatText(size) : sizeFallback[g]);
    const float base = rec.BaseValue[0];
    Text1[g].SetText(base > 0 ? invoice::FloatText(base) : baseFallback[g]);
    // A BaseOption other than 0 selects the font button: for the width, g = 1 gives index 2 + 1 =
    // 3.
    Option1[2 * g + (rec.BaseOption != 0 ? 1 : 0)].SetValue(true);
  }
  // BaseValue[0] is the fixed size; in the height record 1 and 2 are the top and left margin, 3
  // and 4 the lines per item and items per page.
  for (int i = 0; i < 2; ++i) {
    Text3[i].SetText(invoice::FloatText(height_.BaseValue[1 + i]));
    Text4[i].SetText(invoice::FloatText(height_.BaseValue[3 + i]));
  }
  for (int i = 0; i < 6; ++i) Check1[i].SetValue(width_.CommaFlag[i] != 0 ? forms::vbChecked : forms::vbUnchecked);
  // Called directly, so the enabled states are right whether or not setting an option raises its
  // click.
  ApplyOptions();
}

// Reads just the fixed button of each pair and takes the font basis as its opposite, so one button
// of the pair has to be set beforehand.
void SFrm_LayOut::ApplyOptions() {
  for (int g = 0; g < 2; ++g) {
    const bool fixed = Option1[2 * g].Value();
    Text1[g].SetEnabled(fixed);
    Combo1[g].SetEnabled(!fixed);
    Text2[g].SetEnabled(!fixed);
  }
}

bool SFrm_LayOut::Fnc_SetFKeyDisp() {
  invoice::SetRegisterBackCaptions(Command1[0], Command1[1]);
  return true;
}

// Judges one character, not the number: "1-2" passes here, and whether the whole text is a number
// is left to NumberIn in Register.
bool SFrm_LayOut::Fnc_InputCodeCheck(int16_t keyAscii) const {
  return keyAscii == '.' || keyAscii == '-' || (keyAscii >= '0' && keyAscii <= '9');
}

// Setting the key to 0 cancels it. Return is dropped without asking the box, since its key down
// handler has already moved the focus.
void SFrm_LayOut::NumberKeyPress(forms::TextBox& box, int16_t& keyAscii) {
  if (keyAscii == forms::vbKeyReturn) {
    keyAscii = 0;
    return;
  }
  if (!box.TakesKey(keyAscii)) keyAscii = 0;
}

// Finds the next control by comparing addresses. With both bases fixed the way is Option1[0],
// Text1[0], Option1[2], Text1[1], then the margins, the data boxes and the first check box. Where
// the way enters the width frame, Option1[2] decides the target, so the focus does not go to a box
// that ApplyOptions has disabled.
void SFrm_LayOut::EnterFrom(forms::Control& from) {
  forms::Control* to = nullptr;
  if (&from == &Option1[0]) to = &Text1[0];
  else if (&from == &Option1[1]) to = &Combo1[0];
  else if (&from == &Option1[2]) to = &Text1[1];
  else if (&from == &Option1[3]) to = &Combo1[1];
  else if (&from == &Text1[0]) to = Option1[2].Value() ? static_cast<forms::Control*>(&Option1[2]) : &Option1[3];
  else if (&from == &Text2[0]) to = Option1[2].Value() ? static_cast<forms::Control*>(&Text1[1]) : &Text2[1];
  else if (&from == &Text1[1] || &from == &Text2[1]) to = &Text3[0];
  else if (&from == &Text3[0]) to = &Text3[1];
  else if (&from == &Text3[1]) to = &Text4[0];
  else if (&from == &Text4[0]) to = &Text4[1];
  else if (&from == &Text4[1]) to = &Check1[0];
  // A control outside the chain leaves the focus where it is.
  if (to != nullptr) to->SetFocus();
}

// The records are edited in place and written back whole, so fields without a control here keep
// the values that were read.
void SFrm_LayOut::Register() {
  bool ok = false;
  // Noted before the inputs are opened; the end of the method sets the options from these two
  // values, also after an exception.
  const bool heightFixed = Option1[0].Value();
  const bool widthFixed = Option1[2].Value();
  try {
    for (int g = 0; g < 2; ++g) {
      // Both kinds of input are opened because both are read below: the fixed size and the font
      // settings are stored together, whichever basis is chosen.
      Text1[g].SetEnabled(true);
      Text2[g].SetEnabled(true);
      Combo1[g].SetEnabled(true);
    }
    Typ_SeikyuItem* recs[2] = {&height_, &width_};
    const bool fixed[2] = {heightFixed, widthFixed};
    for (int g = 0; g < 2; ++g) {
      Typ_SeikyuItem& rec = *recs[g];
      rec.BaseOption = fixed[g] ? 0 : 1;
      float v = 0;
      // An unreadable, zero or negative entry keeps the previous value of the record. The font
      // size follows the same rule.
      if (invoice::NumberIn(Text1[g], v) && v > 0) rec.BaseValue[0] = v;
      if (invoice::NumberIn(Text2[g], v) && v > 0) rec.ItemFontSize = v;
      // Without a selected entry the stored font name stays.
      if (Combo1[g].ListIndex() >= 0) rec.ItemFontName.Set(Combo1[g].Text());
    }
    float v = 0;
    for (int i = 0; i < 2; ++i) {
      // Unlike the sizes above, zero is accepted here, so a margin can be set to 0.
      if (invoice::NumberIn(Text3[i], v)) height_.BaseValue[1 + i] = v;
      if (invoice::NumberIn(Text4[i], v)) height_.BaseValue[3 + i] = v;
    }
    for (int i = 0; i < 6; ++i) width_.CommaFlag[i] = Check1[i].Value() == forms::vbChecked ? 1 : 0;
    // Record 2 is written only after record 1 succeeded, and ok stands for both.
    ok = Fnc_WriteSeikyuItem(invoice::SprintRecHeight, height_, true);
    if (ok) ok = Fnc_WriteSeikyuItem(invoice::SprintRecWidth, width_, true);
  } catch (const std::exception&) {
    // An exception becomes an ordinary failure, so the options are still restored and the outcome
    // is still shown.
    ok = false;
  }
  Option1[heightFixed ? 0 : 1].SetValue(true);
  Option1[widthFixed ? 2 : 3].SetValue(true);
  ApplyOptions();
  invoice::ShowRegisterOutcome(Ui(), ok);
}

// Changes the controls alone; height_ and width_ keep their values until Register is pressed, and
// leaving the form discards the defaults.
void SFrm_LayOut::Standard() {
  for (int g = 0; g < 2; ++g) {
    Text1[g].SetEnabled(true);
    Text2[g].SetEnabled(true);
    Combo1[g].SetEnabled(true);
  }
  // Index 0 is the height record, which supplies the margins and counts below, and index 1 the
  // width record with the comma flags.
  const Typ_SeikyuItem recs[2] = {invoice::DefaultHeightRecord(), invoice::DefaultWidthRecord()};
  for (int g = 0; g < 2; ++g) {
    Text1[g].SetText(invoice::FloatText(recs[g].BaseValue[0]));
    Text2[g].SetText(invoice::FloatText(recs[g].ItemFontSize));
    invoice::SelectFont(Combo1[g], recs[g].ItemFontName.Text(1));
    Option1[2 * g + (recs[g].BaseOption != 0 ? 1 : 0)].SetValue(true);
  }
  for (int i = 0; i < 2; ++i) {
    Text3[i].SetText(invoice::FloatText(recs[0].BaseValue[1 + i]));
    Text4[i].SetText(invoice::FloatText(recs[0].BaseValue[3 + i]));
  }
  for (int i = 0; i < 6; ++i) Check1[i].SetValue(recs[1].CommaFlag[i] != 0 ? forms::vbChecked : forms::vbUnchecked);
  ApplyOptions();
}

// Register goes along as the action for the shared key handler, so the key runs the same code as
// the button.
void SFrm_LayOut::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  invoice::HandleSettingsKey(*this, keyCode, [this] { Register(); });
}

}  // namespace seplin
