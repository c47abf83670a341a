// Workstations saving slips at once on one data folder: each save takes the
// slip writers' lock, waiting while another save holds it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "apps/slipentry/slip/slip_messages.hpp"
#include "apps/slipentry/slip/slip_save.hpp"
#include "testing/slipentry/slip_test_support.hpp"
#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/retry.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri_map.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/ui/unattended_ui.hpp"

namespace tavrel {

namespace slipentry {
namespace {

// A child process: its own handles, `slips` new slips saved one after the
// other; with `again` a save refused is repeated, as the user would press the
// register key again. Exit 0 when all were stored.
pid_t Workstation(int number, int slips, bool again) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  for (auto& no : FileNoTable) no = 0;  // the parent's handles are not ours
  dataio::SetWaitFunction(nullptr);
  RetryWait = 10;
  if (!Fnc_OpenKanriFiles() || !Fnc_OpenDenpyouFiles()) _exit(2);
  SlipSettings settings;
  SlipBuffers slip(settings);
  testui::Unattended ui("Tavrel");
  for (int i = 0; i < slips; ++i) {
    slip.Fnc_ClearDenpyouBuff();
    slip.LoadDHeadRecNo = 0;
    slip.DHeadBuff[kWorking].SyaName.Set("端末" + std::to_string(number));
    slip.DHeadBuff[kWorking].NouhinDate.Set("202406" + std::to_string(10 + i % 20));
    slip.DMeisaiBuff[kWorking][0].Suuryou = 10 * (i + 1);
    for (int attempt = 0;; ++attempt) {
      const SaveResult result = Fnc_DenpyouWrite4(slip, ui);
      if (result.outcome == SaveOutcome::Stored) break;
      if (!again || result.outcome != SaveOutcome::Failed || ui.last != msg::kSaveFailed || attempt > 10000) {
        _exit(3);
      }
      usleep(200);
    }
  }
  _exit(0);
}

// Runs `workstations` children saving `slips` each and checks that every
// slip was stored once with an own number of its own.
void SaveAtOnce(int workstations, int slips, bool again) {
  fixture::DataFolder data;
  data.CreateLedger();
  Fnc_CloseAllFiles();

  std::vector<pid_t> children;
  for (int w = 0; w < workstations; ++w) children.push_back(Workstation(w, slips, again));
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "workstation " << WEXITSTATUS(status);
  }

  data.OpenAll();
  const int total = workstations * slips;
  EXPECT_EQ(test::Kanri4(kanri4::kDHeadCount), total);
  EXPECT_EQ(test::Kanri4(kanri4::kDenpyouCount), total);
  EXPECT_EQ(test::Kanri4(kanri4::kDMeisaiCount), total);
  std::set<int64_t> numbers;
  for (int32_t r = 1; r <= total; ++r) numbers.insert(test::Head(r).JisyaDenpyouNo.ToInteger());
  EXPECT_EQ(numbers.size(), static_cast<std::size_t>(total));
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), total);
  test::ExpectSlipIndexesSound();
}

TEST(SlipSaveConcurrency, TwoWorkstationsNumberEverySlipOnce) { SaveAtOnce(2, 50, true); }

// Four workstations, every save made once: a save waits for the others'
// half-millisecond hold of the counter, so none is refused.
TEST(SlipSaveConcurrency, FourWorkstationsSaveEverySlipAtTheFirstPress) { SaveAtOnce(4, 100, false); }

}  // namespace
}  // namespace slipentry

}  // namespace tavrel
