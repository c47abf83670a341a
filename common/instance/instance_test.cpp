/*
 * Checks the single-instance rule with real processes: a small probe program is copied into two
 * folders, started as child processes and judged by the lines it prints and its exit code. Start
 * launches a copy, ReadLine waits for its next line, and the two Expect helpers describe a refused
 * second copy and a first copy that was called forward. The children of a test share one private
 * runtime directory, so a claim does not carry over to the next test.
 */
#include "common/instance/instance.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Copies of the probe program in two program folders, started as children.
class SingleInstance : public ::testing::Test {
 protected:
  // QCoreApplication keeps references to argc and argv, so they are static and outlive this
  // function.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "common_instance_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
  }

  void SetUp() override {
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char tmpl[] = "/tmp/instance_test_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    for (const char* folder : {"A", "B", "run"}) fs::create_directory(dir_ + "/" + folder);
    // A runtime directory is expected to be accessible to its owner alone.
    fs::permissions(dir_ + "/run", fs::perms::owner_all);
    for (const char* folder : {"A", "B"}) {
      fs::copy_file(INSTANCE_PROBE, dir_ + "/" + folder + "/Probe");
    }
  }
  // A failed assertion can leave probes running, so they are killed before their folder is
  // removed.
  void TearDown() override {
    for (auto& p : started_) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
    }
    fs::remove_all(dir_);
  }

  // The returned pointer belongs to started_ and stays valid when the vector grows, because the
  // vector moves only the owning pointers.
  QProcess* Start(const char* folder) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir_ + "/run"));
    p->setProcessEnvironment(env);
    p->start(QString::fromStdString(dir_ + "/" + folder + "/Probe"), {});
    EXPECT_TRUE(p->waitForStarted(10000));
    started_.push_back(std::move(p));
    return started_.back().get();
  }

  static std::string ReadLine(QProcess* p) {
    // Waits only when no whole line is buffered yet. After a timeout the line is empty and the
    // caller's comparison fails.
    if (!p->canReadLine()) p->waitForReadyRead(20000);
    return p->readLine().trimmed().toStdString();
  }

  // A second copy ends by itself with code 0 and without running.
  static void ExpectEndsAtOnce(QProcess* p) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(p->waitForFinished(20000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_EQ(p->readAllStandardOutput().toStdString(), "");
  }

  static void ExpectActivatedAndEnds(QProcess* p) {
    EXPECT_EQ(ReadLine(p), "activated");
    ASSERT_TRUE(p->waitForFinished(20000));
    EXPECT_EQ(p->exitCode(), 0);
  }

  std::string dir_;
  std::vector<std::unique_ptr<QProcess>> started_;
};

TEST_F(SingleInstance, SecondStartActivatesTheFirstAndEnds) {
  QProcess* first = Start("A");
  // The probe prints "ready" after it has claimed the instance and set its handler, so waiting for
  // the line keeps the two starts from racing.
  ASSERT_EQ(ReadLine(first), "ready");
  ExpectEndsAtOnce(Start("A"));
  ExpectActivatedAndEnds(first);

  // Once the first copy has ended, the next start runs again.
  QProcess* again = Start("A");
  EXPECT_EQ(ReadLine(again), "ready");
  ExpectEndsAtOnce(Start("A"));
  ExpectActivatedAndEnds(again);
}

TEST_F(SingleInstance, SameProgramInAnotherFolderRunsOnItsOwn) {
  QProcess* a = Start("A");
  ASSERT_EQ(ReadLine(a), "ready");
  QProcess* b = Start("B");
  ASSERT_EQ(ReadLine(b), "ready");
  ExpectEndsAtOnce(Start("B"));
  ExpectActivatedAndEnds(b);
  // Tested before A is started again, to show that the second start of B reached B alone.
  EXPECT_EQ(a->state(), QProcess::Running);
  ExpectEndsAtOnce(Start("A"));
  ExpectActivatedAndEnds(a);
}

TEST_F(SingleInstance, CopyThatDiedLeavesNoClaimBehind) {
  QProcess* first = Start("A");
  ASSERT_EQ(ReadLine(first), "ready");
  // A killed process gets no chance to clean up, so the next start has to succeed without any
  // release by the first.
  first->kill();
  ASSERT_TRUE(first->waitForFinished(10000));
  QProcess* next = Start("A");
  EXPECT_EQ(ReadLine(next), "ready");
  ExpectEndsAtOnce(Start("A"));
  ExpectActivatedAndEnds(next);
}

// The results are not checked: the test passes when both calls return, since a real wait with this
// limit would hang it.
TEST(WaitProcess, ReturnsAtOnceWithoutAProcess) {
  Fnc_WaitProcess(0, 0xFFFFFFFF);
  Fnc_WaitProcess(-5, 0xFFFFFFFF);
}

}  // namespace
