#pragma once

// Counts the program's C++ heap allocations (operator new, on every thread) while counting is on.
// HeapCounter.cpp replaces the global operator new and delete, so it is compiled only into the
// programs that count (add it to their sources); it is not part of rs_testing.
namespace rs::test::heap {

void SetCounting(bool on);
bool Counting();
// Allocations counted since the last Reset.
long Allocations();
void Reset();
// Writes a backtrace of every counted allocation to the file descriptor `fd` (-1: none), to find
// where a count comes from.
void TraceTo(int fd);

} // namespace rs::test::heap
