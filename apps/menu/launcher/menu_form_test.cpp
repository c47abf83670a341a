// The launcher's window on the form model: start-up and ending, the page
// built from its files, the number box, and the entries that switch pages,
// end the launcher or start programs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "apps/menu/launcher/menu_form.hpp"
#include "apps/menu/launcher/menu_screen.hpp"
#include "apps/menu/launcher/msgbplus.hpp"
#include "platform/codepage/codepage.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace {

namespace fs = std::filesystem;
using namespace menu;
using forms::User;

// The system around the launcher, recorded.
class RecordingSystem : public MenuSystem {
 public:
  // One StartProgram call as the form made it, so that tests can check the resolved path, the
  // split arguments and the window style without running anything.
  struct Start {
    std::string program;
    std::vector<std::string> arguments;
    Environment environment;
  };
  // Form_Load asks for the claim once, so a test has to set it, like the arguments and the user,
  // before showing the form.
  os::InstanceClaim claim = os::InstanceClaim::First;
  std::string arguments;
  std::string user = "tanaka";
  // The result StartProgram returns. The call is recorded either way, so a failed start also adds
  // to starts.
  bool startWorks = true;
  std::vector<Start> starts;
  int restores = 0;

  os::InstanceClaim ClaimLauncher() override { return claim; }
  std::string Arguments() const override { return arguments; }
  std::string UserName() const override { return user; }
  // No program ever counts as running, so the update step before a start does not meet one in use.
  bool IsProgramRunning(const std::string&) override { return false; }
  bool StartProgram(const std::string& program, const std::vector<std::string>& args,
                    const Environment& environment) override {
    starts.push_back(Start{program, args, environment});
    return startWorks;
  }
  void RestoreWindow(forms::Form&) override { ++restores; }
  void WriteError(const std::string& line) override { errors.push_back(line); }
  std::vector<std::string> errors;
};

// The values of a page that the tests vary. The default 3 by 2 grid has as many cells as SixItems
// has entries, and the two colours differ so that a mix-up would show.
struct Layout {
  int rows = 3;
  int columns = 2;
  int position = 0;
  std::string caption = "メインメニュー";
  int focusColor = 65535;
  int restoreColor = 255;
  bool alignCenter = true;
};

// Gives each test its own program folder on disk, a scripted user interface and a recording
// system. Page files have to be written before the form is shown or switches to them.
class MenuFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it cannot be a pointer to a literal.
    char tmpl[] = "/tmp/menu form XXXXXX";  // a folder with a blank
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    folder_ = tmpl;
    ui_.SetProgramFolder(folder_);
    // The name decides which settings file is read: tests that need ExitMSG write Menu.INI.
    ui_.SetExeName("Menu");
  }
  void TearDown() override { fs::remove_all(folder_); }

  void WriteFile(const std::string& name, const std::string& utf8) {
    // Text is stored in code page 932, and binary mode keeps the written line ends as they are.
    std::ofstream(folder_ + "/" + name, std::ios::binary) << cp932::Encode(utf8);
  }
  // A version 4 page: 800 x 600 pixels, one scale unit per pixel of the inner area.
  void WritePage(const std::string& base, const Layout& l, const std::vector<std::string>& items) {
    std::string dat = "メニューファイルの設定\r\n4\r\n";
    // After rows and columns, the first button stands 100 units down and 20 across; buttons are 30
    // high and 150 wide with gaps of 10 and 20. Rows therefore repeat every 40 units and columns
    // every 170.
    dat += std::to_string(l.rows) + "," + std::to_string(l.columns) + ",100,20,0,0,30,150,10,20\r\n";
    dat += std::to_string(l.restoreColor) + "," + std::to_string(l.focusColor) + "\r\n";
    dat += "ＭＳ ゴシック,12,False,False\r\n";
    dat += std::string("題名,ＭＳ 明朝,16,True,False,0,False,") + (l.alignCenter ? "True" : "False") + "\r\n";
    // The scale of 575 by 794 follows from the frame: (600 * 15 - 375) / 15 = 575 and (800 * 15 -
    // 90) / 15 = 794. That makes one unit 15 twips, which the position checks rely on.
    dat += "40,20,24,80\r\n" + l.caption + ",12632256,575,794,600,800," + std::to_string(l.position) + "\r\n";
    WriteFile(base + ".DAT", dat);
    std::string smn = "メニュー項目の設定\r\n2\r\n";
    for (const std::string& item : items) smn += item + "\r\n";
    WriteFile(base + ".SMN", smn);
  }
  // Answers the launcher's box showing `text` by pressing `key`.
  void ExpectBox(const std::string& text, int16_t key = forms::vbKeyReturn, const std::string& title = "") {
    ui_.ExpectModal<Sfrm2_MsgBPlus>("Sfrm2_MsgBPlus", [text, key, title](Sfrm2_MsgBPlus& box) {
      EXPECT_EQ(box.Lbl_Prompt.Caption(), text);
      if (!title.empty()) {
        EXPECT_EQ(box.Caption(), title);
      }
      User(box).Press(key);
    });
  }
  // Returns the bytes undecoded, so that a comparison covers the encoding and the line end too.
  std::string ReadRaw(const std::string& name) {
    std::ifstream in(folder_ + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::string folder_;
  testui::ScriptedUi ui_;
  RecordingSystem system_;
};

const char kNo = forms::vbKeyA + ('N' - 'A');
const char kYes = forms::vbKeyA + ('Y' - 'A');

// The fields are caption, command, window style, close after start, enabled, back colour, picture
// and group. Between them the entries cover each kind of command: programs at 1, 2 and 4, a
// sub-menu at 3, an empty command at 5 and EXIT at 6.
std::vector<std::string> SixItems() {
  return {"A,Prog1,1,0,1,,,C", "B,Prog2,1,0,1,,,C", "C,MENU2,1,0,1,,,C",
          "D,Prog4,1,0,1,,,C", "E,,1,0,1,,,C",      "F,EXIT,1,0,1,,,C"};
}

// Position 0 centres on the whole screen: (1920 - 800) / 2 = 560 and (1080 - 600) / 2 = 240. The
// corners use the work area, so the bottom is 1040 - 600 = 440, and 7 falls back to the top left.
TEST(MenuScreen, PlacementByFormPosition) {
  const forms::ScreenInfo screen;  // 1920 x 1080, work area 1920 x 1040
  const std::map<int, PixelPoint> expected = {
      {0, {560, 240}}, {1, {0, 0}}, {2, {1120, 0}}, {3, {0, 440}}, {4, {1120, 440}}, {7, {0, 0}}};
  for (const auto& [position, at] : expected) {
    EXPECT_EQ(Fnc_WindowPosition(position, screen, 800, 600), at) << position;
  }
  forms::ScreenInfo shifted;
  shifted.workLeft = 60;
  shifted.workTop = 30;
  shifted.workWidth = 1860;
  shifted.workHeight = 1050;
  EXPECT_EQ(Fnc_WindowPosition(1, shifted, 800, 600), (PixelPoint{60, 30}));
  // With a shifted work area its origin counts as well: 60 + 1860 - 800 = 1120 and 30 + 1050 - 600
  // = 480.
  EXPECT_EQ(Fnc_WindowPosition(4, shifted, 800, 600), (PixelPoint{1120, 480}));
  EXPECT_EQ(Fnc_GridSlot(3, 1, 0), 3);
}

TEST_F(MenuFormTest, PageIsBuiltFromItsFiles) {
  Layout l;
  // The bottom right corner, which gives the 1120 and 440 pixels checked below as twips.
  l.position = 4;
  std::vector<std::string> items = SixItems();
  items[0] = "A,Prog1,1,0,1,255,pic.png,C";
  WritePage("MENU", l, items);
  // The file only has to exist for the button to take its path; the form does not look at the
  // content.
  WriteFile("pic.png", "not read here");
  SFrm2_Menu form(ui_, system_);
  form.Show();
  ASSERT_TRUE(form.IsLoaded());
  EXPECT_EQ(form.Caption(), "メインメニュー");
  EXPECT_EQ(form.ClientWidth(), 800 * 15 - 90);
  EXPECT_EQ(form.ClientHeight(), 600 * 15 - 375);
  EXPECT_EQ(form.Left(), 1120 * 15);
  EXPECT_EQ(form.Top(), 440 * 15);
  // Rows 3, columns 2: button 4 heads the second column; Esc presses button 6.
  EXPECT_EQ(form.cmdMenu[3].Left(), (20 + 170) * 15);
  EXPECT_EQ(form.cmdMenu[3].Top(), form.cmdMenu[0].Top());
  // Two row steps of 30 + 10 below the first button: 100 + 80 = 180 units, or 2700 twips.
  EXPECT_EQ(form.cmdMenu[2].Top(), (100 + 2 * 40) * 15);
  EXPECT_EQ(form.cmdMenu[0].Height(), 30 * 15);
  EXPECT_TRUE(form.cmdMenu[5].Cancel());
  EXPECT_EQ(form.cmdMenu[0].Caption(), "A");
  EXPECT_EQ(form.cmdMenu[0].Font().name, "ＭＳ ゴシック");
  EXPECT_EQ(form.cmdMenu[0].BackColor(), 255u);
  EXPECT_EQ(form.cmdMenu[0].Picture(), folder_ + "/pic.png");
  EXPECT_EQ(form.cmdMenu[1].Picture(), "");
  EXPECT_FALSE(form.cmdMenu[6].Visible());
  EXPECT_EQ(form.PicUnder[0].Top(), form.cmdMenu[0].Top() + form.cmdMenu[0].Height());
  EXPECT_FALSE(form.PicUnder[0].TabStop());
  EXPECT_EQ(form.LblTitle.Caption(), "題名");
  EXPECT_EQ(form.LblTitle.Left(), form.ClientWidth() / 2 - form.LblTitle.Width() / 2);
  EXPECT_EQ(form.txt_MenuNo.IMEMode(), forms::vbIMEDisable);
  // The number box holds the focus at start because MakeMenu gives it tab index 0 after numbering
  // the buttons.
  EXPECT_EQ(form.ActiveControl(), &form.txt_MenuNo);
  // Tab order: the number box, then the buttons in slot order.
  User user(form);
  user.Tab();
  EXPECT_EQ(form.ActiveControl(), &form.cmdMenu[0]);
  user.Tab();
  EXPECT_EQ(form.ActiveControl(), &form.cmdMenu[1]);
  EXPECT_EQ(ReadRaw("MenuInfo.DAT"), cp932::Encode("メインメニュー") + "\r\n");

  // Esc presses the last button of the grid although the focus is on another, so EXIT unloads the
  // form and no program is started.
  user.Press(forms::vbKeyEscape);
  ASSERT_EQ(system_.starts.size(), 0u);
  EXPECT_FALSE(form.IsLoaded());  // button 6 is EXIT
}

TEST_F(MenuFormTest, GroupsFocusColoursAndTheNumberBox) {
  system_.user = "tanaka";
  // The settings come from the file named after the user. Its group AB is matched against each
  // item's group below.
  WriteFile("tanaka.INI", "[Menu]\r\nGroup=AB\r\n");
  Layout l;
  WritePage("MENU", l,
            {"B,P,1,0,1,100,,B", "cab,P,1,0,1,100,,cab", "wide,P,1,0,1,100,,ＣＡＢ", "C,P,1,0,1,100,,C",
             "off,P,1,0,0,100,,A", "last,P,1,0,1,100,,A"});
  SFrm2_Menu form(ui_, system_);
  form.Show();
  // "cab" and the full-width "ＣＡＢ" match AB, so neither case nor width matters. "C" shares no
  // letter, and "off" stays disabled although its group matches, because its enabled field is 0.
  const bool enabled[] = {true, true, true, false, false, true};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(form.cmdMenu[i].Enabled(), enabled[i]) << i;

  User user(form);
  user.Type("1-2");
  EXPECT_EQ(form.txt_MenuNo.Text(), "1-2");
  // The second dash and the letter are refused as keys, and the committed kana is refused as well,
  // so the text stays as it was.
  user.Type("-x");
  user.Commit("あ");
  EXPECT_EQ(form.txt_MenuNo.Text(), "1-2");

  // Down: the lowest enabled slot; its colour while it has the focus.
  user.Press(forms::vbKeyDown);
  EXPECT_EQ(form.ActiveControl(), &form.cmdMenu[0]);
  EXPECT_EQ(form.cmdMenu[0].BackColor(), 65535u);
  EXPECT_EQ(form.txt_MenuNo.Text(), "1");
  // Moving on restores button 1 to its own 100 before button 2 is painted, and the saved colour is
  // then that of button 2.
  user.Tab();
  EXPECT_EQ(form.cmdMenu[0].BackColor(), 100u);
  EXPECT_EQ(form.cmdMenu[1].BackColor(), 65535u);
  EXPECT_EQ(form.SavedBackColor(), 100u);
  user.Click(form.PicRight[0]);  // a strip hands the focus to the number box
  EXPECT_EQ(form.ActiveControl(), &form.txt_MenuNo);
  // The box holds "2", put there when button 2 took the focus, and the whole of it is selected.
  EXPECT_EQ(form.txt_MenuNo.SelLength(), 1);
  // Up starts from the last cell, slot 5, which is enabled and so takes the focus at once.
  user.Press(forms::vbKeyUp);
  EXPECT_EQ(form.ActiveControl(), &form.cmdMenu[5]);
  form.Discard();
}

TEST_F(MenuFormTest, StartUpReadsTheSuffixPageAndWritesMenuInfo) {
  WritePage("MENU", Layout{}, SixItems());
  Layout second;
  second.caption = "第二";
  WritePage("MENU2", second, SixItems());
  // The argument is appended to the start page's name, so MENU2 is read and MENU is not shown
  // first.
  system_.arguments = "2";
  SFrm2_Menu form(ui_, system_);
  form.Show();
  EXPECT_EQ(form.Caption(), "第二");
  EXPECT_EQ(form.MenuSuffix(), "2");
  EXPECT_EQ(ReadRaw("MenuInfo.DAT"), cp932::Encode("第二") + "\r\n");
  form.Discard();
}

TEST_F(MenuFormTest, UnreadablePageFilesEndTheLauncher) {
  // The title is still the one from the constructor, as no page has been built to replace it.
  ExpectBox(kMsgMenuFilesUnreadable, forms::vbKeyReturn, "Form1");
  SFrm2_Menu form(ui_, system_);
  form.Show();
  EXPECT_FALSE(form.IsLoaded());
  ui_.Verify();
}

TEST_F(MenuFormTest, ExitAsksWhenSetAndNoKeepsTheWindow) {
  WriteFile("Menu.INI", "[Menu]\r\nExitMSG=1\r\n");
  WritePage("MENU", Layout{}, SixItems());
  SFrm2_Menu form(ui_, system_);
  form.Show();
  ExpectBox(kMsgConfirmExit, kNo, "メインメニュー");
  // Closing the window asks as well; the no keeps it loaded, and the window was restored once
  // before the question.
  User(form).Close();
  EXPECT_TRUE(form.IsLoaded());
  EXPECT_EQ(system_.restores, 1);
  ExpectBox(kMsgConfirmExit, kYes);
  // An EXIT entry goes through the same unload as the close button, so it asks again, and this
  // time the yes lets it end.
  form.RunApps("6", "");  // EXIT
  EXPECT_FALSE(form.IsLoaded());
  ui_.Verify();
}

TEST_F(MenuFormTest, ASecondLauncherEndsSilentlyOrSaysTheFirstDoesNotAnswer) {
  WritePage("MENU", Layout{}, SixItems());
  system_.claim = os::InstanceClaim::AnotherRunning;
  {
    // The inner scope ends the first form before another is built on the same interface and
    // system.
    SFrm2_Menu form(ui_, system_);
    form.Show();
    EXPECT_FALSE(form.IsLoaded());
    EXPECT_TRUE(ui_.Messages().empty());
    // No window, but a start from a terminal reads why.
    EXPECT_EQ(system_.errors,
              std::vector<std::string>{"Menu: メニューはすでに起動されています。同時に二つは起動できません。"});
  }
  system_.claim = os::InstanceClaim::NotAnswering;
  // Form_Load passes an empty title here, and the box then carries "Menu".
  ExpectBox(kMsgAlreadyRunning, forms::vbKeyReturn, "Menu");
  SFrm2_Menu form(ui_, system_);
  form.Show();
  EXPECT_FALSE(form.IsLoaded());
  ui_.Verify();
}

TEST_F(MenuFormTest, EntriesAndTheirMessages) {
  std::vector<std::string> items = SixItems();
  items[1] = "B,Prog2,1,0,0,,,C";  // disabled
  WritePage("MENU", Layout{}, items);
  SFrm2_Menu form(ui_, system_);
  form.Show();
  // Four ways to fail with the same message: "0" gives slot -1, "51" gives slot 50, the empty text
  // yields no slot, and entry 2 is disabled.
  for (const char* entry : {"0", "51", "", "2"}) {
    ExpectBox(kMsgCannotRun, forms::vbKeyReturn, "メインメニュー");
    form.RunApps(entry, "");
    ui_.Verify();
  }
  form.RunApps("2-1", "");  // disabled by n-m: nothing
  ExpectBox(kMsgNotRegistered);
  form.RunApps("5", "");
  ExpectBox(kMsgNotRegistered);
  // Entry 5 has no command, so the form reports it and never comes to the second number.
  form.RunApps("5-1", "");
  // Slots beyond the page's items are empty; a hidden button is not disabled.
  ExpectBox(kMsgNotRegistered);
  form.RunApps("40", "");
  ui_.Verify();
  EXPECT_TRUE(system_.starts.empty());
  // Typed into the number box and confirmed with Enter.
  ExpectBox(kMsgCannotRun);
  User user(form);
  user.Type("0");
  user.Press(forms::vbKeyReturn);
  // Enter selects the text before running it, so the refused "0" is left ready to be typed over.
  EXPECT_EQ(form.txt_MenuNo.SelLength(), 1);
  ui_.Verify();
  form.Discard();
}

TEST_F(MenuFormTest, SubMenuEntriesSwitchPagesAndRunTheSecondNumber) {
  WritePage("MENU", Layout{}, SixItems());
  Layout second;
  second.caption = "第二";
  WritePage("MENU2", second,
            {"a,EXIT,1,0,1,,,C", "b,,1,0,1,,,C", "c,MENU3,1,0,1,,,C", "d,,1,0,0,,,C", "e,Sub5 -x,2,0,1,,,C"});
  SFrm2_Menu form(ui_, system_);
  form.Show();
  // Entry 3 opens MENU2, then item 5 of that page runs. Its "Sub5 -x" is split into a program in
  // the launcher's folder and one argument, with window style 2.
  form.RunApps("3-5", "");
  EXPECT_EQ(form.Caption(), "第二");
  ASSERT_EQ(system_.starts.size(), 1u);
  EXPECT_EQ(system_.starts[0].program, folder_ + "/Sub5");
  EXPECT_EQ(system_.starts[0].arguments, std::vector<std::string>{"-x"});
  EXPECT_EQ(system_.starts[0].environment, (Environment{{"MENU_WINDOW_STYLE", "2"}}));
  EXPECT_EQ(form.ActiveControl(), &form.txt_MenuNo);
  // Item 4 of the page is disabled; a missing page keeps this one.
  ExpectBox(kMsgCannotRun, forms::vbKeyReturn, "第二");
  form.RunApps("4", "");
  ExpectBox(kMsgMenuFilesUnreadable, forms::vbKeyReturn, "第二");
  // Item 3 now belongs to the second page and names MENU3, which was never written; the message
  // bears the title of the page that stays.
  form.RunApps("3", "");
  EXPECT_EQ(form.Caption(), "第二");
  EXPECT_EQ(form.cmdMenu[4].Caption(), "e");
  form.RunApps("1", "");  // EXIT of page 2
  EXPECT_FALSE(form.IsLoaded());
  ui_.Verify();
}

TEST_F(MenuFormTest, ABadPageChangesNothingAndAShorterOneDisablesTheRest) {
  WritePage("MENU", Layout{}, SixItems());
  Layout second;
  second.caption = "第二";
  WritePage("MENU2", second, {"w,,1,0,1,,,C", "", "y,,1,0,1,,,C"});  // an empty item line
  SFrm2_Menu form(ui_, system_);
  form.Show();
  // A copy, because Page() returns a reference to the form's own page and would follow any change.
  const MenuPage before = form.Page();
  ExpectBox(kMsgMenuFilesUnreadable, forms::vbKeyReturn, "メインメニュー");
  // One empty item line makes the whole page unreadable, so neither the window nor the loaded
  // items change, although the layout file itself is in order.
  form.RunApps("3", "");
  ui_.Verify();
  EXPECT_EQ(form.Caption(), "メインメニュー");
  EXPECT_EQ(form.Page().items, before.items);
  EXPECT_EQ(form.cmdMenu[5].Caption(), "F");

  // Four items for a grid of six cells: the last two cells are still built, but from default
  // items, which leaves them without a caption and disabled.
  WritePage("MENU2", second, {"w,,1,0,1,,,C", "x,,1,0,1,,,C", "y,,1,0,1,,,C", "z,,1,0,1,,,C"});
  form.RunApps("3", "");
  EXPECT_EQ(form.Caption(), "第二");
  EXPECT_EQ(form.cmdMenu[3].Caption(), "z");
  for (int i : {4, 5}) {
    EXPECT_EQ(form.cmdMenu[i].Caption(), "") << i;
    EXPECT_FALSE(form.cmdMenu[i].Enabled()) << i;
    EXPECT_EQ(form.Page().items[static_cast<std::size_t>(i)], MenuItem{});
  }
  form.Discard();
}

TEST_F(MenuFormTest, ProgramStartsSplitTheCommandWithoutAShell) {
  WritePage("MENU", Layout{},
            {"T,Tavrel.EXE /X \"a b\",1,0,1,,,C", "K,C:\\APPS\\Kulmeth.EXE,1,0,1,,,C", "O,/bin/true,6,1,1,,,C",
             "S,Bad.EXE,5,0,1,,,C"});
  WriteFile("Menu.INI", "[Menu]\r\nExitMSG=1\r\n");
  SFrm2_Menu form(ui_, system_);
  form.Show();
  User(form).Click(form.cmdMenu[0]);
  ASSERT_EQ(system_.starts.size(), 1u);
  EXPECT_EQ(system_.starts[0].program, folder_ + "/Tavrel");  // no Tavrel.EXE there
  // The quotes hold "a b" together as one argument and are themselves removed.
  EXPECT_EQ(system_.starts[0].arguments, (std::vector<std::string>{"/X", "a b"}));
  EXPECT_EQ(system_.starts[0].environment, (Environment{{"MENU_WINDOW_STYLE", "1"}}));
  // A drive letter names nothing here; a style the platform lacks fails.
  ExpectBox(kMsgCannotRun);
  form.RunApps("2", "");
  ExpectBox(kMsgCannotRun);
  // Entry 4 asks for window style 5, the one value between 0 and 6 that the form refuses.
  form.RunApps("4", "");
  // A program that cannot be started.
  system_.startWorks = false;
  ExpectBox(kMsgCannotRun);
  form.RunApps("1", "");
  ui_.Verify();
  system_.startWorks = true;
  // Close after start: no question even with ExitMSG set.
  form.RunApps("3", "");
  // The last record is taken because the failed start of entry 1 was recorded as well. Entry 3
  // uses style 6, which is accepted.
  EXPECT_EQ(system_.starts.back().program, "/bin/true");
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_TRUE(form.ClosingAfterStart());
  ui_.Verify();
}

}  // namespace
