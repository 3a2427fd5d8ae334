#pragma once
// A moment in local time, as the program's clock reads it.
#include <QDateTime>

#include <functional>

class CTime {
 public:
  CTime() = default;  // not a valid moment
  explicit CTime(const QDateTime& moment);  // taken in local time
  CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);

  // Now, in local time: the system clock, or the clock set for tests.
  static CTime GetCurrentTime();

  int GetYear() const;
  int GetMonth() const;   // 1 to 12
  int GetDay() const;     // 1 to 31
  int GetHour() const;    // 0 to 23
  int GetMinute() const;  // 0 to 59
  QDateTime GetDateTime() const { return m_time; }

  // Replaces the system clock for GetCurrentTime; an empty function puts the
  // system clock back. For tests.
  static void SetClockForTesting(std::function<QDateTime()> clock);

 private:
  QDateTime m_time;
};
