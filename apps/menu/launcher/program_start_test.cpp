// Program start: the command split without a shell, and the update copy from
// the update folder, all or nothing, against real files and times.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "apps/menu/launcher/menu_form.hpp"
#include "apps/menu/launcher/msgbplus.hpp"
#include "apps/menu/launcher/program_start.hpp"
#include "apps/menu/launcher/utility.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/files/file_handle.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace {

namespace fs = std::filesystem;
using namespace menu;

// Quotes group blanks but do not end a word, so a"b c"d is the single word "ab cd", and an empty
// pair gives an empty word. Backslashes are ordinary characters, and so are ";", "$(" and "|",
// since no shell sees the text.
TEST(ProgramCommand, WordsByBlanksAndQuotes) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"Tavrel.EXE /X \"a b\"", {"Tavrel.EXE", "/X", "a b"}},
      {"  a   b  ", {"a", "b"}},
      {"a\"b c\"d e", {"ab cd", "e"}},
      {"\"\" x", {"", "x"}},
      {"C:\\A\\B.EXE \\x", {"C:\\A\\B.EXE", "\\x"}},
      {"a;b $(c) |d", {"a;b", "$(c)", "|d"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Fnc_SplitCommandLine(c.text), c.words) << c.text;
}

TEST(ProgramCommand, JoinedCommandsKeepTheFolderWhole) {
  struct Case {
    std::string field;
    bool ok;
    std::string program;
    std::vector<std::string> arguments;
  } cases[] = {
      {"Tavrel.EXE /X \"a b\"", true, "/p q/Tavrel.EXE", {"/X", "a b"}},
      {"SUB\\Tool.EXE", true, "/p q/SUB/Tool.EXE", {}},
      {"/opt/apps/tool -v", true, "/opt/apps/tool", {"-v"}},
      {"\"/opt/my apps/tool\" -v", true, "/opt/my apps/tool", {"-v"}},
      {"C:\\APPS\\Kulmeth.EXE", false, "", {}},
      {"\"C:\\APPS\\Kulmeth.EXE\"", false, "", {}},
      {"\"\" x", false, "", {}},
  };
  for (const Case& c : cases) {
    MenuItem item;
    // The item is filled by the same function that decides whether a field is joined to the
    // folder, so the two steps are tested as a pair. The blank in "/p q" would split the program
    // path if the joined text were split again.
    Fnc_StoreItemCommand(c.field, "/p q", item);
    ProgramCommand command;
    EXPECT_EQ(Fnc_MakeProgramCommand(item, "/p q", command), c.ok) << c.field;
    // A refused command leaves no program or arguments to compare.
    if (!c.ok) continue;
    EXPECT_EQ(command.program, c.program) << c.field;
    EXPECT_EQ(command.arguments, c.arguments) << c.field;
  }
}

// The system of an update copy: programs it reports as running.
class UpdateSystem : public MenuSystem {
 public:
  // Holds full paths that are matched exactly, so a test must enter the resolved name, without an
  // ".EXE" that does not exist on disk.
  std::set<std::string> running;
  std::vector<std::string> started;
  os::InstanceClaim ClaimLauncher() override { return os::InstanceClaim::First; }
  std::string Arguments() const override { return ""; }
  std::string UserName() const override { return "tanaka"; }
  bool IsProgramRunning(const std::string& path) override { return running.count(path) != 0; }
  // Only records the path and reports success; no process is created.
  bool StartProgram(const std::string& program, const std::vector<std::string>&, const Environment&) override {
    started.push_back(program);
    return true;
  }
  void RestoreWindow(forms::Form&) override {}
  void WriteError(const std::string&) override {}
};

// 2025-06-01 00:00:00 UTC.
constexpr time_t kT = 1748736000;

// Gives each test its own folder tree with a program folder and an update folder, real files in
// both, and settings that already point to the update folder. TearDown removes the whole tree.
class UpdateCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    // The blanks in the name make every path of these tests contain blanks. mkdtemp writes the
    // final name over the X characters, so this must be a writable array and not a string literal.
    char tmpl[] = "/tmp/menu update XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    programs_ = root_ + "/bin";
    updates_ = root_ + "/upd";
    fs::create_directory(programs_);
    // The mode is then set explicitly: under a loose umask the new folder could be writable by the
    // group, and every update would be refused.
    fs::create_directory(updates_);
    ::chmod(updates_.c_str(), 0755);
    settings_.NewProgramDir = updates_;
  }
  void TearDown() override { fs::remove_all(root_); }

  static void Write(const std::string& path, const std::string& bytes, time_t seconds, long nanoseconds = 0,
                    mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ::chmod(path.c_str(), mode);
    // The two entries are the access time and the write time. They are set last, because writing
    // the content would change them again.
    const struct timespec ts[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), ts, 0), 0);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The names in the program folder.
  std::set<std::string> Programs() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(programs_)) names.insert(e.path().filename().string());
    return names;
  }
  // A typical update folder for Dakrit.
  void Fill() {
    // The update is two seconds newer and has a different mode from the installed file, so a test
    // can see that both content and mode are replaced.
    Write(updates_ + "/Dakrit", "new program", kT + 2, 0, 0755);
    Write(programs_ + "/Dakrit", "old program", kT, 0, 0700);
    // This one has no counterpart in the program folder, so whether it is taken depends on
    // NewProgramNotFileCopy.
    Write(updates_ + "/Dakrit.INI", "[x]", kT);
    Write(updates_ + "/dakrit.hlp", "same second", kT, 400000000);
    Write(programs_ + "/dakrit.hlp", "old help", kT);
    // From here on nothing may be copied. Each entry fails for one reason: a leading dot, a base
    // name that goes on without a dot, and a different name.
    Write(updates_ + "/.Dakrit.x", "hidden", kT + 9);
    Write(updates_ + "/Dakrit2", "another program", kT + 9);
    Write(updates_ + "/Other", "other", kT + 9);
    // The folder and the link have names that match "Dakrit." and must be left out for their kind
    // alone.
    fs::create_directory(updates_ + "/Dakrit.dir");
    fs::create_symlink(updates_ + "/Other", updates_ + "/Dakrit.lnk");
  }

  std::string root_;
  std::string programs_;
  std::string updates_;
  MenuSettings settings_;
  UpdateSystem system_;
};

TEST_F(UpdateCopy, NewerAndMissingFilesOfTheProgramAreCopied) {
  Fill();
  // The command names "Dakrit.EXE" while the files are called "Dakrit", so this also covers the
  // base name being taken without its extension.
  EXPECT_EQ(Fnc_NewExeChkAndCopy(programs_ + "/Dakrit.EXE", settings_, system_), UpdateResult::Copied);
  EXPECT_EQ(Read(programs_ + "/Dakrit"), "new program");
  struct stat st {};
  ASSERT_EQ(::stat((programs_ + "/Dakrit").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  // The copy keeps the source's write time. Without that the second call below could not be sure
  // to find equal times and copy nothing.
  EXPECT_EQ(st.st_mtim.tv_sec, kT + 2);
  EXPECT_EQ(Read(programs_ + "/Dakrit.INI"), "[x]");
  EXPECT_EQ(Read(programs_ + "/dakrit.hlp"), "old help");  // 0.4 s newer is the same second
  // The exact set of names also shows that no temporary file was left behind.
  EXPECT_EQ(Programs(), (std::set<std::string>{"Dakrit", "Dakrit.INI", "dakrit.hlp"}));

  // Nothing newer now: nothing to copy.
  EXPECT_EQ(Fnc_NewExeChkAndCopy(programs_ + "/Dakrit.EXE", settings_, system_), UpdateResult::NothingCopied);
}

TEST_F(UpdateCopy, KindAndNotFileCopyNarrowWhatIsTaken) {
  Fill();
  settings_.NewProgramNotFileCopy = true;
  EXPECT_EQ(Fnc_NewExeChkAndCopy(programs_ + "/Dakrit", settings_, system_), UpdateResult::Copied);
  // Dakrit is replaced because it exists and is older; Dakrit.INI is missing from the program
  // folder and therefore stays out.
  EXPECT_EQ(Programs(), (std::set<std::string>{"Dakrit", "dakrit.hlp"}));

  // With the program gone and missing files allowed again, only the kind limits the choice. Kind 1
  // takes "Dakrit" for "Dakrit.EXE" but not "Dakrit.INI".
  fs::remove(programs_ + "/Dakrit");
  settings_.NewProgramNotFileCopy = false;
  settings_.NewProgramKind = 1;
  EXPECT_EQ(Fnc_NewExeChkAndCopy(programs_ + "/Dakrit.EXE", settings_, system_), UpdateResult::Copied);
  EXPECT_EQ(Programs(), (std::set<std::string>{"Dakrit", "dakrit.hlp"}));
}

TEST_F(UpdateCopy, NothingOverARunningProgramOrWithoutAFolder) {
  Fill();
  // The running program is entered without ".EXE" and asked for with it, so the test passes only
  // if the name is resolved before the check.
  system_.running.insert(programs_ + "/Dakrit");
  EXPECT_EQ(Fnc_NewExeChkAndCopy(programs_ + "/Dakrit.EXE", settings_, system_), UpdateResult::NothingCopied);
  EXPECT_EQ(Read(programs_ + "/Dakrit"), "old program");

  settings_.NewProgramDir = root_ + "/missing";
  EXPECT_EQ(Fnc_NewExeChkAndCopy(programs_ + "/Dakrit", settings_, system_), UpdateResult::NothingCopied);
  // A setting of blanks is trimmed to nothing and means that no update folder is configured, which
  // is not a refusal.
  settings_.NewProgramDir = "  ";
  EXPECT_EQ(Fnc_NewExeChkAndCopy(programs_ + "/Dakrit", settings_, system_), UpdateResult::NothingCopied);
}

TEST_F(UpdateCopy, AnUnsafeFolderOrFileCopiesNothing) {
  Fill();
  const std::set<std::string> before = Programs();
  ::chmod(updates_.c_str(), 0775);
  // The group may now write to the folder, which is enough to refuse everything in it.
  EXPECT_EQ(Fnc_NewExeChkAndCopy(programs_ + "/Dakrit", settings_, system_), UpdateResult::Refused);
  ::chmod(updates_.c_str(), 0755);
  ::chmod((updates_ + "/Dakrit.INI").c_str(), 0666);
  // Only the INI file has a wrong mode, yet Dakrit must not be copied either.
  EXPECT_EQ(Fnc_NewExeChkAndCopy(programs_ + "/Dakrit", settings_, system_), UpdateResult::Refused);
  ::chmod((updates_ + "/Dakrit.INI").c_str(), 0644);
  // Giving a file to another owner needs root, so this part runs only then. The owner is put back
  // so that the refusals below have their own cause.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown((updates_ + "/Dakrit.INI").c_str(), 65534, 65534), 0);
    EXPECT_EQ(Fnc_NewExeChkAndCopy(programs_ + "/Dakrit", settings_, system_), UpdateResult::Refused);
    ASSERT_EQ(::chown((updates_ + "/Dakrit.INI").c_str(), 0, 0), 0);
  }
  settings_.NewProgramDir = "upd";  // not absolute
  EXPECT_EQ(Fnc_NewExeChkAndCopy(programs_ + "/Dakrit", settings_, system_), UpdateResult::Refused);
  settings_.NewProgramDir = updates_ + "/Other";  // not a folder
  EXPECT_EQ(Fnc_NewExeChkAndCopy(programs_ + "/Dakrit", settings_, system_), UpdateResult::Refused);
  EXPECT_EQ(Programs(), before);
  EXPECT_EQ(Read(programs_ + "/Dakrit"), "old program");
}

TEST_F(UpdateCopy, AFailedCopyReplacesNothingAndLeavesNoTemporaryFile) {
  Fill();
  const std::set<std::string> before = Programs();
  // Another handle writes the help file: it cannot be copied now.
  Write(updates_ + "/dakrit.hlp", "being written", kT + 5);
  files::Handle writer;
  int16_t err = 0;
  ASSERT_TRUE(writer.Open(updates_ + "/dakrit.hlp", files::Access::Write, files::Share::Shared,
                          files::Create::OpenExisting, err));
  EXPECT_EQ(Fnc_NewExeChkAndCopy(programs_ + "/Dakrit", settings_, system_), UpdateResult::Refused);
  // Equal names before and after show that files already copied to temporary names have been
  // removed again.
  EXPECT_EQ(Programs(), before);
  EXPECT_EQ(Read(programs_ + "/Dakrit"), "old program");
  EXPECT_EQ(Read(programs_ + "/dakrit.hlp"), "old help");

  // Through the window: the message, and nothing started.
  std::ofstream(programs_ + "/Menu.INI", std::ios::binary) << "[Menu]\r\nNewProgramDir=" << updates_ << "\r\n";
  std::ofstream(programs_ + "/MENU.DAT", std::ios::binary)
      << cp932::Encode("メニューファイルの設定\r\n4\r\n1,1,0,0,0,0,30,100,0,0,0,0,A,9,0,0,T,A,9,0,0,0,0,1,0,0,20,20,"
                       "M,0,100,100,200,200,0\r\n");
  // The item names its program without a folder, so it is joined to the program folder. The file
  // there is "Dakrit", which is the path expected in the started list below.
  std::ofstream(programs_ + "/MENU.SMN", std::ios::binary)
      << cp932::Encode("メニュー項目の設定\r\n2\r\nD,Dakrit.EXE,1,0,1,,,C\r\n");
  testui::ScriptedUi ui;
  ui.SetProgramFolder(programs_);
  ui.SetExeName("Menu");
  SFrm2_Menu form(ui, system_);
  form.Show();
  ASSERT_TRUE(form.IsLoaded());
  // The refused update must reach the user as a message, and the box has to be expected before
  // RunApps opens it.
  ui.ExpectModal<Sfrm2_MsgBPlus>("Sfrm2_MsgBPlus", [](Sfrm2_MsgBPlus& box) {
    EXPECT_EQ(box.Lbl_Prompt.Caption(), kMsgCannotRun);
    forms::User(box).Press(forms::vbKeyReturn);
  });
  form.RunApps("1", "");
  EXPECT_TRUE(system_.started.empty());
  // The open handle is the only obstacle, so closing it is all that changes between the two runs.
  writer.Close(err);
  // Once the file can be read, everything arrives and the program starts.
  form.RunApps("1", "");
  // Exactly one entry shows that the first run started nothing and the second started the program
  // once.
  ASSERT_EQ(system_.started.size(), 1u);
  EXPECT_EQ(system_.started[0], programs_ + "/Dakrit");
  EXPECT_EQ(Read(programs_ + "/dakrit.hlp"), "being written");
  form.Discard();
}

TEST_F(UpdateCopy, FileTimesCompareInWholeSeconds) {
  // The first two files are 0.8 seconds apart within one second and compare as equal. The third is
  // only 0.1 seconds after the first but in the next second, so it counts as later.
  Write(root_ + "/a", "", kT + 1, 900000000);
  Write(root_ + "/b", "", kT + 1, 100000000);
  Write(root_ + "/c", "", kT + 2);
  int32_t r = 99;
  EXPECT_TRUE(Fnc_CompareFileTime(root_ + "/a", root_ + "/b", 2, r));
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(Fnc_CompareFileTime(root_ + "/c", root_ + "/a", 2, r));
  EXPECT_EQ(r, 1);
  // Kind 1 compares the access times, which Write sets to the same value as the write times.
  EXPECT_TRUE(Fnc_CompareFileTime(root_ + "/a", root_ + "/c", 1, r));
  EXPECT_EQ(r, -1);
  // 99 is none of the three possible results, so finding it again proves that the unknown kind 7
  // wrote nothing.
  r = 99;
  EXPECT_TRUE(Fnc_CompareFileTime(root_ + "/a", root_ + "/c", 7, r));
  EXPECT_EQ(r, 99);
  EXPECT_FALSE(Fnc_CompareFileTime(root_ + "/a", root_ + "/missing", 2, r));
  // The backslash is accepted as a separator.
  EXPECT_TRUE(Fnc_FileFind(root_ + "\\a"));
  EXPECT_FALSE(Fnc_FileFind(root_ + "/missing"));
  // There is no "a.EXE", so the extension is dropped. "b.exe" does exist and keeps its name, and
  // "c" has no extension to drop.
  EXPECT_EQ(Fnc_ResolveProgram(root_ + "/a.EXE"), root_ + "/a");
  Write(root_ + "/b.exe", "", kT);
  EXPECT_EQ(Fnc_ResolveProgram(root_ + "/b.exe"), root_ + "/b.exe");
  EXPECT_EQ(Fnc_ResolveProgram(root_ + "/c"), root_ + "/c");
}

}  // namespace
