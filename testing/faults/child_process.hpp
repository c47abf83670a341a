// A run in a child process that a fault layer may kill part way
// (FaultyIo::Kill, FaultyCopies::KillAt): the parent then sees what a program
// killed at that point leaves behind.
//
//   const fixture::ChildEnd end = fixture::RunInChild([&] {
//     fixture::FaultyIo faults;
//     faults.Kill(n);
//     RunTheImport();
//   });
//
// The caller closes its data files first: a child shares the open file
// descriptions, and with them their locks.
#pragma once

#include <functional>

namespace fixture {

enum class ChildEnd {
  Returned,  // `run` returned (the kill point was not reached)
  Killed,    // the child was killed with SIGKILL
  Other,     // it ended another way (a crash, an exit of its own)
};

// Forks, runs `run` in the child (which then exits at once, without the
// parent's clean-up), and waits for it.
ChildEnd RunInChild(const std::function<void()>& run);

}  // namespace fixture
