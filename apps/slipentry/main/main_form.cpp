// Tavrel's window: its controls, the start-up and the closing, the settings
// that shape it, the tooltips and the key names on the buttons.
#include "apps/slipentry/main/main_form.hpp"

#include <string>

#include "apps/slipentry/main/main_texts.hpp"
#include "common/about/about.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/kanri2_defaults.hpp"
#include "common/data/record_access.hpp"
#include "common/instance/instance.hpp"
#include "common/records/kanri_map.hpp"
#include "common/startup/data_paths.hpp"
#include "common/text/char_kind.hpp"
#include "common/text/text_helpers.hpp"
#include "platform/forms/keys.hpp"

namespace tavrel {

using slipentry::Section;

namespace {

constexpr forms::OleColor kLightGrey = 0x00E0E0E0;
// OLE colours keep red in the lowest byte, so this value is pure red, not blue.
constexpr forms::OleColor kRed = 0x000000FF;
constexpr forms::OleColor kLightGreen = 0x00C0FFC0;
constexpr int kClientWidth = 14655;
// Holds only until LayOut runs. With the sizes declared below, the totals area ends at 9595 and
// the status bar starts at 9675, so LayOut takes the 80 between them away and the window ends up
// 9910 high.
constexpr int kClientHeight = 9990;
constexpr int kRowHeight = 630;
constexpr int kStatusHeight = 315;

// Where each line column sits in its row: left, width, and the upper (0) or
// lower (1) of the row's two lines.
struct GridPlace {
  int left, width, line;
};
// The index is the column number that MText01 and kGridHeading also use, so the three must keep
// one order. Column 0 leaves its lower line free, because the list button of the row stands there.
constexpr GridPlace kGridPlace[slipentry::kLineColumns] = {
    {60, 900, 0},    {990, 2400, 0},  {990, 2400, 1},  {3420, 1320, 0}, {3420, 1320, 1},
    {4770, 720, 0},  {4770, 720, 1},  {5520, 540, 0},  {5520, 540, 1},  {6090, 420, 1},
    {6540, 780, 0},  {6540, 780, 1},  {7350, 330, 1},  {7710, 330, 1},  {8070, 1110, 1},
    {9210, 1200, 0}, {9210, 1200, 1}, {10440, 840, 1}, {11310, 1200, 0}, {11310, 1200, 1},
};
// Serves both as the headings in DeclareBoxes and as the start of the line boxes' tooltips in
// Fnc_SetToolTipText; a changed text shows up in both.
constexpr const char* kGridHeading[slipentry::kLineColumns] = {
    "商品№", "品名",     "規格", "商品コード(上段)", "商品コード(下段)", "色",     "入数",
    "サイズ", "ケース", "単位", "訂正後数量",        "数量",              "引合",   "区分",
    "原単価", "訂正後原価金額", "原価金額", "売単価", "訂正後売価金額", "売価金額"};

struct BoxPlace {
  int left, top, width;
};

BoxPlace RText01Place(int i) {
  if (i <= 11) {
    static constexpr int kLeft[] = {60, 660, 1260, 1860};
    static constexpr int kWidth[] = {540, 540, 540, 2850};
    return {kLeft[i / 3], 240 + (i % 3) * 225, kWidth[i / 3]};
  }
  if (i <= 13) return {4800, 240 + (i - 12) * 225, 300};
  if (i == 14) return {5520, 240, 1110};
  return {6750, 240 + (i - 15) * 225, 1620};
}

// The header box of the slip kind (区分).
constexpr int kKubunBox = 5;

// The boxes share one line. The gap between box 0, which ends at 960, and box 1 at 1920 is taken
// by the customer list button, Command4.
BoxPlace HText01Place(int i) {
  static constexpr int kLeft[] = {60, 1920, 3870, 5820, 7020, 7530, 7890, 9000, 9690, 10770, 11850};
  static constexpr int kWidth[] = {900, 1920, 1920, 1170, 480, 330, 1080, 660, 1050, 1050, 390};
  return {kLeft[i], 255, kWidth[i]};
}

BoxPlace RText02Place(int i) {
  if (i <= 20) {
    // Column F-L: first box index, left, width.
    static constexpr int kFirst[] = {0, 2, 5, 7, 10, 13, 16, 21};
    static constexpr int kLeft[] = {60, 1710, 3360, 4560, 5130, 5700, 6270};
    static constexpr int kWidth[] = {1620, 1620, 1170, 540, 540, 540, 2070};
    // Finds the column whose first box is the last one not above i. Box 8 passes 2, 5 and 7 and
    // stops before 10, so g is 3 and the box is the second of its column, at left 4560 and top
    // 495. The closing 21 in kFirst ends the search for box 20, which is why larger indexes must
    // not get here.
    int g = 0;
    while (i >= kFirst[g + 1]) ++g;
    return {kLeft[g], 240 + (i - kFirst[g]) * 255, kWidth[g]};
  }
  // Box 27 gives k = 6, the third place of the right-hand column: left 13020, top 810.
  const int k = i - 21;  // totals, slip type, billing date in two columns of four
  return {k < 4 ? 10110 : 13020, 60 + (k % 4) * 375, 1140};
}

constexpr const char* kRText01Caption[] = {"A欄", "B欄", "C欄", "D欄", "訂正区分", "実納品日", "E欄"};
constexpr int kRText01CaptionLeft[] = {60, 660, 1260, 1860, 4770, 5520, 6750};
constexpr const char* kHText01Caption[] = {"得意先№", "社名",   "店名",   "社・店コード", "分類", "区分",
                                           "伝票番号", "取引先", "発注日", "納品日",       "便"};
constexpr const char* kRText02Caption[] = {"F欄", "G欄", "H欄", "I欄", "J欄", "K欄", "L欄"};
constexpr int kRText02CaptionLeft[] = {60, 1710, 3360, 4560, 5130, 5700, 6270};
// In the order of RText02 boxes 21 to 28; the captions and the tooltips both look texts up by that
// offset.
constexpr const char* kTotalCaption[] = {"合計数量", "訂正後合計数量", "原価金額合計", "訂正後原価金額合計",
                                         "売価金額合計", "訂正後売価金額合計", "伝票種類", "請求日"};

}  // namespace

// Builds and connects the controls but opens no data; that waits for Form_Load, so a form that has
// only been constructed has no files to close.
Sfrm_Main::Sfrm_Main(forms::Services& ui) : Form(ui, "Sfrm_Main") { Declare(); }

Sfrm_Main::~Sfrm_Main() = default;

// The order matters: the function bar comes first because DeclareBoxes puts Text1 into Frame6 and
// sets the tab places of Command3, and the events come last because ConnectEvents walks the
// indexes of control arrays that must be filled by then.
void Sfrm_Main::Declare() {
  SetCaption("Tavrel4");
  SetBorderStyle(forms::FormBorder::FixedSingle);
  SetMaxButton(false);
  SetStartUpPosition(forms::StartUpPosition::CenterScreen);
  SetClientSize(kClientWidth, kClientHeight);
  // Lets Form_KeyDown see a key before the control with the focus does, so function keys work from
  // inside a box.
  SetKeyPreview(true);
  forms::Font font = Font();
  font.name = "ＭＳ ゴシック";
  font.size = 9;
  SetFont(font);

  DeclareFunctionBar();
  DeclareBoxes();
  DeclareMenus();

  Add(StatusBar1, "StatusBar1").Move(0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight);
  Add(Text2, "Text2").Move(3300, 4200, 8000, 540);
  Text2.SetCaption("登録中です。");
  Text2.SetAlignment(forms::Alignment::Center);
  Text2.SetFontSize(20.25);
  Text2.SetFontBold(true);
  Text2.SetForeColor(kRed);
  Text2.SetBackColor(kLightGreen);
  // Lies across the line rows, so it must stay hidden except while a slip is being saved.
  Text2.SetVisible(false);

  ConnectEvents();
  ConnectBoxEvents();
}

void Sfrm_Main::DeclareFunctionBar() {
  Add(Frame6, "Frame6").Move(60, 30, kClientWidth - 120, 375);
  Frame6.SetBorderNone(true);
  Add(Label1, "Label1", &Frame6).Move(0, 75, 900, 225);
  Label1.SetCaption("自社伝票№");
  Add(Command2, "Command2", 0, &Frame6).Move(2070, 15, 780, 345);
  // The captions given in this method last until Fnc_SetFKeyDisp adds the key names at start-up.
  // The tooltips stay, and the focus handlers copy them to the status bar.
  Command2[0].SetCaption("▼");
  Command2[0].SetToolTipText("自社伝票№順で次の伝票を呼び出します。");
  Add(Command2, "Command2", 1, &Frame6).Move(2880, 15, 780, 345);
  Command2[1].SetCaption("▲");
  Command2[1].SetToolTipText("自社伝票№順で前の伝票を呼び出します。");
  Add(Command1, "Command1", &Frame6).Move(3690, 15, 1020, 345);
  Command1.SetCaption("一覧...");
  Command1.SetToolTipText("伝票一覧画面を開きます。");
  struct ButtonDef {
    int index;
    const char* caption;
    const char* tip;
  };
  static constexpr ButtonDef kButtons[] = {
      {0, "登録", "伝票を登録します。"},        {1, "閉じる", "プログラムを終了します。"},
      {2, "削除", "伝票を削除します。"},        {3, "印刷", "伝票を印刷します。"},
      {4, "新規", "新規入力状態にします。"},
  };
  // Left to right on screen: 登録, 印刷, 新規, 削除, 閉じる.
  static constexpr int kScreenPlace[] = {0, 4, 3, 1, 2};
  for (const ButtonDef& b : kButtons) {
    forms::CommandButton& button = Add(Command3, "Command3", b.index, &Frame6);
    // The index of a button is its meaning in Command3_Click, not its place. 印刷 has index 3 but
    // screen place 1, so it stands at 6300 + 1530 = 7830.
    button.Move(6300 + kScreenPlace[b.index] * 1530, 15, 1500, 345);
    button.SetCaption(b.caption);
    button.SetToolTipText(b.tip);
  }
}

void Sfrm_Main::DeclareBoxes() {
  Add(Frame5, "Frame5").Move(0, 405, kClientWidth, 915);
  Frame5.SetBorderNone(true);
  Frame5.SetBackColor(forms::vbButtonShadow);
  Add(Frame2, "Frame2").Move(0, 1320, kClientWidth, 630);
  Frame2.SetBorderNone(true);
  Add(Frame4, "Frame4").Move(0, 1950, kClientWidth, 375);
  Frame4.SetBorderNone(true);
  Frame4.SetBackColor(kLightGrey);
  for (int r = 0; r < slipentry::kLineRows; ++r) {
    forms::Frame& row = Add(Frame1, "Frame1", r);
    row.Move(0, 2325 + r * kRowHeight, kClientWidth, kRowHeight);
    row.SetBorderNone(true);
    if (r % 2 == 1) row.SetBackColor(forms::vbButtonShadow);
  }
  // The nine rows end at 2325 + 9 * 630 = 7995. LayOut works this top out again from the frames
  // above, so a new row height needs no change there.
  Add(Frame3, "Frame3").Move(0, 2325 + 9 * kRowHeight, kClientWidth, 1600);
  Frame3.SetBorderNone(true);
  Frame3.SetBackColor(forms::vbButtonShadow);

  // Adds the boxes to the form; the code below then moves each of them into the frame of its area,
  // so this call has to come first.
  boxes.AddTo(*this);
  Text1.SetContainer(&Frame6);
  Text1.Move(960, 15, 1050, 315);
  // Nine characters fit, while the form's test expects eight typed digits to stay, so this length
  // is not what keeps the number to eight.
  Text1.SetMaxLength(9);
  Text1.SetIMEMode(forms::vbIMEDisable);
  // Replaced at start-up by the shorter text of Fnc_SetToolTipText.
  Text1.SetToolTipText("呼び出す伝票№を入力します。(新規入力は伝票№を入力しません。)");
  Text1.SetTabIndex(0);

  for (int i = 0; i < slipentry::kRText01Count; ++i) {
    const BoxPlace p = RText01Place(i);
    RText01[i].SetContainer(&Frame5);
    RText01[i].Move(p.left, p.top, p.width, 225);
    RText01[i].SetMaxLength(slipentry::RText01MaxLength(static_cast<int16_t>(i)));
  }
  for (int c = 0; c < 7; ++c) {
    forms::Label& label = Add(Caption5, "Caption5", c, &Frame5);
    label.Move(kRText01CaptionLeft[c], 30, 600, 195);
    label.SetCaption(kRText01Caption[c]);
    label.SetAutoSize(true);
  }

  for (int i = 0; i < slipentry::kHText01Count; ++i) {
    const BoxPlace p = HText01Place(i);
    HText01[i].SetContainer(&Frame2);
    HText01[i].Move(p.left, p.top, p.width, 315);
    HText01[i].SetMaxLength(slipentry::HText01MaxLength(static_cast<int16_t>(i)));
    forms::Label& label = Add(Caption2, "Caption2", i, &Frame2);
    // 区分 is wider than its two-digit box: its caption starts a little to
    // the left, clear of the caption after it.
    const int reach = i == kKubunBox ? 60 : 0;
    label.Move(p.left - reach, 45, p.width + reach, 195);
    label.SetCaption(kHText01Caption[i]);
  }
  Add(Command4, "Command4", &Frame2).Move(990, 240, 900, 345);
  Command4.SetCaption("一覧...");
  Command4.SetToolTipText("得意先一覧画面を開きます。");

  for (int k = 0; k < slipentry::kLineColumns; ++k) {
    const GridPlace& g = kGridPlace[k];
    forms::Label& label = Add(Caption4, "Caption4", k, &Frame4);
    label.Move(g.left, 15 + g.line * 180, g.width, 180);
    label.SetCaption(kGridHeading[k]);
    label.SetFontSize(7.5);
    // Lets the grey of Frame4 show through the headings.
    label.SetOpaque(false);
  }
  for (int r = 0; r < slipentry::kLineRows; ++r) {
    for (int k = 0; k < slipentry::kLineColumns; ++k) {
      const GridPlace& g = kGridPlace[k];
      // Boxes are numbered row by row, 20 to a row: row 8, column 3 is box 163. Code that starts
      // from the column uses fields.MeisaiColIndex[column][row] instead.
      forms::TextBox& box = MText01[r * slipentry::kLineColumns + k];
      box.SetContainer(&Frame1[r]);
      box.Move(g.left, 15 + g.line * 300, g.width, 285);
      box.SetMaxLength(slipentry::MText01MaxLength(static_cast<int16_t>(k)));
      // Quantities, prices and amounts are right-aligned, and so are 引合 and 区分. Columns 0 to 5, 7
      // (サイズ) and 9 (単位) keep the default alignment.
      if (k == 6 || k == 8 || k == 10 || k == 11 || k == 12 || k == 13 || k >= 14) {
        box.SetAlignment(forms::Alignment::Right);
      }
    }
    forms::CommandButton& list = Add(Command5, "Command5", r, &Frame1[r]);
    list.Move(60, 315, 900, 300);
    list.SetCaption("一覧...");
    // The other rows get this text from row 0 in Fnc_SetToolTipText.
    if (r == 0) list.SetToolTipText("商品一覧画面を開きます。");
  }

  for (int i = 0; i < slipentry::kRText02Count; ++i) {
    const BoxPlace p = RText02Place(i);
    RText02[i].SetContainer(&Frame3);
    RText02[i].Move(p.left, p.top, p.width, 240);
    RText02[i].SetMaxLength(slipentry::RText02MaxLength(static_cast<int16_t>(i)));
    // Boxes 21 to 26 are the six totals; the slip type (27) and the billing date (28) are not
    // aligned as amounts.
    if (i >= 21 && i <= 26) RText02[i].SetAlignment(forms::Alignment::Right);
  }
  for (int c = 0; c < 7; ++c) {
    forms::Label& label = Add(Caption3, "Caption3", c, &Frame3);
    label.Move(kRText02CaptionLeft[c], 30, 600, 195);
    label.SetCaption(kRText02Caption[c]);
    label.SetAutoSize(true);
  }
  for (int k = 0; k < 8; ++k) {
    // Indexes 0 to 6 of Caption3 belong to the column captions above, so the captions of the
    // totals go on from 7.
    forms::Label& label = Add(Caption3, "Caption3", 7 + k, &Frame3);
    label.Move(k < 4 ? 8430 : 11340, 90 + (k % 4) * 375, 1650, 195);
    label.SetCaption(kTotalCaption[k]);
  }

  // Tab order: Text1, the boxes in their arrays' order, then the buttons,
  // the function bar last in screen order.
  static constexpr int kCommand3Order[] = {0, 3, 4, 2, 1};
  // Each button is sent to the last tab place in turn, which moves the earlier ones up by one.
  // After the loop the five stand at the end in the order of kCommand3Order, which has to match
  // kScreenPlace in DeclareFunctionBar.
  for (int index : kCommand3Order) Command3[index].SetTabIndex(static_cast<int>(TabOrder().size()) - 1);
}

void Sfrm_Main::DeclareMenus() {
  AddMenu(MENU_FILE, "MENU_FILE").SetCaption("ファイル(&F)");
  AddMenu(MENU_WRITE, "MENU_WRITE", &MENU_FILE).SetCaption("登録(&W)");
  MENU_WRITE.SetShortcut(forms::Ctrl('W'));
  AddMenu(MENU_PRINT, "MENU_PRINT", &MENU_FILE).SetCaption("印刷(&P)");
  MENU_PRINT.SetShortcut(forms::Ctrl('P'));
  AddMenu(MENU_NEW, "MENU_NEW", &MENU_FILE).SetCaption("新規(&N)");
  MENU_NEW.SetShortcut(forms::Ctrl('N'));
  AddMenu(MENU_DELETE, "MENU_DELETE", &MENU_FILE).SetCaption("削除(&D)");
  MENU_DELETE.SetShortcut(forms::Ctrl('D'));
  AddMenu(MENU_SEP1, "MENU_SEP1", &MENU_FILE).SetCaption("-");
  AddMenu(MENU_END, "MENU_END", &MENU_FILE).SetCaption("閉じる(&X)");
  AddMenu(MENU_TOOL, "MENU_TOOL").SetCaption("ツール(&T)");
  // Index 0 is type 1 and index 1 is type 2; MENU_PrintInfo_Click receives the index, not the type
  // number shown to the user.
  AddMenu(MENU_PrintInfo, "MENU_PrintInfo", 0, &MENU_TOOL).SetCaption("1型 印刷設定(&O)...");
  AddMenu(MENU_PrintInfo, "MENU_PrintInfo", 1, &MENU_TOOL).SetCaption("2型 印刷設定(&P)...");
  AddMenu(MENU_HELP, "MENU_HELP").SetCaption("ヘルプ(&H)");
  AddMenu(MENU_HELP1, "MENU_HELP1", &MENU_HELP).SetCaption("ヘルプ(&H)");
  AddMenu(MENU_SEP2, "MENU_SEP2", &MENU_HELP).SetCaption("-");
  AddMenu(MENU_HELP_SUB, "MENU_HELP_SUB", &MENU_HELP).SetCaption("バージョン情報(&V)...");
}

void Sfrm_Main::ConnectEvents() {
  OnLoad = [this] { Form_Load(); };
  OnUnload = [this](bool& cancel) { Form_Unload(cancel); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };

  Text1.OnChange = [this] { Text1_Change(); };
  Text1.OnGotFocus = [this] { Text1_GotFocus(); };
  Text1.OnKeyDown = [this](int16_t& k, int16_t s) { Text1_KeyDown(k, s); };
  Text1.OnKeyPress = [this](int16_t& k) { Text1_KeyPress(k); };
  // The kind of this box is fixed to digits here. The boxes of the four arrays get theirs later,
  // from ApplyCharKinds, once the settings have been read.
  char_kind::Apply(Text1, char_kind::kDigits);
  Text1.OnLostFocus = [this] { Text1_LostFocus(); };

  Command1.OnClick = [this] { Command1_Click(); };
  // The tooltip is read when the focus arrives, so a text changed after this connection is the one
  // shown.
  Command1.OnGotFocus = [this] { StatusBar1.SetSimpleText(Command1.ToolTipText()); };
  for (int i : Command2.Indexes()) {
    // The index is captured by value, because the loop variable is gone by the time the button is
    // clicked.
    Command2[i].OnClick = [this, i] { Command2_Click(i); };
    Command2[i].OnGotFocus = [this, i] { StatusBar1.SetSimpleText(Command2[i].ToolTipText()); };
  }
  for (int i : Command3.Indexes()) {
    Command3[i].OnClick = [this, i] { Command3_Click(i); };
    Command3[i].OnGotFocus = [this, i] { StatusBar1.SetSimpleText(Command3[i].ToolTipText()); };
  }
  Command4.OnGotFocus = [this] { StatusBar1.SetSimpleText(Command4.ToolTipText()); };
  for (int r : Command5.Indexes()) {
    Command5[r].OnGotFocus = [this, r] { StatusBar1.SetSimpleText(Command5[r].ToolTipText()); };
  }

  // Menu entries run the click of the matching button, so both ways share one path. The numbers
  // are Command3 indexes and not menu positions: 閉じる is 1 although it stands last.
  MENU_WRITE.OnClick = [this] { Command3_Click(0); };
  MENU_PRINT.OnClick = [this] { Command3_Click(3); };
  MENU_NEW.OnClick = [this] { Command3_Click(4); };
  MENU_DELETE.OnClick = [this] { Command3_Click(2); };
  MENU_END.OnClick = [this] { Command3_Click(1); };
  for (int i : MENU_PrintInfo.Indexes()) MENU_PrintInfo[i].OnClick = [this, i] { MENU_PrintInfo_Click(i); };
  MENU_HELP1.OnClick = [this] { MENU_HELP1_Click(); };
  MENU_HELP_SUB.OnClick = [this] { MENU_HELP_SUB_Click(); };
}

// --- Start-up and closing ------------------------------------------------------

void Sfrm_Main::Form_Load() {
  // 1. A running copy comes to the front; this one ends without a word.
  if (Fnc_ActivatePrevInstance(Fnc_JoinPath(Ui().ProgramFolder(), Ui().ExeName()))) {
    // Has to be set before Unload, or Form_Unload would ask whether to end the program. No file
    // set is open yet, so EndProgram is not needed.
    ending_ = true;
    Unload();
    return;
  }
  // 2-3. The window keeps the program's default icon.
  MainFormCaption = Caption();
  // 4. Data paths and the data version (the message is shown there).
  if (!Fnc_SetDataFileName(false, Ui())) {
    // Ends like the case above: the user has already been told, and there are no file sets to
    // close.
    ending_ = true;
    Unload();
    return;
  }
  // 5. The file sets; the first that fails ends the program.
  struct FileSet {
    bool (*open)();
    const char* failure;
  };
  static constexpr FileSet kSets[] = {
      {Fnc_OpenKanriFiles, tavrel::kMsgKanriOpen},
      {Fnc_OpenSyouhinFiles, tavrel::kMsgGoodsOpen},
      {Fnc_OpenCustomerFiles, tavrel::kMsgCustomerOpen},
      {Fnc_OpenDenpyouFiles, tavrel::kMsgSlipOpen},
  };
  // The sets open in the order of the table, and the message of the first failure is the only one
  // shown.
  for (const FileSet& set : kSets) {
    if (!set.open()) {
      Ui().MsgBox(set.failure, forms::MsgKind::Critical);
      // Closes the sets that did open before the failing one and marks the form as ending, so the
      // Unload that follows asks nothing.
      EndProgram();
      Unload();
      return;
    }
  }
  // 6-7. Input colours and function keys.
  Fnc_SetInputColor();
  // Must come before Fnc_SetFKeyDisp, which takes the key names for the captions from this table.
  Fnc_ReadFKeyTable(FKeyTable);
  // 8-10.
  editor.ChangeSkipRText01 = editor.ChangeSkipRText02 = editor.ChangeSkipHText01 = editor.ChangeSkipMText01 = false;
  // Runs ahead of Fnc_InputKanri and Fnc_SetToolTipText, both of which find the line boxes through
  // MeisaiColIndex in fields.
  fields.Fnc_InitEntryTables();
  SaveBusy = false;
  // 11-12.
  Fnc_InputKanri();
  Fnc_SetToolTipText();
  // 13. A record that cannot be read leaves its copy blank.
  Fnc_ReadKanri(KanriRecDenpyouIme, ImeSetting, false);
  Fnc_ReadKanri(KanriRecDenpyouCharKind, CharKindSetting, false);
  ApplyCharKinds();
  // Fnc_SetCalcHasuuSyori below takes the cost rounding from this record, so the read cannot move
  // behind it.
  Fnc_ReadKanri(KanriRecOption, OptionSetting, false);
  // 14-19.
  LayOut();
  Fnc_SetFKeyDisp();
  Fnc_SetCalcHasuuSyori();
  Fnc_WriteKanri2Default();
  // Comes last because an empty slip depends on the settings read above; with the option for it
  // on, for example, 発注日 starts with today's date.
  editor.Fnc_NewDenpyou();
}

// Stacks the areas from Frame5 downwards, each from the top and height of the one above. The
// sequence must stay top to bottom, since a frame placed early would use an old position.
void Sfrm_Main::LayOut() {
  Frame2.SetTop(Frame5.Top() + Frame5.Height());
  Frame4.SetTop(Frame2.Top() + Frame2.Height());
  Frame1[0].SetTop(Frame4.Top() + Frame4.Height());
  for (int r = 1; r < slipentry::kLineRows; ++r) Frame1[r].SetTop(Frame1[r - 1].Top() + Frame1[r - 1].Height());
  Frame3.SetTop(Frame1[8].Top() + Frame1[8].Height());
  // The status bar sits at the bottom edge: the form loses the distance
  // between the totals area and the status bar.
  const int gap = StatusBar1.Top() - (Frame3.Top() + Frame3.Height());
  SetClientSize(ClientWidth(), ClientHeight() - gap);
  // Uses the client height already reduced above, which brings the bar directly under Frame3.
  StatusBar1.SetTop(ClientHeight() - StatusBar1.Height());
}

// Does not unload the form itself. Start-up failures call Unload afterwards, while Form_Unload
// calls this when the form is already on its way out.
void Sfrm_Main::EndProgram() {
  ending_ = true;
  Fnc_CloseAllFiles();
}

void Sfrm_Main::Form_Unload(bool& cancel) {
  // An ending decided elsewhere passes without a question; its files are closed already or were
  // never opened.
  if (ending_) return;
  // A close during a save is refused without a message, so the files are not closed under the
  // running save.
  if (SaveBusy) {
    cancel = true;
    return;
  }
  if (Ui().MsgBox(tavrel::kMsgAskEnd, forms::MsgKind::Question, forms::MsgButtons::YesNo, forms::MsgResult::Yes) !=
      forms::MsgResult::Yes) {
    cancel = true;
    return;
  }
  EndProgram();
}

// --- Settings ------------------------------------------------------------------

bool Sfrm_Main::Fnc_InputKanri() {
  // Starts from a blank record. If the read then fails, the method returns false with every box as
  // it was and without building the input order.
  InputSetting = Fnc_GetBlankKanri();
  if (!Fnc_ReadKanri(KanriRecCompany, InputSetting, false)) return false;
  auto off = [](forms::TextBox& box) { box.SetEnabled(false); };
  auto rtext01 = [&](int from, int to) {
    for (int i = from; i <= to; ++i) off(RText01[i]);
  };
  auto rtext02 = [&](int from, int to) {
    for (int i = from; i <= to; ++i) off(RText02[i]);
  };
  // One byte for each field or group of boxes: 0 to 6 columns A to E with 訂正区分 and 実納品日, 7 to 16
  // the header, 17 to 35 the line columns, 36 to 42 columns F to L, 43 to 50 the totals, slip type
  // and billing date. Only the value 2 disables; a 3, for example, still allows input.
  const uint8_t* mode = InputSetting.KanriByte;
  constexpr uint8_t kNoInput = 2;
  // First and last box of the group behind each byte. Byte 4 with value 2 disables boxes 12 and
  // 13, both of 訂正区分.
  static constexpr int kRText01From[] = {0, 3, 6, 9, 12, 14, 15};
  static constexpr int kRText01To[] = {2, 5, 8, 11, 13, 14, 17};
  for (int n = 0; n <= 6; ++n) {
    if (mode[n] == kNoInput) rtext01(kRText01From[n], kRText01To[n]);
  }
  for (int n = 7; n <= 16; ++n) {
    // Byte 7 belongs to box 1 and byte 16 to box 10. Box 0, the customer number, has no byte here
    // and stays enabled.
    if (mode[n] == kNoInput) off(HText01[n - 6]);
  }
  for (int r = 0; r < slipentry::kLineRows; ++r) {
    for (int n = 17; n <= 35; ++n) {
      // Byte 17 is column 1, so byte 32 is column 16 (原価金額), disabled in all nine rows. Column 0,
      // the product number, is not covered.
      if (mode[n] == kNoInput) off(MText01[fields.MeisaiColIndex[n - 16][r]]);
    }
  }
  static constexpr int kRText02From[] = {0, 2, 5, 7, 10, 13, 16};
  static constexpr int kRText02To[] = {1, 4, 6, 9, 12, 15, 20};
  for (int n = 36; n <= 42; ++n) {
    if (mode[n] == kNoInput) rtext02(kRText02From[n - 36], kRText02To[n - 36]);
  }
  for (int n = 43; n <= 50; ++n) {
    // Byte 43 is box 21, the first total, and byte 50 is box 28, the billing date.
    if (mode[n] == kNoInput) off(RText02[n - 22]);
  }
  fields.MoveTargetBuff = Fnc_GetBlankKanri();
  if (!Fnc_ReadKanri(KanriRecMoveTarget, fields.MoveTargetBuff, false)) return false;
  fields.MoveOrderBuff = Fnc_GetBlankKanri();
  if (!Fnc_ReadKanri(KanriRecMoveOrder, fields.MoveOrderBuff, false)) return false;
  // Needs both move records in fields, so it follows their reads and is skipped when either fails.
  fields.Fnc_MakeInputOrder();
  return true;
}

bool Sfrm_Main::Fnc_SetCalcHasuuSyori() {
  // CalcHasuuMode is another name for the rounding modes in fields, so these writes take effect
  // there at once. Mode 5 shows 12,345.6 as 12,346 and mode 10 cuts it to 12,345.
  for (int16_t& mode : CalcHasuuMode) mode = 5;
  const uint8_t rounding = OptionSetting.KanriByte[kanri_option::kCostRounding];
  // Option byte 0 gives mode 10, byte 2 gives mode 1, and other values, such as 1 or 7, give 5.
  // Only entries 1 and 2, the cost ones, follow the option.
  const int16_t cost = rounding == 0 ? 10 : rounding == 2 ? 1 : 5;
  CalcHasuuMode[1] = cost;
  CalcHasuuMode[2] = cost;
  return true;
}

bool Sfrm_Main::Fnc_SetToolTipText() {
  const std::string tail = "を入力します。";
  Text1.SetToolTipText("自社伝票№" + tail);
  static constexpr const char* kRText01[] = {"A欄", "A欄", "A欄", "B欄", "B欄", "B欄",     "C欄",
                                             "C欄", "C欄", "D欄", "D欄", "D欄", "訂正区分有り",
                                             "訂正区分無し", "実納品日", "E欄", "E欄", "E欄"};
  for (int i = 0; i < slipentry::kRText01Count; ++i) {
    RText01[i].SetToolTipText(std::string(kRText01[i]) + tail + (i == 14 ? "(西暦)" : ""));
  }
  static constexpr const char* kHText01[] = {"得意先№", "社名",       "店名",   "社・店コード",
                                             "分類コード", "伝票区分", "伝票番号", "取引先コード",
                                             "発注日",     "納品日",   "便"};
  for (int i = 0; i < slipentry::kHText01Count; ++i) {
    HText01[i].SetToolTipText(std::string(kHText01[i]) + tail + (i == 8 || i == 9 ? "(西暦)" : ""));
  }
  for (int r = 0; r < slipentry::kLineRows; ++r) {
    for (int k = 0; k < slipentry::kLineColumns; ++k) {
      // Column 3 in row 8 is box 163, which gets 商品コード(上段)を入力します。
      MText01[fields.MeisaiColIndex[k][r]].SetToolTipText(std::string(kGridHeading[k]) + tail);
    }
  }
  static constexpr const char* kRText02[] = {"F欄", "F欄", "G欄", "G欄", "G欄", "H欄", "H欄", "I欄",
                                             "I欄", "I欄", "J欄", "J欄", "J欄", "K欄", "K欄", "K欄",
                                             "L欄", "L欄", "L欄", "L欄", "L欄"};
  for (int i = 0; i < slipentry::kRText02Count; ++i) {
    // Up to box 20 the column letter names the box; from 21 on the caption of the total does. Box
    // 27 takes entry 6, 伝票種類, and the allowed values are added below.
    std::string text = i <= 20 ? std::string(kRText02[i]) + tail : std::string(kTotalCaption[i - 21]) + tail;
    if (i == 27) text += "[1:1型 2:2型]";
    if (i == 28) text += "(西暦)";
    RText02[i].SetToolTipText(text);
  }
  for (int r = 1; r < slipentry::kLineRows; ++r) Command5[r].SetToolTipText(Command5[0].ToolTipText());
  return true;
}

std::string Sfrm_Main::Fnc_GetFKeyString(int16_t IntPara_KeyCode, std::string& StrPara_FKey) {
  return Fnc_GetFKeyLabel(IntPara_KeyCode, StrPara_FKey);
}

bool Sfrm_Main::Fnc_SetFKeyDisp() {
  auto name = [this](int slot) {
    std::string label;
    // The slot is a place in the key table, not a key code; the returned name is used and the
    // label variable is dropped.
    return Fnc_GetFKeyString(FKeyTable.KeyCode[slot], label);
  };
  Command2[1].SetCaption(Fnc_FKeyCaption("▲", fkey::kPrevious));
  Command2[0].SetCaption(Fnc_FKeyCaption("▼", fkey::kNext));
  Command3[2].SetCaption(Fnc_FKeyCaption("削除", fkey::kDelete));
  // Fetched separately for the narrow buttons below: F3 gives 一覧[F3], F11 gives 一覧F11, and a slot
  // with an empty name gives 一覧[].
  const std::string list = name(fkey::kList);
  Command1.SetCaption(Fnc_FKeyCaption("一覧", fkey::kList));
  // The narrow list buttons drop the brackets for names of three letters.
  const std::string narrow = forms::CharCount(list) < 3 ? "一覧[" + list + "]" : "一覧" + list;
  Command4.SetCaption(narrow);
  for (int r : Command5.Indexes()) Command5[r].SetCaption(narrow);
  Command3[3].SetCaption(Fnc_FKeyCaption("印刷", fkey::kPrint));
  Command3[0].SetCaption(Fnc_FKeyCaption("登録", fkey::kRegister));
  Command3[4].SetCaption(Fnc_FKeyCaption("新規", fkey::kNew));
  Command3[1].SetCaption(Fnc_FKeyCaption("閉じる", fkey::kClose));
  return true;
}

}  // namespace tavrel
