// The print settings dialog answered as a newcomer answers it on a fresh
// installation: the printer it proposes, 用紙サイズ ticked, 用紙の自動検索
// answered Yes, then 登録. For tests of the programs that open it (they link
// slipprint):
//
//   fixture::ChooseSlipPaper(ui, *user, form->MENU_PrintInfo[0], "PDF出力");
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/forms/user.hpp"
#include "slipprint/option_print.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace fixture {

inline void ChooseSlipPaperAndRegister(testui::ScriptedUi& ui, SFrm_Option_Print& d, const std::string& printer) {
  forms::User user(d);
  EXPECT_EQ(d.Cmb_Printer.Text(), printer);
  user.Click(d.Chk_Paper);
  ui.ExpectMsgBox("用紙を自動検索します。\r\nよろしいですか？", forms::MsgKind::Plain, forms::MsgButtons::YesNo,
                  forms::MsgResult::Yes);
  user.Click(d.Cmd_AutoPaper);
  EXPECT_EQ(d.Cmb_PaperSize.Text(), "ターンアラウンド1-2型");
  user.Press(forms::vbKeyF7);
  EXPECT_FALSE(d.IsLoaded()) << "registered and closed";
}

// The dialog opened by `item` of the program's form, answered as above.
inline void ChooseSlipPaper(testui::ScriptedUi& ui, forms::User& user, forms::Menu& item, const std::string& printer) {
  ui.ExpectModal<SFrm_Option_Print>("SFrm_Option_Print",
                                    [&](SFrm_Option_Print& d) { ChooseSlipPaperAndRegister(ui, d, printer); });
  user.Menu(item);
  ui.Verify();
}

}  // namespace fixture
