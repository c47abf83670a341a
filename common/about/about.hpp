// The version dialog that every program shows from its main form's version
// menu item (modally): the program's icon and title, the suite name, the
// version from Version.INI beside the programs (or the program's own version
// numbers), the legal notice, an OK button and a system-information button.
//
//   SFrm_About about(ui);
//   about.Show(forms::vbModal);
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/forms.hpp"

// What a program knows of itself (its built-in version information). Each
// program's main() fills ThisProgram() before it shows its main form.
struct ProgramInfo {
  // The program's title; empty: the executable's name.
  std::string title;
  int32_t major = 0;
  int32_t minor = 0;
  int32_t revision = 0;
  std::string legalCopyright;
  // Picture file of the program's icon; empty: no picture.
  std::string icon;
  // The system-information program to start from the About box. Windows
  // named it in its registry; this system has none, so a program names one
  // here or the button tells the user that there is none.
  std::string systemInfoProgram;
};

// The running program's information; starts with the suite's version.
ProgramInfo& ThisProgram();

// Each main form sets this to its own caption when it loads; empty until then.
extern std::string MainFormCaption;

// The version numbers to show: each of Major, Minor and Revision of section
// "Version" in `versionIni` that holds a whole number fitting 32 bits, else
// the program's own number.
void Fnc_ReadVersion(const std::string& versionIni, const ProgramInfo& own, int32_t& major, int32_t& minor,
                     int32_t& revision);

class SFrm_About : public forms::Form {
 public:
  explicit SFrm_About(forms::Services& ui);

  forms::Image Img_Icon;
  forms::Label lblTitle;
  forms::Label lblVersion;
  forms::Label lblCopyright;
  forms::ControlArray<forms::Line> Line1;
  forms::CommandButton cmdOK;
  forms::CommandButton cmdSysInfo;

  // Starts the system-information program, or says that there is none.
  void StartSysInfo();

 private:
  void Form_Load();
  void cmdOK_Click();
  void cmdSysInfo_Click();
};
