/*
 * Passes the help entries on: one to the help document, the other to an About box that lives for
 * the call.
 */
#include "apps/export/xls/export_menu.hpp"

#include "common/about/about.hpp"
#include "common/data/data_files.hpp"
#include "common/fileutil/help.hpp"

void MENU_HELP1_Click(forms::Services& ui) { Fnc_ShowHelp(ui, HelpFilePath); }

void Mnu_Help_Sub_Click(forms::Form& mainForm, int index) {
  if (index != 0) return;
  SFrm_About about(mainForm.Ui());
  about.Show(forms::vbModal);
}
