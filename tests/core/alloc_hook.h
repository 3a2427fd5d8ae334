#pragma once
#include <cstdint>

// The test binary replaces the global operator new and delete (alloc_hook.cpp)
// so that tests can make an allocation fail and can count what stays allocated.
namespace dremo::test {

// The n-th call of operator new from now on (1 = the next one) throws
// std::bad_alloc; later calls succeed again.
void FailNthAllocation(int n);
// Cancels a pending failure. Returns true when the failure had not happened yet.
bool CancelAllocationFailure();
// Blocks allocated through operator new and not yet freed.
std::int64_t LiveAllocations();

// Arms a failure for its lifetime and cancels it when it goes out of scope, so
// that a failed assertion cannot leave the rest of the binary with a trap set.
class ScopedAllocationFailure {
 public:
  explicit ScopedAllocationFailure(int n) { FailNthAllocation(n); }
  ~ScopedAllocationFailure() { CancelAllocationFailure(); }
  ScopedAllocationFailure(const ScopedAllocationFailure&) = delete;
  ScopedAllocationFailure& operator=(const ScopedAllocationFailure&) = delete;
};

}  // namespace dremo::test
