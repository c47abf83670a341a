/*
 * Builds a modal dialog that picks a numbering kind and a start number and leaves the answer in
 * two shared variables. Loading selects the stored kind, and that selection runs the option's
 * click handler, which sets the length limit and range hint. Registering parses the text again,
 * because it can change after the last option click, then stores kind and start and unloads.
 */
#include "apps/admin/main/numbering_dialog.hpp"

#include <string>

#include "apps/admin/ledger/ledger_file.hpp"
#include "apps/admin/main/admin_common.hpp"
#include "common/data/fkeys.hpp"
#include "common/records/kanri_map.hpp"

namespace morvane {

namespace {

// maxLength is the digit count of max, so the field has room for the largest valid number.
struct Limits {
  int32_t max;
  int maxLength;
  const char* hint;
};
constexpr Limits kSerial = {99999999, 8, "(1～99999999)"};
constexpr Limits kMonthly = {9999, 4, "(1～9999)"};

// Kinds 1 to 3 share the four-digit range, since their numbers carry a year and month prefix.
const Limits& LimitsOf(int16_t kind) { return kind == 0 ? kSerial : kMonthly; }

}  // namespace

SFrm_Sub11::SFrm_Sub11(forms::Services& ui) : Form(ui, "SFrm_Sub11") {
  SetCaption("自社伝票№割り振りの設定");
  SetClientSize(5130, 3105);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetStartUpPosition(forms::StartUpPosition::CenterScreen);
  SetKeyPreview(true);

  Add(Label1, "Label1").Move(240, 180, 4680, 255);
  Label1.SetCaption("自社伝票№の割り振り種類を選択してください。");
  Label1.SetForeColor(forms::vbRed);
  Label1.SetFontBold(true);
  static const char* const kOptions[] = {
      "1番からの連番です。",
      "入力年(西暦下2桁)+月(2桁)+4桁連番",
      "発注年(西暦下2桁)+月(2桁)+4桁連番",
      "納品年(西暦下2桁)+月(2桁)+4桁連番",
  };
  for (int i = 0; i < 4; ++i) {
    Add(Option1, "Option1", i).Move(480, 540 + i * 360, 4200, 300);
    Option1[i].SetCaption(kOptions[i]);
  }
  Add(Label2, "Label2").Move(480, 2100, 1320, 255);
  Label2.SetCaption("開始伝票№(S):");
  Add(Text1, "Text1").Move(1860, 2040, 1200, 315);
  Text1.SetAlignment(forms::Alignment::Right);
  Add(Label3, "Label3").Move(3120, 2100, 1800, 255);
  Add(Command2, "Command2").Move(3480, 2580, 1440, 375);
  Command2.SetCaption("登録");
  Command2.SetToolTipText("設定内容を登録します。");

  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  // One handler serves the whole array, so it asks SelectedKind which option is set.
  for (int i : Option1.Indexes()) Option1[i].OnClick = [this] { Option1_Click(); };
  Command2.OnClick = [this] { Command2_Click(); };
}

bool SFrm_Sub11::ParseNumber(std::string_view text, int64_t& value) {
  std::size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return false;
  text = text.substr(b, text.find_last_not_of(' ') - b + 1);
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Fifteen digits stay far below the int64_t limit, so the loop cannot overflow. A lone sign is
  // empty by now and fails too.
  if (text.empty() || text.size() > 15) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  value = negative ? -v : v;
  return true;
}

bool SFrm_Sub11::Fnc_SetFKeyDisp() {
  Command2.SetCaption(Fnc_FKeyCaption("登録", fkey::kRegister));
  return true;
}

void SFrm_Sub11::Form_Load() {
  // A stored kind outside 0-3 opens on the running number, as the readers take it.
  Option1[kanri4::ValidKind(SelDenpyouNoKind)].SetValue(true);
  Fnc_SetFKeyDisp();
}

void SFrm_Sub11::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  // The key that 登録 names answers as the button does.
  static constexpr int kSlots[] = {fkey::kRegister};
  if (Fnc_FKeySlotOf(keyCode, kSlots) != fkey::kRegister) return;
  keyCode = 0;
  Command2_Click();
}

int16_t SFrm_Sub11::SelectedKind() const {
  for (int i = 0; i < 4; ++i) {
    if (Option1[i].Value()) return static_cast<int16_t>(i);
  }
  return 0;
}

// Kind 0 leaves the text alone, even when empty. The other kinds rewrite it as a plain number, so
// "0042" becomes "42" and "12345", above 9999, becomes "1".
void SFrm_Sub11::Option1_Click() {
  const int16_t kind = SelectedKind();
  const Limits& limits = LimitsOf(kind);
  Text1.SetMaxLength(limits.maxLength);
  Label3.SetCaption(limits.hint);
  if (kind == 0) return;
  int64_t value = 0;
  const bool inRange = ParseNumber(Text1.Text(), value) && value >= 1 && value <= limits.max;
  Text1.SetText(inRange ? std::to_string(value) : "1");
}

void SFrm_Sub11::Command2_Click() {
  const int16_t kind = SelectedKind();
  int64_t start = 1;
  // On failure ParseNumber leaves start as it was, and a parsed value may still be out of range,
  // so both cases fall back to 1.
  if (!ParseNumber(Text1.Text(), start) || start < 1 || start > LimitsOf(kind).max) start = 1;
  SelDenpyouNoKind = kind;
  // Stores the number before the first one: 25 is kept as 24. The range check above makes the cast
  // lossless.
  SelDenpyouNoStart = static_cast<int32_t>(start - 1);
  Unload();
}

}  // namespace morvane
