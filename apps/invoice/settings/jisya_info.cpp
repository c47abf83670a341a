/*
 * Edits a fixed set of texts, one text box and one record each, laid out from a single table.
 * Loading fills box i from the record at offset i, and Fnc_WriteData puts it back at the same
 * offset. Typing changes only the boxes; the records change when Fnc_WriteData runs, and the back
 * button just unloads the form.
 */
#include "apps/invoice/settings/jisya_info.hpp"

#include <exception>
#include <string>

#include "apps/invoice/layout/seikyu_layout.hpp"
#include "apps/invoice/settings/settings_form.hpp"
#include "common/data/record_access.hpp"
#include "common/records/kanri.hpp"
#include "platform/forms/keys.hpp"

namespace seplin {

namespace {

struct Box {
  const char* label;
  int maxLength;  // the box keeps one byte less
  const char* tip;
};
const char* const kBankTip = "お振込み銀行の情報を入力します。(銀行名、名義種類、口座番号)";
const char* const kMessageTip = "請求書に印刷するメッセージを入力します。";
// Entry i describes Label1(i), Text1(i) and record kOwnCompanyFirstRecord + i together, so a
// changed order would show stored texts under the wrong labels.
const Box kBoxes[SFrm_JisyaInfo::kBoxCount] = {
    {"郵便番号(&Y):", 16, "郵便番号を入力します。"},
    {"住所(&J):", 101, "住所を入力します。"},
    {"名称(&N):", 101, "正式名称を入力します。"},
    {"電話番号(&T):", 51, "電話番号を入力します。"},
    {"FAX番号(&F):", 51, "FAX番号を入力します。"},
    {"取引先銀行1(&A):", 101, kBankTip},
    {"取引先銀行2(&B):", 101, kBankTip},
    {"取引先銀行3(&C):", 101, kBankTip},
    {"取引先銀行4(&D):", 101, kBankTip},
    {"取引先銀行5(&E):", 101, kBankTip},
    {"メッセージ1(&O):", 101, kMessageTip},
    {"メッセージ2(&P):", 101, kMessageTip},
    {"メッセージ3(&Q):", 101, kMessageTip},
    {"メッセージ4(&R):", 101, kMessageTip},
    {"メッセージ\n[2枚目以降](&T):", 101, "請求書(2枚目以降)に印刷するメッセージを入力します。"},
};

}  // namespace

SFrm_JisyaInfo::SFrm_JisyaInfo(forms::Services& ui) : Form(ui, "SFrm_JisyaInfo") {
  invoice::DeclareSettingsDialog(*this, "自社情報設定");
  for (int i = 0; i < kBoxCount; ++i) {
    // Rows are 330 apart. The last one sits 60 lower because its caption has two lines: 120 + 14 *
    // 330 + 60 = 4800.
    const int top = 120 + i * 330 + (i == kBoxCount - 1 ? 60 : 0);
    forms::Label& label = Add(Label1, "Label1", i);
    label.Move(120, top + 30, 1800, i == kBoxCount - 1 ? 480 : 255);
    label.SetCaption(kBoxes[i].label);
    forms::TextBox& box = Add(Text1, "Text1", i);
    box.Move(1980, top, 8400, 315);
    box.SetMaxLength(kBoxes[i].maxLength);
    box.SetToolTipText(kBoxes[i].tip);
  }
  invoice::AddButton(*this, Command1, invoice::RegisterButton(0), 8940, 5190, 1575);
  invoice::AddButton(*this, Command1, invoice::BackButton(1), 10620, 5190, 1575);
  invoice::AddButton(*this, Command1, invoice::ImageButton(2), 6780, 5190, 2100);
  SetClientSize(12585, 5670);

  OnLoad = [this] {
    Fnc_ReadJisyaInfo();
    Fnc_SetFKeyDisp();
  };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  for (int i = 0; i < kBoxCount; ++i) {
    forms::TextBox& box = Text1[i];
    // The limit counts bytes, not characters: an entry of 16 in the table is cut to 15 bytes here.
    box.OnChange = [this, i] { invoice::CutBoxToBytes(Text1[i], kBoxes[i].maxLength - 1, guard_); };
    box.OnKeyDown = [this, i](int16_t& k, int16_t s) { Text1_KeyDown(i, k, s); };
    // Return only moves the focus, in Text1_KeyDown, so its character is dropped here.
    box.OnKeyPress = [](int16_t& k) {
      if (k == forms::vbKeyReturn) k = 0;
    };
    invoice::FollowFocus(box, true);
  }
  Command1[0].OnClick = [this] { Fnc_WriteData(); };
  Command1[1].OnClick = [this] { Unload(); };
  Command1[2].OnClick = [this] { invoice::ShowLayoutImage(Ui()); };
}

bool SFrm_JisyaInfo::Fnc_SetFKeyDisp() {
  invoice::SetRegisterBackCaptions(Command1[0], Command1[1]);
  return true;
}

bool SFrm_JisyaInfo::Fnc_ReadJisyaInfo() {
  for (int i = 0; i < kBoxCount; ++i) {
    // A new zeroed record for each box, so that no text carries over from the previous pass; the
    // result of the read is ignored.
    Typ_Text256 rec{};
    (void)Fnc_ReadSprintText256(invoice::kOwnCompanyFirstRecord + i, rec, true);
    Text1[i].SetText(rec.TextData.Text(3));
  }
  return true;
}

bool SFrm_JisyaInfo::Fnc_WriteData() {
  // A refused text or a failed write lowers ok but does not end the loop, so the remaining records
  // are still written.
  bool ok = true;
  try {
    for (int i = 0; i < kBoxCount; ++i) {
      std::string text = Text1[i].Text();
      while (!text.empty() && text.back() == ' ') text.pop_back();
      Typ_Text256 rec{};
      // Set comes first: a text it refuses is not written, and the record on file keeps its old
      // content.
      if (!rec.TextData.Set(text) ||
          !Fnc_WriteSprintText256(invoice::kOwnCompanyFirstRecord + i, rec, true)) {
        ok = false;
      }
    }
  } catch (const std::exception&) {
    return false;  // ends without a message
  }
  return invoice::ShowRegisterOutcome(Ui(), ok);
}

void SFrm_JisyaInfo::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  invoice::HandleSettingsKey(*this, keyCode, [this] { Fnc_WriteData(); });
}

void SFrm_JisyaInfo::Text1_KeyDown(int index, int16_t& keyCode, int16_t /*shift*/) {
  // No wrapping: Return and Down do nothing in the last box, nor does Up in the first.
  if ((keyCode == forms::vbKeyReturn || keyCode == forms::vbKeyDown) && index < kBoxCount - 1) {
    Text1[index + 1].SetFocus();
  } else if (keyCode == forms::vbKeyUp && index > 0) {
    Text1[index - 1].SetFocus();
  }
}

}  // namespace seplin
