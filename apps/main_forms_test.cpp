// Every program's main form in one executable: each opens on the form model
// over a fresh workstation (a data folder with its ledgers, a recording
// printer) and shows its own caption and a control only it has. Forms of two
// programs that shared a name would make the linker keep one class's members
// for both, and the other program would open with the wrong caption or
// controls here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/admin/main/main_form.hpp"
#include "apps/batchprint/main_form.hpp"
#include "apps/customer/main_form.hpp"
#include "apps/export/brennick/main_form.hpp"
#include "apps/export/gaspoll/main_form.hpp"
#include "apps/export/pelvion/main_form.hpp"
#include "apps/export/ursanth/main_form.hpp"
#include "apps/invoice/main/main_form.hpp"
#include "apps/menu/launcher/menu_form.hpp"
#include "apps/menu/launcher/menu_system.hpp"
#include "apps/product/main_form.hpp"
#include "apps/slipentry/main/main_form.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/menu.hpp"
#include "platform/sheet/backend.hpp"
#include "testing/printer/slip_printing.hpp"
#include "testing/ui/clipboard_sweep.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace {

namespace fs = std::filesystem;

// The launcher's system: it is the only launcher and starts nothing.
class QuietMenuSystem : public menu::MenuSystem {
 public:
  os::InstanceClaim ClaimLauncher() override { return os::InstanceClaim::First; }
  std::string Arguments() const override { return ""; }
  std::string UserName() const override { return "tanaka"; }
  bool IsProgramRunning(const std::string&) override { return false; }
  bool StartProgram(const std::string&, const std::vector<std::string>&, const menu::Environment&) override {
    return false;
  }
  void RestoreWindow(forms::Form&) override {}
  void WriteError(const std::string&) override {}
};

// What the form of a case is made with.
struct Workstation {
  forms::Services& ui;
  sheet::RecordingBackend& sheets;
  menu::MenuSystem& launcher;
};

struct ProgramCase {
  const char* exe;
  const char* caption;
  // A control or menu item by its display name, with the caption only this
  // program's form gives it.
  const char* own;
  const char* ownCaption;
  std::function<std::unique_ptr<forms::Form>(Workstation&)> make;
};

template <class Env>
Env SheetEnv(Workstation& w) {
  Env env;
  env.backend = &w.sheets;
  return env;
}

const ProgramCase kPrograms[] = {
    {"Morvane", "Morvane4", "MENU_BackUp", "バックアップ&&復元(&B)...",
     [](Workstation& w) { return std::make_unique<morvane::SFrm_Main>(w.ui); }},
    {"Kulmeth", "Kulmeth4", "MENU_ChangeCode", "得意先№変更(&C)...",
     [](Workstation& w) { return std::make_unique<kulmeth::SFrm_Main>(w.ui); }},
    {"Gorvash", "Gorvash4", "MENU_ChangeCode", "商品№変更(&C)...",
     [](Workstation& w) { return std::make_unique<gorvash::SFrm_Main>(w.ui); }},
    {"Dakrit", "Dakrit4", "Fram_NewOrAgain", "発行区分",
     [](Workstation& w) { return std::make_unique<dakrit::SFrm_Main>(w.ui); }},
    {"Seplin", "Seplin4", "MENU_CalcInfo", "計算情報設定(&C)...",
     [](Workstation& w) { return std::make_unique<seplin::SFrm_Main>(w.ui); }},
    {"Pelvion", "Pelvion4", "Mnu_Tool_Sub1(1)", "Excel出力項目設定 [伝票] (&D)...",
     [](Workstation& w) { return std::make_unique<pelvion::SFrm_Main>(w.ui, SheetEnv<pelvion::PelvionEnv>(w)); }},
    {"Brennick", "Brennick4", "Mnu_Tool_Sub(0)", "Excel出力項目設定 [得意先] (&E)...",
     [](Workstation& w) { return std::make_unique<brennick::SFrm_Main>(w.ui, SheetEnv<XlsLedgerEnv>(w)); }},
    {"Gaspoll", "Gaspoll4", "Mnu_Tool_Sub(0)", "Excel出力項目設定 [商品] (&E)...",
     [](Workstation& w) { return std::make_unique<gaspoll::SFrm_Main>(w.ui, SheetEnv<XlsLedgerEnv>(w)); }},
    {"Ursanth", "Ursanth4", "Cmd_CustRef", "一覧[F3]",
     [](Workstation& w) { return std::make_unique<ursanth::SFrm_Main>(w.ui, SheetEnv<ursanth::UrsanthEnv>(w)); }},
    {"Tavrel", "Tavrel4", "Label1", "自社伝票№",
     [](Workstation& w) { return std::make_unique<tavrel::Sfrm_Main>(w.ui); }},
    {"Menu", "Menu4", "cmdMenu(1)", "システム管理 (Morvane)",
     [](Workstation& w) { return std::make_unique<menu::SFrm2_Menu>(w.ui, w.launcher); }},
};

// The caption of the control or menu item `name` of `form`; "(none)" when
// the form has no such captioned control or item.
std::string CaptionOf(const forms::Form& form, const std::string& name) {
  if (const forms::Menu* item = form.FindMenu(name)) return item->Caption();
  if (const auto* control = dynamic_cast<const forms::CaptionedControl*>(form.FindControl(name))) {
    return control->Caption();
  }
  return "(none)";
}

// Each program on a data folder of its own, its program folder laid as the
// build lays it: CommonV4.INI and the launcher's default page.
class MainFormOfEach : public ::testing::TestWithParam<ProgramCase> {
 protected:
  void SetUp() override {
    const fs::path folder = bench.ledgers.Folder().Root();
    std::ofstream(folder / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    for (const char* name : {"MENU.DAT", "MENU.SMN"}) fs::copy_file(fs::path(SUITE_PROGRAM_DIR) / name, folder / name);
    ui.SetProgramFolder(folder.string());
    ui.SetExeName(GetParam().exe);
  }
  // The program's main form, shown as the program starts it.
  std::unique_ptr<forms::Form> Start() {
    std::unique_ptr<forms::Form> form = GetParam().make(w);
    form->Show();
    return form;
  }

  fixture::SlipPrinting bench;
  testui::ScriptedUi ui;
  sheet::RecordingBackend sheets;
  QuietMenuSystem launcher;
  Workstation w{ui, sheets, launcher};
};

TEST_P(MainFormOfEach, OpensWithItsOwnCaptionAndControls) {
  const ProgramCase& c = GetParam();
  std::unique_ptr<forms::Form> form = Start();
  ASSERT_TRUE(form->IsLoaded()) << c.exe;
  EXPECT_EQ(form->Caption(), c.caption);
  EXPECT_EQ(CaptionOf(*form, c.own), c.ownCaption) << c.own;
  ui.Verify();
  form->Discard();
}

// Ctrl+C, Ctrl+X, Ctrl+V and the box menu's paste in every box of the main
// form, on the form model (the programs' window tests play the same in the
// Qt view on all their forms): a paste keeps what typing kept.
TEST_P(MainFormOfEach, TheClipboardKeysWorkInEveryBox) {
  bench.ledgers.SetCharKindsInTurn();
  std::unique_ptr<forms::Form> form = Start();
  ASSERT_TRUE(form->IsLoaded()) << GetParam().exe;
  testui::ModelClipboardHands hands(*form);
  const testui::ClipboardSweep sweep = testui::SweepClipboardKeys(*form, hands);
  for (const std::string& fault : sweep.faults) ADD_FAILURE() << fault;
  ui.Verify();
  if (form->IsLoaded()) form->Discard();
}

INSTANTIATE_TEST_SUITE_P(Programs, MainFormOfEach, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.exe); });

}  // namespace
