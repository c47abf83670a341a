/*
 * Supplies the customer side of the shared ledger form: a box table, a description with layout,
 * texts and search functions, and the overrides through which the base form reads, blanks and
 * shows records. TokuiData and Tokui2Data stand between ledger and screen: ReadAndShow fills them
 * from a record number and Fnc_CustomerBuffToText turns them into box texts, while BoxTexts
 * gathers the screen again for the write. The address path runs from the postal code, by Enter or
 * the button, through one of two candidate sources into the two address lines. The web page entry
 * of the help menu depends on what SettingsRead accepted.
 */
#include "apps/customer/main_form.hpp"

#include "apps/customer/address_lookup.hpp"
#include "apps/customer/address_program.hpp"
#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/fileutil/fileutil.hpp"
#include "common/records/domains.hpp"
#include "common/records/fixed_text.hpp"
#include "common/records/kanri_map.hpp"
#include "common/search/first_last.hpp"
#include "common/search/stored_records.hpp"
#include "common/search/ledger_search.hpp"
#include "lookup/tokuisaki_help.hpp"
#include "platform/forms/keys.hpp"
#include "platform/postal/input_method.hpp"
#include "platform/postal/postal_table.hpp"

namespace kulmeth {

namespace {

// The values of the numeric boxes: those of their fields (伝票種類 1-2, the
// flags 0-1, 請求月 0-2, the days 0-31, the tax rate 0-100).
using field_domain::kBillingMonth;
using field_domain::kDay;
using field_domain::kFlag;
using field_domain::kPhoneBytes;
using field_domain::kSlipType;
using field_domain::kTaxRate;

// The 24 boxes: label, bytes kept, maximum length, setting item (records 10
// and 11), cleared text, place, tooltip, the label's left and the domain of a
// numeric box. A numeric box keeps the bytes of its domain's width, so that
// it shows whole every value the domain (and so the import) takes: the tax
// rate 3, so that 100 fits, in a box wide enough to show it whole.
const lookup::LedgerBox kBoxes[kCustomerBoxCount] = {
    {"得意先№(&N):", 8, 9, 0, "", nullptr, 1800, 60, 975, "得意先№を入力します。", 120, false},
    {"社名(&M):", 20, 21, 1, "", nullptr, 1800, 870, 2235, "得意先名を入力します。", 120, false},
    {"店名(&S):", 20, 21, 2, "", nullptr, 1800, 1200, 2235, "店名を入力します。", 120, false},
    {"店コード(&C):", 12, 13, 3, "", nullptr, 1800, 1530, 1395, "店コードを入力します。", 120, false},
    {"分類コード(&A):", 4, 5, 4, "", nullptr, 1800, 1860, 555, "分類コードを入力します。", 120, false},
    {"伝票区分(&P):", 2, 3, 5, "", nullptr, 1800, 2190, 315, "伝票区分を入力します。", 120, false},
    {"取引先コード(&D):", 6, 7, 6, "", nullptr, 1800, 2520, 735, "取引先コードを入力します。", 120, false},
    {"伝票種類(&K):", kSlipType.width, 1, 7, "2", nullptr, 1800, 2850, 255, "印刷する伝票種類を入力します。", 120,
     false, &kSlipType},
    {"郵便番号(&Y):", 8, 9, 8, "", nullptr, 1800, 3180, 975, "郵便番号を入力します。(例：123-4567)", 120, false},
    {nullptr, 50, 51, 9, "", nullptr, 1800, 3510, 5475, "住所を入力します。", 120, false},
    {nullptr, 50, 51, 9, "", nullptr, 1800, 3840, 5475, "住所を入力して下さい。", 120, false},
    {"電話(&O):", kPhoneBytes, 15, 10, "", nullptr, 1800, 4170, 1695, "電話番号を入力してください。", 120, false},
    {nullptr, kPhoneBytes, 15, 10, "", nullptr, 1800, 4500, 1695, "電話番号を入力してください。", 120, false},
    {"FAX(&X):", kPhoneBytes, 15, 11, "", nullptr, 1800, 4830, 1695, "FAX番号を入力してください。", 120, false},
    {"請求書名称(&Q):", 50, 51, 12, "", nullptr, 1800, 5160, 5475, "請求書名称を入力してください。", 120, false},
    {"〆日(&I):", kDay.width, 3, 13, "31", nullptr, 1800, 5490, 315, "〆日を入力してください。(0～31、0と31は月末)", 120,
     false, &kDay},
    {"請求月(&V):", kBillingMonth.width, 3, 14, "0", nullptr, 3840, 5490, 315,
     "請求月を入力してください。[0:当月 1:翌月 2:翌々月]", 2760, false, &kBillingMonth},
    {"請求日(&E):", kDay.width, 3, 15, "31", nullptr, 5760, 5490, 315, "請求日を入力してください。(0～31、0と31は月末)",
     4620, false, &kDay},
    {"消費税有無(&R):", kFlag.width, 2, 16, "1", nullptr, 1800, 5820, 255,
     "消費税有無を入力してください。[0:無し 1:有り]", 120, false, &kFlag},
    {"請求消費税率(&Z):", kTaxRate.width, 3, 17, "0", nullptr, 5760, 5820, 435,
     "消費税率を入力してください。[0:基準値、5=5%です。]", 4020, false, &kTaxRate},
    {"請求書金額(&L):", kFlag.width, 2, 18, "0", nullptr, 1800, 6150, 255,
     "請求書金額を入力してください。(0:原価金額 1:売価金額)", 120, false, &kFlag},
    {"請求書控え(&U):", kFlag.width, 2, 19, "1", nullptr, 5760, 6150, 255,
     "請求書控えを入力してください。(0:印刷しない 1:印刷する)", 4200, false, &kFlag},
    {"備考(&B):", 50, 51, 20, "", nullptr, 1800, 6510, 5475, "備考を入力してください。", 120, false},
    {nullptr, 50, 51, 20, "", nullptr, 1800, 6840, 5475, "備考を入力してください。", 120, false},
};

// Designated initializers must keep the order in which the members are declared, so a new entry
// goes at its declared place. Sizes use the unit of which the window test counts 15 to a pixel:
// 10155 by 7620 gives a client area of 677 by 508 pixels.
const lookup::LedgerFormDescription kCustomerForm{
    .caption = "Kulmeth4",
    .clientWidth = 10155,
    .clientHeight = 7620,
    .boxes = kBoxes,
    .next = {2820, 60, 915, 330},
    .previous = {3780, 60, 915, 330},
    .list = {4740, 60, 1575, 330},
    .save = {6900, 60, 1575, 330},
    .close = {8520, 60, 1575, 330},
    .fresh = {8520, 450, 1575, 330},
    .count = {1800, 480, 2400, 255},
    .busy = {0, 2580, 10095, 540},
    .statusBar = {0, 7290, 10155, 330},
    .nextTip = "得意先№順で次の得意先を呼び出します。",
    .previousTip = "得意先№順で前の得意先を呼び出します。",
    .listTip = "得意先一覧画面を開きます。",
    .countDesign = nullptr,
    .changeCodeCaption = "得意先№変更(&C)...",
    .openFiles = Fnc_OpenCustomerFiles,
    .openFailed = "得意先ファイルがオープンできません。",
    .imeRecord = KanriRecTokuiIme,
    .charKindRecord = KanriRecTokuiCharKind,
    .countRecord = KanriRecTokui,
    .countIndex = kanri2::kTokuiCount,
    .numberLedger = LedgerNo::Customers,
    .codeChangeLedger = CodeChangeLedger::Customer,
    .search = Fnc_SearchCustomer,
    .firstLast = Fnc_GetFirstLastCustomer,
    .nextPrev = Fnc_GetNextPrevCustomer,
    .askCopy = "読込得意先の内容を新規データにしますか？",
    .questionDefault = forms::MsgResult::None,
    .upKeyConsumed = false,
    .focusNumberAfterFailedWrite = true,
    .stored = Fnc_CustomerStored,
};

const char* const kDefaultWebCaption = "ホームページ(&W)";
const char* const kHelpSection = "HELP";

std::string Trim(const std::string& s) { return Fnc_CutNullTrim(s, 1); }

// An http or https address without blanks or control characters and with a
// host: the only kind of web page the help menu opens.
bool ValidWebPage(const std::string& url) {
  // The scheme is matched without regard to case on a lowered copy. Lowering changes A-Z alone and
  // byte for byte, so an index found in the copy also fits url.
  std::string lower;
  for (char c : url) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  // Index of the first byte after the scheme: 8 or 7.
  std::size_t rest = 0;
  if (lower.rfind("https://", 0) == 0) {
    rest = 8;
  } else if (lower.rfind("http://", 0) == 0) {
    rest = 7;
  } else {
    return false;
  }
  // The length test comes first, as url[rest] is read only when something follows the scheme. A
  // bare scheme fails on length, and one followed by a third slash fails because its host would be
  // empty.
  if (url.size() <= rest || url[rest] == '/') return false;
  for (char c : url) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and the test
    // against 0x20 would refuse them as control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || c == '"' || c == '\\') return false;
  }
  return true;
}

}  // namespace

SFrm_Main::SFrm_Main(forms::Services& ui) : LedgerForm(ui, kCustomerForm) {
  // The first callback places controls and already uses Text1, so it needs the ledger boxes to
  // exist; the second adds the menu entries.
  DeclareForm(
      [this] {
        // The design texts, until the start-up clears the boxes.
        Text1[customer_box::kSlipType].SetText("0");
        // The hint stands right of the slip-type box, which ends at 1800 + 255 = 2055. The address
        // button below takes the label column beside the first address line, whose table entry has
        // no label.
        Add(Label3, "Label3").Move(2160, 2895, 1800, 255);
        Label3.SetCaption("[1:1型　2:2型]");
        Add(Cmd_Address, "Cmd_Address").Move(120, 3540, 1200, 285);
        Cmd_Address.SetCaption("住所(&J)");
        Cmd_Address.SetToolTipText("入力している郵便番号から住所を取得します。");
      },
      [this] {
        // The web page entry and its separator belong together: SettingsRead shows or hides both.
        AddMenu(MENU_HELP2, "MENU_HELP2", &MENU_HELP).SetCaption(kDefaultWebCaption);
        AddMenu(MENU_H2, "MENU_H2", &MENU_HELP).SetCaption("-");
      });
  Cmd_Address.OnClick = [this] { Cmd_Address_Click(); };
  Cmd_Address.OnGotFocus = [this] { StatusBar1.SetSimpleText(Cmd_Address.ToolTipText()); };
  MENU_HELP2.OnClick = [this] { MENU_HELP2_Click(); };
}

// The texts are copied as typed, untrimmed, in the order of the customer_box indexes; a caller
// that tests for blanks has to trim them itself.
CustomerBoxTexts SFrm_Main::BoxTexts() const {
  CustomerBoxTexts texts;
  for (int i = 0; i < kCustomerBoxCount; ++i) texts[static_cast<std::size_t>(i)] = Text1[i].Text();
  return texts;
}

// Takes the web page and its menu caption from the HELP section. A page that ValidWebPage refuses
// counts as none: webPage_ becomes empty and the menu entry disappears with its separator.
void SFrm_Main::SettingsRead() {
  const std::string ini = address_program::SettingsPath(Ui().ProgramFolder());
  std::string page, caption;
  Fnc_ReadIniString(ini, kHelpSection, "WEBPAGE", page);
  Fnc_ReadIniString(ini, kHelpSection, "WEBCAPTION", caption);
  page = Trim(page);
  caption = Trim(caption);
  webPage_ = ValidWebPage(page) ? page : std::string();
  const bool shown = !webPage_.empty();
  // A blank caption falls back to the default, so the entry never appears without text.
  MENU_HELP2.SetCaption(caption.empty() ? kDefaultWebCaption : caption);
  MENU_HELP2.SetVisible(shown);
  MENU_H2.SetVisible(shown);
}

// ---------------------------------------------------------------------------
// The records

bool SFrm_Main::Fnc_CustomerBuffToText() {
  // Both buffers must belong to the same customer by now, as the 24 texts are made from the pair.
  // Whatever was typed in the boxes is replaced.
  const CustomerBoxTexts texts = Fnc_CustomerBuffToBoxes(TokuiData, Tokui2Data);
  for (int i = 0; i < kCustomerBoxCount; ++i) SetBox(i, texts[static_cast<std::size_t>(i)]);
  return true;
}

// Resets the buffers alone; the boxes and LoadedRecNo keep their values.
void SFrm_Main::BlankBuffers() {
  TokuiData = Fnc_GetBlankTokui();
  Tokui2Data = Fnc_GetBlankTokui2();
}

// Fnc_CustomerWrite4 starts from copies of these buffers, so what stays in the reserved fields
// would be carried into the next record written.
void SFrm_Main::ClearReserved() { Fnc_ClearCustomerReserved(TokuiData, Tokui2Data); }

// Reads into locals first, so that a failed read leaves the buffers and boxes of the customer on
// screen untouched. LoadedRecNo is not set here; the caller has to keep it in step.
bool SFrm_Main::ReadAndShow(int32_t recNo) {
  Typ_Tokui tokui;
  Typ_Tokui2 tokui2;
  if (!Fnc_ReadCustomer(recNo, tokui, tokui2)) return false;
  TokuiData = tokui;
  Tokui2Data = tokui2;
  Fnc_CustomerBuffToText();
  return true;
}

void SFrm_Main::ShowListDialog() {
  SFrm_TokuisakiHELP dialog(Ui());
  dialog.Show(forms::vbModal);
}

// Shows the customer again after its number changed, joining the newly read TOKUI with the
// Tokui2Data already held. If the read fails, the buffers, boxes and menu stay as they were.
void SFrm_Main::ShowRenumbered() {
  Typ_Tokui tokui;
  if (!Fnc_ReadTokui(LoadedRecNo, tokui)) return;
  TokuiData = tokui;
  Fnc_CustomerBuffToText();
  MENU_ChangeCode.SetEnabled(true);
}

// ---------------------------------------------------------------------------
// Address

// Enter in the postal-code box: a dash after the third character, then the
// address while the first address line is blank.
void SFrm_Main::EnterPressed(int index) {
  if (index != customer_box::kPostalCode) return;
  forms::TextBox& postal = Text1[customer_box::kPostalCode];
  const std::string text = postal.Text();
  // Counts characters, not bytes: "1234567" becomes "123-4567", while "123" and a text that
  // already has a dash stay as they are.
  if (text.find('-') == std::string::npos && forms::CharCount(text) > 3) {
    postal.SetText(forms::CharMid(text, 0, 3) + "-" + forms::CharMid(text, 3, forms::CharCount(text)));
  }
  // An address already in the first line keeps Enter from looking up another; the button has no
  // such check and replaces it.
  if (!Trim(postal.Text()).empty() && Trim(Text1[customer_box::kAddress1].Text()).empty()) Cmd_Address_Click();
}

// Looks up the postal code and replaces both address lines. A blank code or a failed lookup
// returns before either line is changed.
void SFrm_Main::Cmd_Address_Click() {
  forms::TextBox& line1 = Text1[customer_box::kAddress1];
  forms::TextBox& line2 = Text1[customer_box::kAddress2];
  // The focus moves before the code is checked, so the cursor ends up on the first address line
  // even when no address is found.
  if (line1.Enabled()) line1.SetFocus();
  const std::string postal = Trim(Text1[customer_box::kPostalCode].Text());
  if (postal.empty()) return;
  std::vector<std::string> candidates;
  int32_t count = 0;
  bool ok = false;
  // Option value 0 looks the code up in the postal table under the program folder; any other value
  // asks the separate address program. Both fill the same candidates and count, so the steps after
  // them are shared.
  if (OptionData.KanriByte[kanri_option::kAddressProgram] == 0) {
    postal::TableInputMethod ime(postal::TablePath(Ui().ProgramFolder()));
    ok = Fnc_GetImeAddressCandidates(ime, postal, candidates, count);
  } else {
    ok = Fnc_GetHelperAddressCandidates(Ui(), postal, candidates, count);
  }
  if (!ok) return;
  std::string address, first, second;
  // The candidates are first reduced to one address, which is then split over the two boxes. Both
  // boxes are set, so an empty second part also clears an old second line.
  Fnc_PickPrefectureCandidate(count, candidates, address);
  Fnc_SplitAddressLines(address, first, second);
  line1.SetText(first);
  line2.SetText(second);
  // Moves on to the second line for completing the address; when the first line came out empty,
  // the cursor stays there.
  if (line2.Enabled() && !line1.Text().empty()) line2.SetFocus();
}

// ---------------------------------------------------------------------------
// Menus

void SFrm_Main::MENU_HELP2_Click() {
  // webPage_ is set by SettingsRead alone, after ValidWebPage, so nothing else from the settings
  // reaches OpenDocument here.
  if (!webPage_.empty()) Ui().OpenDocument(webPage_);
}

}  // namespace kulmeth
