#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>

// Crash tests of files that must survive their writer's death: a forked child writes generation
// after generation until it is killed with SIGKILL at a chosen moment; the test then reads what it
// left, which must be the last generation whose write returned or the one being written, whole.

// The seed of a run of random kill points: CORVANTI_FAULT_SEED when set, else a fresh one. It is
// printed, so that a failing run can be repeated exactly.
quint64 FaultSeed();

struct TKilledWriterRun
{
  bool Killed = false;   // the child died of the SIGKILL, not by itself
  int LastCompleted = 0; // the last generation whose write returned in the child; aFirst - 1 if none
};

// Calls aWrite(aFirst), aWrite(aFirst + 1), ... in a child process and kills it aDelay after the
// fork. aWrite runs in the child only, so it may exit or abort without harming the test; it is
// expected to write, not to check.
TKilledWriterRun RunWriterUntilKilled(int aFirst, std::chrono::microseconds aDelay,
                                      const std::function<void(int aGeneration)>& aWrite);
