/*
 * Holds what the running program knows of itself and shows it in the version dialog. The title,
 * icon and notice sit in one program-wide record, and the main form's caption in a global beside
 * it. The dialog reads both when it loads, so they must be filled before it is shown; a later
 * change does not reach an open dialog. The version is settled at the same moment, number by
 * number, from the INI file or the record.
 */
#include "common/about/about.hpp"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "common/fileutil/fileutil.hpp"
#include "common/startup/data_paths.hpp"
#include "icons/program_icons.hpp"
#include "platform/os/process.hpp"

std::string MainFormCaption;

const char* const kSuiteLegalNotice = "Copyright (C) 2026 Turnaround slip suite. All rights reserved.";

ProgramInfo& ThisProgram() {
  // Built on the first call, so it can be used whatever the order in which globals are set up.
  // Callers get a reference to the one record, and what they assign is seen everywhere. The notice
  // and icon start empty.
  static ProgramInfo info{{}, SUITE_VERSION_MAJOR, SUITE_VERSION_MINOR, SUITE_VERSION_REVISION, {}, {}};
  return info;
}

void SetThisProgram(const std::string& title) {
  ProgramInfo& info = ThisProgram();
  info.title = title;
  info.icon = icons::ProgramIcon(title);
  info.legalCopyright = kSuiteLegalNotice;
}

namespace {

// The trimmed text as a whole number of 32 bits; false for anything else.
bool ReadsAsInt32(const std::string& text, int32_t& value) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Blank text ends here, so digits has at least one character when its sign is looked at.
  if (first == std::string::npos) return false;
  const std::size_t last = text.find_last_not_of(" \t");
  const std::string digits = text.substr(first, last - first + 1);
  std::size_t i = (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
  // A sign alone is no number.
  if (i == digits.size()) return false;
  for (; i < digits.size(); ++i) {
    if (digits[i] < '0' || digits[i] > '9') return false;
  }
  // strtoll sets errno only on failure, so an old ERANGE would otherwise reject a good number. A
  // value such as 99999999999 fits 64 bits and is turned away by the 32-bit limits instead.
  errno = 0;
  const long long parsed = std::strtoll(digits.c_str(), nullptr, 10);
  if (errno == ERANGE || parsed < std::numeric_limits<int32_t>::min() || parsed > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  value = static_cast<int32_t>(parsed);
  return true;
}

int32_t VersionPart(const std::string& versionIni, const char* key, int32_t own) {
  std::string text;
  int32_t value = 0;
  // A missing key and an unusable value, such as "1.5", both lead to the program's own number.
  if (Fnc_ReadIniString(versionIni, "Version", key, text) && ReadsAsInt32(text, value)) return value;
  return own;
}

}  // namespace

void Fnc_ReadVersion(const std::string& versionIni, const ProgramInfo& own, int32_t& major, int32_t& minor,
                     int32_t& revision) {
  // The parts are independent: with own numbers 4.0.12, a file holding Major=5 and Revision=abc
  // gives 5.0.12.
  major = VersionPart(versionIni, "Major", own.major);
  minor = VersionPart(versionIni, "Minor", own.minor);
  revision = VersionPart(versionIni, "Revision", own.revision);
}

SFrm_About::SFrm_About(forms::Services& ui) : Form(ui, "SFrm_About") {
  SetCaption("ﾊﾞｰｼﾞｮﾝ情報");
  SetClientSize(9120, 2760);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);

  Add(cmdOK, "cmdOK").Move(7590, 1935, 1380, 345);
  cmdOK.SetCaption("OK");
  cmdOK.SetDefault(true);
  // OK is both the default and the cancel button, so Enter and Esc can each close the dialog.
  cmdOK.SetCancel(true);
  Add(cmdSysInfo, "cmdSysInfo").Move(7590, 2355, 1380, 345);
  cmdSysInfo.SetCaption("ｼｽﾃﾑ情報(&S)...");
  Add(Img_Icon, "Img_Icon").Move(240, 240, 480, 480);
  Img_Icon.SetStretch(true);
  Add(lblTitle, "lblTitle").Move(1050, 240, 7890, 285);
  lblTitle.SetFont(forms::Font{"ＭＳ Ｐゴシック", 9, true});
  Add(lblVersion, "lblVersion").Move(1050, 600, 7890, 225);
  Add(lblCopyright, "lblCopyright").Move(120, 960, 8880, 435);
  lblCopyright.SetWordWrap(true);
  // Two lines on the same points, a wide white one and a grey one, form a single separator.
  Add(Line1, "Line1", 0).SetPoints(120, 1800, 8940, 1800);
  Line1[0].SetBorderColor(forms::vbWhite);
  Line1[0].SetBorderWidth(2);
  Add(Line1, "Line1", 1).SetPoints(120, 1800, 8940, 1800);
  Line1[1].SetBorderColor(0x00808080);

  // The handlers keep a pointer to this form, so it must stay at its address while they can run.
  OnLoad = [this] { Form_Load(); };
  cmdOK.OnClick = [this] { cmdOK_Click(); };
  cmdSysInfo.OnClick = [this] { cmdSysInfo_Click(); };
}

void SFrm_About::Form_Load() {
  const ProgramInfo& program = ThisProgram();
  // The main form's caption is the program's title once it has loaded.
  const bool blankCaption = MainFormCaption.find_first_not_of(' ') == std::string::npos;
  // A caption of spaces alone counts as blank: with "   " and the title "Tavrel" the result is
  // "Tavrel". The executable's name serves only when the program's title is empty too.
  const std::string title = !blankCaption ? MainFormCaption : program.title.empty() ? Ui().ExeName() : program.title;
  Img_Icon.SetPicture(program.icon);
  SetCaption(title + " のバージョン情報");
  lblTitle.SetCaption("Mirenas4 [" + title + "]");
  lblCopyright.SetCaption(program.legalCopyright);
  int32_t major = 0;
  int32_t minor = 0;
  int32_t revision = 0;
  Fnc_ReadVersion(Ui().ProgramFolder() + "/Version.INI", program, major, minor, revision);
  lblVersion.SetCaption("バージョン " + std::to_string(major) + "." + std::to_string(minor) + "." +
                        std::to_string(revision));
}

void SFrm_About::cmdOK_Click() { Unload(); }

void SFrm_About::cmdSysInfo_Click() { StartSysInfo(); }

void SFrm_About::StartSysInfo() {
  const std::string folder = Ui().ProgramFolder();
  std::string program;
  Fnc_ReadIniString(Fnc_JoinPath(folder, kCommonIniName), kSysInfoSection, kSysInfoKey, program);
  // For text that is empty or all blanks the search gives npos, and erase then clears the whole
  // string, so such a setting counts as unset.
  program.erase(0, program.find_first_not_of(" \t"));
  // An empty value must not be joined, or the folder itself would be taken for the program.
  if (!program.empty() && program.front() != '/') program = Fnc_JoinPath(folder, program);
  // The program runs on by itself: nobody waits for it, and it stays when
  // this program ends.
  int32_t processId = 0;
  // The whole value is one program path and is not split into arguments. An unset key and a failed
  // start both fall through to the same message.
  if (!program.empty() && os::StartDetachedProcess(program, {}, {}, processId)) return;
  Ui().MsgBox("この環境ではシステム情報を使用できません。", forms::MsgKind::Plain, forms::MsgButtons::OK,
              forms::MsgResult::None, MainFormCaption);
}
