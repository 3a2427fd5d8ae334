/*
 * Keeps a moment as a local QDateTime and reads its parts from that. GetCurrentTime asks the
 * replaceable clock first, and either source passes through the same conversion to local time.
 */
#include "base/Time.h"

#include <utility>

namespace {
// Built at first use, so a clock can be set whatever the order of static initialisation.
std::function<QDateTime()>& TestClock() {
  static std::function<QDateTime()> clock;
  return clock;
}
}  // namespace

CTime::CTime(const QDateTime& moment) : m_time(moment.toLocalTime()) {}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
    : m_time(QDate(nYear, nMonth, nDay), QTime(nHour, nMin, nSec), Qt::LocalTime) {}

CTime CTime::GetCurrentTime() {
  const auto& clock = TestClock();
  return CTime(clock ? clock() : QDateTime::currentDateTime());
}

void CTime::SetClockForTesting(std::function<QDateTime()> clock) { TestClock() = std::move(clock); }

// On a default-constructed CTime the date parts read 0 and the time parts -1.
int CTime::GetYear() const { return m_time.date().year(); }
int CTime::GetMonth() const { return m_time.date().month(); }
int CTime::GetDay() const { return m_time.date().day(); }
int CTime::GetHour() const { return m_time.time().hour(); }
int CTime::GetMinute() const { return m_time.time().minute(); }
