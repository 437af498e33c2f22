// A disk whose syncs fail, for the tests of what the user is told when a
// commit cannot reach the disk. The test runs again in a child process with
// tests/support/failing_sync.c preloaded; in that child underFailingDisk()
// is true, and syncs fail while a FailingSync lives.
//
//   TEST(Saving, ...) {
//     if (!underFailingDisk()) { EXPECT_EQ(rerunUnderFailingDisk(), 0); return; }
//     ... { FailingSync broken; /* commits fail here */ } ...
//   }
#pragma once

// True in the child process that rerunUnderFailingDisk() started.
bool underFailingDisk();

// Runs the current test alone in a child process with failing syncs and
// returns its exit status (0 when it passed); the child's output is printed.
int rerunUnderFailingDisk();

class FailingSync {
 public:
  FailingSync();
  ~FailingSync();
  FailingSync(const FailingSync&) = delete;
  FailingSync& operator=(const FailingSync&) = delete;
};
