/*
 * Runs the launcher's window from start-up to exit. Loading reads the settings, claims the single
 * running instance and builds the first page; from then on clicks, keys and the number box all end
 * in RunApps, which works out a slot and switches the page, unloads the window or starts a
 * program. Slot i ties together cmdMenu[i], its two strips and page_.items[i], so page_ must be
 * loaded before the window is built from it. Failures travel as exceptions: one inside the build
 * leaves the page partly built, one inside an entry becomes a message box.
 */
#include "apps/menu/launcher/menu_form.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "apps/menu/launcher/menu_screen.hpp"
#include "apps/menu/launcher/msgbplus.hpp"
#include "apps/menu/launcher/numeric.hpp"
#include "apps/menu/launcher/program_start.hpp"
#include "apps/menu/launcher/text_file.hpp"
#include "apps/menu/launcher/utility.hpp"
#include "platform/os/process.hpp"

namespace menu {
namespace {

// A value the page cannot take: the build stops there.
struct BuildStopped {};
// A failure of an entry: "アプリケーションを実行できませんでした。".
struct RunFailed {};

// Ends the page build from any depth by throwing; MakeMenu catches it, so what was applied before
// the failing check stays on the window.
void Need(bool ok) {
  if (!ok) throw BuildStopped{};
}

forms::OleColor Ole(int32_t color) { return static_cast<forms::OleColor>(color); }

// Only the first four letters decide Menu and Exit, so a program whose name begins with either
// word counts as that kind too. "menu2" is Menu, "MEN" is Program, and a blank command is None.
enum class CommandKind { None, Menu, Exit, Program };

// The kind of a stored command, tested trimmed and in capitals.
CommandKind KindOf(const std::string& command) {
  const std::string t = Fnc_UpperCase(Fnc_Trim(command));
  if (t.empty()) return CommandKind::None;
  if (t.compare(0, 4, "MENU") == 0) return CommandKind::Menu;
  if (t.compare(0, 4, "EXIT") == 0) return CommandKind::Exit;
  return CommandKind::Program;
}

// Lets RunApps drop a part of "n-m" that is no number silently, where EntrySlot would throw and
// bring up a message.
bool IsNumber(const std::string& text) {
  Number n;
  return ParseNumber(text, n);
}

// The slot of an entry number: the number minus 1, rounded half to even;
// only slots 0 to 49 exist.
int EntrySlot(const std::string& text) {
  Number n;
  double v = 0;
  if (!ParseNumber(text, n) || !NumberToDouble(n, v)) throw RunFailed{};
  // "1" gives slot 0 and "50" gives slot 49; "0" gives -1 and "51" gives 50, which the next test
  // refuses. The test is written as a negation so that a NaN fails it as well.
  const double slot = std::nearbyint(v - 1);
  if (!(slot >= 0 && slot < kMenuSlots)) throw RunFailed{};
  return static_cast<int>(slot);
}

// Accepts 0 to 4 and 6. StartItem turns any other style into a failed entry before a program is
// started.
bool ValidWindowStyle(int16_t style) { return style >= 0 && style <= 6 && style != 5; }

}  // namespace

// Only slot 0 is made here, and Form_Load adds the other slots. The size is given as outer twips
// less the frame, 6870 - 90 = 6780 by 3870 - 375 = 3495, and holds until MakeMenu applies the
// page's own.
SFrm2_Menu::SFrm2_Menu(forms::Services& ui, MenuSystem& system) : Form(ui, "SFrm2_Menu"), system_(system) {
  SetCaption("Form1");
  SetBackColor(0x00C0C0C0);
  SetBorderStyle(forms::FormBorder::FixedSingle);
  SetMaxButton(false);
  SetKeyPreview(true);  // Ctrl+Shift+F1 is given no operation
  SetStartUpPosition(forms::StartUpPosition::Manual);
  SetPosition(2040, 1710);
  SetClientSize(6870 - kFrameWidth, 3870 - kFrameHeight);

  AddButton(0);
  Add(txt_MenuNo, "txt_MenuNo");
  txt_MenuNo.SetFont(forms::Font{"ＭＳ 明朝", 11.25});
  txt_MenuNo.SetIMEMode(forms::vbIMEDisable);
  Add(LblTitle, "LblTitle");
  LblTitle.SetAutoSize(true);
  LblTitle.SetOpaque(false);

  OnLoad = [this] { Form_Load(); };
  OnUnload = [this](bool& cancel) { Form_Unload(cancel); };
  txt_MenuNo.OnGotFocus = [this] { txt_MenuNo_GotFocus(); };
  txt_MenuNo.OnKeyDown = [this](int16_t& keyCode, int16_t shift) { txt_MenuNo_KeyDown(keyCode, shift); };
  txt_MenuNo.OnKeyPress = [this](int16_t& keyAscii) { txt_MenuNo_KeyPress(keyAscii); };
  // Digits, and one "-" between a page and an entry.
  txt_MenuNo.SetTextCharFilter([](int16_t k, std::string_view held) {
    // The held text is what the box already contains: with "1-2" in it a further "-" is refused,
    // while digits still pass.
    return (k >= '0' && k <= '9') || (k == '-' && held.find('-') == std::string_view::npos);
  });
}

// Makes one slot: the button and the strips below and to the right of it, all hidden until
// MakeMenu places them. The handlers capture the index by value, because they run long after this
// call has returned.
void SFrm2_Menu::AddButton(int index) {
  forms::CommandButton& button = Add(cmdMenu, "cmdMenu", index);
  button.SetGraphical(true);
  button.SetCaption("aaa");
  button.SetVisible(false);
  button.SetFont(forms::Font{"ＭＳ 明朝", 10.5});
  button.SetBackColor(0x00C0C0C0);
  button.OnClick = [this, index] { cmdMenu_Click(index); };
  button.OnGotFocus = [this, index] { cmdMenu_GotFocus(index); };
  button.OnLostFocus = [this, index] { cmdMenu_LostFocus(index); };
  for (auto* strips : {&PicUnder, &PicRight}) {
    forms::PictureBox& strip = Add(*strips, strips == &PicUnder ? "PicUnder" : "PicRight", index);
    strip.SetBorderNone(true);
    strip.SetTabStop(false);
    strip.SetVisible(false);
    strip.OnGotFocus = [this] { PicStrip_GotFocus(); };
  }
}

// ---- start and end ----

void SFrm2_Menu::Form_Load() {
  try {
    // The settings come first because StartMenu names the page to load and ExitMSG is read by
    // Form_Unload, which can run as soon as an early exit below calls Unload.
    Fnc_ReadMenuSetting(Ui().ProgramFolder(), Ui().ExeName(), system_.UserName(), settings_);
    // Every slot has to exist before MenuINIT, since MakeMenu goes through all of them to hide
    // them, whatever the size of the page.
    for (int i = 1; i < kMenuSlots; ++i) AddButton(i);

    switch (system_.ClaimLauncher()) {
      case os::InstanceClaim::AnotherRunning: {
        // The running launcher has come to the front (on its own display,
        // which may not be this one); this one ends without a window, and
        // says why where it was started from a terminal.
        system_.WriteError(std::string("Menu: ") + kMsgAlreadyRunningLine);
        std::string info;
        std::string caption;
        Fnc_CreatePath(Ui().ProgramFolder(), kMenuInfoFile, info);
        Fnc_ReadFirstLine(info, caption);
        Discard();
        return;
      }
      case os::InstanceClaim::NotAnswering:
        Message(kMsgAlreadyRunning, "");
        Unload();
        return;
      case os::InstanceClaim::First:
      // A claim that failed does not hold up the start; the launcher goes on as if it were the
      // first.
      case os::InstanceClaim::Failed:
        break;
    }

    // The argument picks the first page: with StartMenu "MENU" and the argument "2", MenuINIT
    // reads MENU2.DAT.
    menu_suffix_ = system_.Arguments();
    if (!MenuINIT()) {
      Unload();
      return;
    }
    closing_after_start_ = false;
  } catch (...) {
    Message("原因不明のエラー( 51)によりメニューを起動することができませんでした。", "");
    Unload();
  }
}

void SFrm2_Menu::Form_Unload(bool& cancel) {
  // A close that follows a started program with CloseAfterStart is not questioned, whatever
  // ExitMSG says.
  if (closing_after_start_ || settings_.ExitMSG == 0) return;
  system_.RestoreWindow(*this);
  // Only an explicit yes lets the window go; any other result cancels the unload.
  if (Fnc_MenuMessage(Ui(), kMsgConfirmExit, 4, Caption()) != kMsgYes) cancel = true;
}

void SFrm2_Menu::Message(const std::string& text, const std::string& title) {
  Fnc_MenuMessage(Ui(), text, 0, title);
}

// ---- the page ----

bool SFrm2_Menu::MenuINIT() {
  try {
    const std::string folder = Ui().ProgramFolder();
    std::string layoutPath;
    Fnc_CreatePath(folder, settings_.StartMenu + menu_suffix_ + ".DAT", layoutPath);
    bool built = false;
    if (Fnc_LoadMenuFile(layoutPath, folder, page_)) {
      // A button that keeps the focus across a page switch is repainted with this colour when it
      // loses the focus. Without this line it would take the colour saved from the old page.
      if (page_.layout.LayoutVersion != "1") saved_back_color_ = Ole(page_.layout.RestoreColor);
      MakeMenu();
      std::string info;
      Fnc_CreatePath(folder, kMenuInfoFile, info);
      // Written after MakeMenu, which is what sets the caption to that of the new page.
      Fnc_WriteTextFile(info, Caption());
      built = true;
    } else {
      Message(kMsgMenuFilesUnreadable, Caption());
    }
    txt_MenuNo.SetText("");
    return built;
  } catch (...) {
    return false;
  }
}

// Applies page_ to the window in a fixed order: size, scale, place, grid, title, number box. A
// failed Need skips everything after it, but the window hidden at the start is still shown again
// at the end.
int16_t SFrm2_Menu::MakeMenu() {
  const bool hide = settings_.MainSubChangeType == 1 && IsVisible();
  if (hide) Hide();
  try {
    const MenuLayout& L = page_.layout;
    const std::string folder = Ui().ProgramFolder();
    const forms::ScreenInfo screen = Ui().Screen();

    // Size and scale.
    const int64_t outerWidth = static_cast<int64_t>(L.FormWidth) * screen.twipsPerPixelX;
    const int64_t outerHeight = static_cast<int64_t>(L.FormHeight) * screen.twipsPerPixelY;
    Need(outerWidth > kFrameWidth && outerHeight > kFrameHeight && outerWidth <= INT_MAX &&
         outerHeight <= INT_MAX && L.FormScaleWidth > 0 && L.FormScaleHeight > 0);
    SetClientSize(static_cast<int>(outerWidth) - kFrameWidth, static_cast<int>(outerHeight) - kFrameHeight);
    // Built only after SetClientSize, because it relates the inner area to the page's own units.
    // At 15 twips a pixel, 800 pixels leave 12000 - 90 = 11910 twips, and a scale width of 794
    // makes each unit 15 twips.
    const ScaleUnits scale(ClientWidth(), ClientHeight(), L.FormScaleWidth, L.FormScaleHeight);
    SetBackColor(Ole(L.FormBackColor));
    SetCaption(L.FormCaption);
    SetFont(forms::Font{"ＭＳ 明朝", 11});

    // Place.
    const PixelPoint at = Fnc_WindowPosition(L.FormPosition, screen, L.FormWidth, L.FormHeight);
    SetStartUpPosition(forms::StartUpPosition::Manual);
    SetPosition(at.left * screen.twipsPerPixelX, at.top * screen.twipsPerPixelY);

    // Hides the slots of the previous page, which a smaller grid would otherwise leave showing.
    // Their enabled state is not touched here.
    for (int i = 0; i < kMenuSlots; ++i) {
      cmdMenu[i].SetVisible(false);
      PicUnder[i].SetVisible(false);
      PicRight[i].SetVisible(false);
    }

    // The grid.
    const int64_t cells = static_cast<int64_t>(L.Rows) * L.Columns;
    int oneX = 0;
    int oneY = 0;
    Need(scale.X(1, oneX) && scale.Y(1, oneY));
    // The strips are one scale unit thick, but at least one pixel, so that a fine scale does not
    // round them away.
    oneX = std::max(oneX, screen.twipsPerPixelX);
    oneY = std::max(oneY, screen.twipsPerPixelY);
    for (int c = 0; c < L.Columns; ++c) {
      for (int r = 0; r < L.Rows; ++r) {
        // Slots run down each column before the next: with 3 rows, column 1 and row 0 give 3 * 1 +
        // 0 = 3, which is button 4.
        const int64_t i = static_cast<int64_t>(L.Rows) * c + r;
        Need(i >= 0 && i < kMenuSlots);  // no 51st button
        const GridCell cell = Fnc_GridCell(L, c, r);
        int top = 0;
        int left = 0;
        int height = 0;
        int width = 0;
        Need(scale.Y(cell.top, top) && scale.X(cell.left, left) && scale.Y(L.ButtonHeight, height) &&
             scale.X(L.ButtonWidth, width) && height >= 0 && width >= 0);
        const MenuItem& item = page_.items[static_cast<std::size_t>(i)];
        forms::CommandButton& button = cmdMenu[static_cast<int>(i)];
        button.SetVisible(true);
        button.Move(left, top, width, height);
        // The last cell of the grid answers to Esc: with 3 rows and 2 columns that is slot 5. A
        // grid of more than 50 cells never reaches its last one.
        button.SetCancel(i + 1 == cells);
        forms::PictureBox& under = PicUnder[static_cast<int>(i)];
        under.SetVisible(true);
        under.SetTabStop(false);
        under.Move(left, top + height, width, oneY);
        under.SetBackColor(BackColor());
        forms::PictureBox& right = PicRight[static_cast<int>(i)];
        right.SetVisible(true);
        right.SetTabStop(false);
        right.Move(left + width, top, oneX, height);
        right.SetBackColor(BackColor());

        button.SetCaption(item.ItemCaption);
        button.SetFont(forms::Font{L.ButtonFontName, static_cast<double>(L.ButtonFontSize), L.ButtonFontBold,
                                   L.ButtonFontItalic});
        button.SetTabIndex(static_cast<int>(i));
        // Both conditions must hold: the item is switched on, and its group shares at least one
        // character with the user's group.
        button.SetEnabled(item.ItemEnabled == 1 && Fnc_HasCommonChar(settings_.Group, item.ItemGroup));
        button.SetBackColor(Ole(item.ItemBackColor));
        std::string picture;
        if (!item.PictureFile.empty()) {
          const std::string path = folder + (!folder.empty() && folder.back() == '\\' ? "" : "\\") + item.PictureFile;
          if (Fnc_FileExists(path)) picture = Fnc_LocalPath(path);
        }
        // Set even when no picture was found, so that the picture of an earlier page does not stay
        // on the button.
        button.SetPicture(picture);
      }
    }

    // The title.
    LblTitle.SetCaption(L.TitleCaption);
    LblTitle.SetFont(forms::Font{L.TitleFontName, static_cast<double>(L.TitleFontSize), L.TitleFontBold,
                                 L.TitleFontItalic});
    LblTitle.SetForeColor(Ole(L.TitleForeColor));
    LblTitle.SetAutoSize(true);
    LblTitle.SetOpaque(false);
    if (L.TitleAlignLeft) {
      int left = 0;
      Need(scale.X(L.GridLeft, left));
      LblTitle.Move(left, 0, LblTitle.Width(), LblTitle.Height());
    } else if (L.TitleAlignCenter) {
      // The width is read after the caption and font are set, as the label sizes itself to them;
      // read earlier, it would centre the old title.
      LblTitle.Move(ClientWidth() / 2 - LblTitle.Width() / 2, 0, LblTitle.Width(), LblTitle.Height());
    } else {
      Message("??", Caption());
    }

    // The number box.
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
    Need(scale.Y(L.NoBoxTop, top) && scale.X(L.NoBoxLeft, left) && scale.Y(L.NoBoxHeight, height) &&
         scale.X(L.NoBoxWidth, width) && height >= 0 && width >= 0);
    txt_MenuNo.Move(left, top, width, height);
    txt_MenuNo.SetFont(forms::Font{"ＭＳ 明朝", 11});
    txt_MenuNo.SetIMEMode(forms::vbIMEDisable);
    // Given last, so that index 0 puts the box ahead of the buttons, which were numbered from 0 in
    // the loop, and Tab leads from it to slot 0.
    txt_MenuNo.SetTabIndex(0);
    txt_MenuNo.SetSelStart(0);
    txt_MenuNo.SetSelLength(static_cast<int>(txt_MenuNo.Text().size()));
  } catch (...) {
    // The page stays as far as it was built.
  }
  if (hide) Show();
  return 0;
}

// ---- events of the page ----

void SFrm2_Menu::cmdMenu_Click(int index) { RunApps(std::to_string(index + 1), ""); }

// Saves the button's own colour before painting over it. One saved colour serves all buttons
// because the button losing the focus is restored before the next one saves its own.
void SFrm2_Menu::cmdMenu_GotFocus(int index) {
  saved_back_color_ = cmdMenu[index].BackColor();
  cmdMenu[index].SetBackColor(Ole(page_.layout.FocusColor));
  txt_MenuNo.SetText(std::to_string(index + 1));
}

void SFrm2_Menu::cmdMenu_LostFocus(int index) { cmdMenu[index].SetBackColor(saved_back_color_); }

void SFrm2_Menu::PicStrip_GotFocus() { txt_MenuNo.SetFocus(); }

void SFrm2_Menu::txt_MenuNo_GotFocus() {
  txt_MenuNo.SetSelStart(0);
  txt_MenuNo.SetSelLength(static_cast<int>(txt_MenuNo.Text().size()));
}

// Down looks from slot 0 upwards and Up from the last cell downwards, so with six cells Up tries
// slot 5 first. Disabled buttons are passed over, and if none is enabled the focus stays in the
// box.
void SFrm2_Menu::txt_MenuNo_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  if (keyCode != forms::vbKeyDown && keyCode != forms::vbKeyUp) return;
  const int64_t cells = std::min<int64_t>(static_cast<int64_t>(page_.layout.Rows) * page_.layout.Columns, kMenuSlots);
  const bool down = keyCode == forms::vbKeyDown;
  for (int64_t k = 0; k < cells; ++k) {
    const int i = static_cast<int>(down ? k : cells - 1 - k);
    if (cmdMenu[i].Enabled()) {
      cmdMenu[i].SetFocus();
      return;
    }
  }
}

void SFrm2_Menu::txt_MenuNo_KeyPress(int16_t& keyAscii) {
  if (keyAscii == forms::vbKeyReturn) {
    // Selects the whole number before running it, so that the next one typed replaces it. RunApps
    // may change the page or unload the window, hence the order.
    txt_MenuNo.SetSelStart(0);
    txt_MenuNo.SetSelLength(static_cast<int>(txt_MenuNo.Text().size()));
    RunApps(txt_MenuNo.Text(), "");
    return;
  }
  // A zeroed key code drops the character the box does not take.
  if (!txt_MenuNo.TakesKey(keyAscii)) keyAscii = 0;
}

// ---- running an entry ----

void SFrm2_Menu::SwitchMenu(const std::string& command) {
  // Cuts off the four letters of "MENU": "MENU2" leaves "2" and plain "MENU" leaves nothing, which
  // is the StartMenu page itself. The command must be of kind Menu, or substr could throw on a
  // shorter text.
  menu_suffix_ = Fnc_Trim(command).substr(4);
  MenuINIT();  // a page that cannot be read has said so; the old one stays
  txt_MenuNo.SetFocus();
}

void SFrm2_Menu::StartItem(int slot, bool withUpdate) {
  const MenuItem item = page_.items[static_cast<std::size_t>(slot)];
  ProgramCommand command;
  if (!Fnc_MakeProgramCommand(item, Ui().ProgramFolder(), command)) throw RunFailed{};
  // Only a refused update stops the start. The program name is resolved after this step, so that
  // it is looked up among the files as the update left them.
  if (withUpdate && Fnc_NewExeChkAndCopy(command.program, settings_, system_) == UpdateResult::Refused) {
    throw RunFailed{};
  }
  if (!ValidWindowStyle(item.WindowStyle)) throw RunFailed{};
  const std::string program = Fnc_ResolveProgram(command.program);
  if (!system_.StartProgram(program, command.arguments,
                            {{os::kWindowStyleVariable, std::to_string(item.WindowStyle)}})) {
    throw RunFailed{};
  }
  if (item.CloseAfterStart == 1) {
    // Must be set before Unload, because Form_Unload reads it to leave out the question.
    closing_after_start_ = true;
    Unload();
  }
}

void SFrm2_Menu::RunApps(const std::string& StrPara_Index, const std::string& /*StrPara_AddCommand*/) {
  try {
    const std::size_t dash = StrPara_Index.find('-');
    if (dash == std::string::npos) {
      // Entry n.
      const int slot = EntrySlot(StrPara_Index);
      // A disabled entry given as "n" is reported as one that cannot run, whereas the "n-m" form
      // below returns without a word.
      if (!cmdMenu[slot].Enabled()) throw RunFailed{};
      const std::string command = page_.items[static_cast<std::size_t>(slot)].ItemCommand;
      switch (KindOf(command)) {
        case CommandKind::None: Message(kMsgNotRegistered, Caption()); return;
        case CommandKind::Menu: SwitchMenu(command); return;
        case CommandKind::Exit: Unload(); return;
        case CommandKind::Program: StartItem(slot, true); return;
      }
      return;
    }
    // Entry n-m: item m of the sub-menu of item n.
    const std::string first = StrPara_Index.substr(0, dash);
    if (!IsNumber(first)) return;
    const int slot = EntrySlot(first);
    if (!cmdMenu[slot].Enabled()) return;
    const std::string command = page_.items[static_cast<std::size_t>(slot)].ItemCommand;
    switch (KindOf(command)) {
      case CommandKind::None: Message(kMsgNotRegistered, Caption()); return;
      case CommandKind::Exit: Unload(); return;
      case CommandKind::Program: StartItem(slot, false); return;  // m is not used
      case CommandKind::Menu: break;
    }
    // The page changes before the second number is examined, so an m that is no number still
    // leaves the sub-menu open.
    SwitchMenu(command);
    const std::size_t second = StrPara_Index.find('-', dash + 1);
    // Takes the text up to a further dash, if there is one: in "3-5-9" the dashes stand at 1 and
    // 3, the length is 3 - 1 - 1 = 1, and m is "5".
    const std::string rest =
        StrPara_Index.substr(dash + 1, second == std::string::npos ? std::string::npos : second - dash - 1);
    if (!IsNumber(rest)) return;
    const int sub = EntrySlot(rest);
    if (!cmdMenu[sub].Enabled()) return;
    const std::string subCommand = page_.items[static_cast<std::size_t>(sub)].ItemCommand;
    switch (KindOf(subCommand)) {
      case CommandKind::None: Message(kMsgNotRegistered, Caption()); return;
      case CommandKind::Menu: SwitchMenu(subCommand); return;
      case CommandKind::Exit: Unload(); return;
      case CommandKind::Program: StartItem(sub, true); return;
    }
  } catch (...) {
    Message(kMsgCannotRun, Caption());
  }
}

}  // namespace menu
