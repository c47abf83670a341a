// The defaults of an empty per-installation file, byte for byte.
#include "common/data/kanri2_defaults.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/wait.h>
#include <unistd.h>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/data/slot_table.hpp"
#include "testing/datafolder/data_folder.hpp"

namespace {

namespace fs = std::filesystem;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Codes 1..n at `offset`, then zeros up to the end of the 100 list bytes.
void ExpectList(const std::string& bytes, std::size_t offset, int n) {
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(static_cast<uint8_t>(bytes.at(offset + i)), i < n ? i + 1 : 0) << "offset " << offset << " + " << i;
  }
}

TEST(Kanri2Defaults, AnEmptyFileGetsEveryDefaultRecord) {
  fixture::DataFolder data;
  data.CreateLedger();
  const std::string path = DataFilePath[dataslot::kKanri2];
  ASSERT_EQ(fs::file_size(path), 0u);
  ASSERT_TRUE(Fnc_WriteKanri2Default());
  const std::string bytes = FileBytes(path);
  ASSERT_EQ(bytes.size(), 16u * 256);

  ExpectList(bytes, 2188, 22);  // record 9
  ExpectList(bytes, 2700, 22);  // record 11
  ExpectList(bytes, 2444, 11);  // record 10
  ExpectList(bytes, 3468, 11);  // record 14
  ExpectList(bytes, 2956, 52);  // record 12
  ExpectList(bytes, 3212, 52);  // record 13
  ExpectList(bytes, 3724, 33);  // record 15
  ExpectList(bytes, 3980, 33);  // record 16
  for (int record : {9, 10, 11, 12, 13, 14, 15, 16}) {
    const std::size_t at = (record - 1) * 256u;
    EXPECT_EQ(bytes.substr(at, 140), std::string(140, '\0')) << record;
    EXPECT_EQ(bytes.substr(at + 240, 16), std::string(16, '\0')) << record;
  }
  EXPECT_EQ(bytes.substr(0, 256), std::string(256, '\0')) << "record 1 is not written";
  EXPECT_EQ(bytes.substr(7 * 256, 256), std::string(256, '\0')) << "record 8 is not written";
  EXPECT_EQ(bytes.substr(256, 256), std::string(256, ' '));
  EXPECT_EQ(bytes.substr(4 * 256, 256), std::string(256, ' '));

  for (int32_t record : {3, 6}) {
    Typ_PrintOption option;
    ASSERT_TRUE(Fnc_ReadPrintOption(record, option, true));
    EXPECT_EQ(option.FontName.Text(), "ＭＳ 明朝");
    EXPECT_EQ(option.FontName.Bytes().substr(9), std::string(55, ' '));
    EXPECT_EQ(option.FontSize, 11.0f);
    EXPECT_EQ(option.PaperWidth, 11);
    EXPECT_EQ(option.PaperHeight, 5);
    EXPECT_EQ(option.PSAssign, 0);
  }
  // Records 4 and 7 differ only in the top margin.
  std::string type1 = bytes.substr(3 * 256, 256), type2 = bytes.substr(6 * 256, 256);
  Typ_KanriRaw coord;
  ASSERT_TRUE(Fnc_ReadKanriRaw(4, coord, true));
  EXPECT_EQ(coord.RawLong[1], 200);
  EXPECT_EQ(coord.RawByte[0], 127);
  EXPECT_EQ(coord.RawByte[159], 127);
  type1.replace(4, 4, 4, '\0');
  type2.replace(4, 4, 4, '\0');
  EXPECT_EQ(type1, type2);

  // A second start finds the file filled and writes nothing.
  Typ_Kanri changed;
  ASSERT_TRUE(Fnc_ReadKanri(12, changed, true));
  changed.KanriByte[0] = 7;
  ASSERT_TRUE(Fnc_WriteKanri(12, changed, true));
  const std::string before = FileBytes(path);
  EXPECT_TRUE(Fnc_WriteKanri2Default());
  EXPECT_EQ(FileBytes(path), before);
}

TEST(Kanri2Defaults, AFileThatHoldsAnythingIsLeftByteForByte) {
  fixture::DataFolder data;
  data.CreateLedger();
  const std::string path = DataFilePath[dataslot::kKanri2];
  Typ_Text256 printer;
  printer.TextData.Set("Canon LBP");
  ASSERT_TRUE(Fnc_WriteText256(1, printer, true));  // only record 1, by another program
  const std::string before = FileBytes(path);
  EXPECT_TRUE(Fnc_WriteKanri2Default());
  EXPECT_EQ(FileBytes(path), before);
}

TEST(Kanri2Defaults, ClosedFileGivesFalse) {
  fixture::DataFolder data;
  EXPECT_FALSE(Fnc_WriteKanri2Default());
}

}  // namespace

// Programs that start together all find the file empty and each writes the
// defaults, record by record under its lock: the file ends as one start
// leaves it.
TEST(Kanri2Defaults, ProgramsStartingTogetherLeaveTheBytesOfOneStart) {
  fixture::DataFolder data;
  data.CreateLedger();
  const std::string path = DataFilePath[dataslot::kKanri2];
  ASSERT_TRUE(Fnc_WriteKanri2Default());
  const std::string single = FileBytes(path);
  ASSERT_EQ(single.size(), 16u * 256);

  for (int round = 0; round < 4; ++round) {
    fs::resize_file(path, 0);
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t children[3];
    for (pid_t& child : children) {
      child = fork();
      if (child == 0) {
        // A program of its own: its own handle of the file, opened at start.
        close(gate[1]);
        dataio::CloseSlot(dataslot::kKanri2);
        const bool opened = dataio::OpenSlot(dataslot::kKanri2);
        char go;
        (void)!read(gate[0], &go, 1);  // all start at once
        _exit(opened && Fnc_WriteKanri2Default() ? 0 : 1);
      }
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t child : children) {
      int status = 0;
      waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_EQ(FileBytes(path), single) << "round " << round;
  }
}
