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
// program's main() fills ThisProgram() with SetThisProgram before it shows
// its main form.
struct ProgramInfo {
  // The program's title; empty: the executable's name. Once the main form
  // has loaded, its caption (MainFormCaption) serves as the title.
  std::string title;
  int32_t major = 0;
  int32_t minor = 0;
  int32_t revision = 0;
  std::string legalCopyright;
  // Picture of the program's icon (a file or a Qt resource path); empty: no
  // picture.
  std::string icon;
};

// The legal notice of every program of the suite.
extern const char* const kSuiteLegalNotice;

// The running program's information; starts with the suite's version.
ProgramInfo& ThisProgram();

// Fills ThisProgram() for the program named `title` (its executable's name,
// "Tavrel"): that title, the program's icon from the suite's icons and the
// suite's legal notice; the version numbers stay the suite's.
void SetThisProgram(const std::string& title);

// The system-information program that the About box starts: key SYSINFO of
// section ABOUT in CommonV4.INI beside the programs, the path of a program
// (a relative path is taken from the program folder), started without
// arguments. Unset: the box says that there is none.
inline constexpr const char* kSysInfoSection = "ABOUT";
inline constexpr const char* kSysInfoKey = "SYSINFO";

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

  // Starts the system-information program named in CommonV4.INI, or says
  // that there is none (also when it cannot be started).
  void StartSysInfo();

 private:
  void Form_Load();
  void cmdOK_Click();
  void cmdSysInfo_Click();
};
