#include "alloc_hook.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Replacements of the plain operator new and delete. They allocate with malloc
// and free, which the address sanitizer tracks as usual (its leak check still
// sees every block). Array forms, aligned forms and the nothrow form keep the
// library's or the sanitizer's own definitions; nothing in the core uses them.

namespace {
std::atomic<int> g_failIn{0};  // 0: no failure armed
std::atomic<std::int64_t> g_live{0};
}  // namespace

namespace dremo::test {

void FailNthAllocation(int n) { g_failIn.store(n > 0 ? n : 0); }

bool CancelAllocationFailure() { return g_failIn.exchange(0) != 0; }

std::int64_t LiveAllocations() { return g_live.load(); }

}  // namespace dremo::test

void* operator new(std::size_t size) {
  int pending = g_failIn.load();
  while (pending > 0) {
    if (g_failIn.compare_exchange_weak(pending, pending - 1)) {
      if (pending == 1) throw std::bad_alloc();
      break;
    }
  }
  void* p = std::malloc(size != 0 ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  g_live.fetch_add(1);
  return p;
}

void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  g_live.fetch_sub(1);
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
