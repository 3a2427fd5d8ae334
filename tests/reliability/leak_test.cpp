// A day with ten thousand entries: the application started as the program
// starts (offscreen), the entries added through the view's list, a few
// hundred of them performed by the timer's check at their minute, then the
// main window closed as the user closes it. Every entry must be freed: the
// ones performed when they are removed, the rest when the view goes with its
// window. The test knows each entry by its address and watches operator
// delete for it (the test binary replaces the global allocation functions,
// below), so an entry that is never freed is found whether or not anything
// still points at it; under the address sanitizer its leak check must find
// nothing besides.
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define DREMO_LEAK_CHECK 1
#endif

#include "reliability_util.h"
#include "schedule.h"

using namespace rel;

// ---------------------------------------------------------------------------
// The allocation functions, on malloc and free (which the address sanitizer
// tracks as usual). While a watch is armed, operator delete marks the watched
// addresses it is given. Every form that code may pair is replaced, so that
// no block goes out through one family and comes back through another.

namespace {

struct Watch {
  const std::uintptr_t* begin = nullptr;  // sorted
  const std::uintptr_t* end = nullptr;
  std::atomic<unsigned char>* freed = nullptr;
};
std::atomic<const Watch*> g_watch{nullptr};

void Mark(void* p) {
  const Watch* w = g_watch.load(std::memory_order_acquire);
  if (w == nullptr || p == nullptr) return;
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t* it = std::lower_bound(w->begin, w->end, a);
  if (it != w->end && *it == a) w->freed[it - w->begin].store(1, std::memory_order_relaxed);
}

void* Allocate(std::size_t size) {
  void* p = std::malloc(size != 0 ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void Free(void* p) noexcept {
  Mark(p);
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size != 0 ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size != 0 ? size : 1); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }

// ---------------------------------------------------------------------------

namespace {

// Every address of a list, sorted, with a freed mark for each.
class WatchedEntries {
 public:
  explicit WatchedEntries(const dremo::TaskList& list) {
    for (const dremo::BusinessNode* e = list.beg; e != nullptr; e = e->next)
      m_addresses.push_back(reinterpret_cast<std::uintptr_t>(e));
    std::sort(m_addresses.begin(), m_addresses.end());
    m_freed = std::make_unique<std::atomic<unsigned char>[]>(m_addresses.size());
    for (size_t i = 0; i < m_addresses.size(); ++i) m_freed[i].store(0);
    m_watch.begin = m_addresses.data();
    m_watch.end = m_addresses.data() + m_addresses.size();
    m_watch.freed = m_freed.get();
    g_watch.store(&m_watch, std::memory_order_release);
  }
  ~WatchedEntries() { g_watch.store(nullptr, std::memory_order_release); }

  size_t size() const { return m_addresses.size(); }
  bool Freed(const void* p) const {
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    const auto it = std::lower_bound(m_addresses.begin(), m_addresses.end(), a);
    return it != m_addresses.end() && *it == a && m_freed[it - m_addresses.begin()].load() != 0;
  }
  size_t FreedCount() const {
    size_t n = 0;
    for (size_t i = 0; i < m_addresses.size(); ++i) n += m_freed[i].load() != 0;
    return n;
  }

 private:
  std::vector<std::uintptr_t> m_addresses;
  std::unique_ptr<std::atomic<unsigned char>[]> m_freed;
  Watch m_watch;
};

}  // namespace

class LeakTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { CTime::SetClockForTesting({}); }

  void closingTheWindowFreesEveryEntry() {
    QVERIFY(Start());
    QVERIFY(QTest::qWaitForWindowExposed(Window()));
    QCOMPARE(pview, View());
    ReminderRecorder reminders;
    pview->SetReminders(&reminders);

    // Every 37th entry is due at 10:30; the others lie from 11:00 on.
    constexpr int kEntries = 10000;
    int dueMessages = 0, dueBeeps = 0, dueRuns = 0;
    for (int i = 0; i < kEntries; ++i) {
      const bool due = i % 37 == 0;
      const std::string way = std::to_string(1 + i % 3);
      const std::string hour = due ? "10" : std::to_string(11 + i % 12);
      const std::string minute = due ? "30" : std::to_string(i % 60);
      pview->AddTask("entry " + std::to_string(i) + " " + std::string(size_t(i % 50), 'x'), way, hour,
                     "true " + std::to_string(i), minute);
      if (due) (i % 3 == 0 ? dueMessages : i % 3 == 1 ? dueBeeps : dueRuns) += 1;
    }
    const int due = dueMessages + dueBeeps + dueRuns;
    QCOMPARE(pview->count, kEntries);
    QCOMPARE(due, 271);

    QPointer<QWidget> viewWidget = ViewWidget();
    QPointer<QMainWindow> window = Window();
    bool viewWidgetDestroyed = false;
    connect(viewWidget, &QObject::destroyed, this, [&] { viewWidgetDestroyed = true; });

    WatchedEntries watched(*pview);
    QCOMPARE(watched.size(), size_t(kEntries));
    std::vector<const dremo::BusinessNode*> dueEntries, keptEntries;
    for (const dremo::BusinessNode* e = pview->beg; e != nullptr; e = e->next)
      (e->hour == 10 && e->minute == 30 ? dueEntries : keptEntries).push_back(e);
    QCOMPARE(int(dueEntries.size()), due);

    // The timer's check at 10:30 performs and removes the due ones.
    CTime::SetClockForTesting([] { return QDateTime(QDate(2026, 5, 14), QTime(10, 30, 5), Qt::LocalTime); });
    TimerProc(ViewWidget(), WM_TIMER, 1, 0);
    QCOMPARE(checking, 0);
    QCOMPARE(reminders.Count("message"), dueMessages);
    QCOMPARE(reminders.Count("beep"), dueBeeps);
    QCOMPARE(reminders.Count("run"), dueRuns);
    QCOMPARE(pview->count, kEntries - due);
    QCOMPARE(watched.FreedCount(), size_t(due));
    for (const dremo::BusinessNode* e : dueEntries) QVERIFY(watched.Freed(e));
    for (const dremo::BusinessNode* e : keptEntries) QVERIFY(!watched.Freed(e));

    // The user closes the main window: the frame's close event.
    window->close();
    Settle();
    QVERIFY(viewWidgetDestroyed);
    QVERIFY(viewWidget.isNull());
    QVERIFY(window.isNull());
    QCOMPARE(AfxGetMainWnd(), nullptr);
    QCOMPARE(watched.FreedCount(), size_t(kEntries));

#ifdef DREMO_LEAK_CHECK
    // Nothing unreachable so far (what is left at exit is checked again then).
    QCOMPARE(__lsan_do_recoverable_leak_check(), 0);
#endif
    App()->m_pDocManager.reset();
  }
};

int main(int argc, char* argv[]) { return RunInProcess<LeakTest>(argc, argv); }

#include "leak_test.moc"
