#pragma once
// Standard error caught while a test runs the program's code.
#include <QString>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace support {

// Sends standard error to a file while it lives; text() reads what came.
class StderrCapture {
 public:
  StderrCapture() {
    m_file.open();
    std::fflush(stderr);
    m_saved = ::dup(2);
    ::dup2(m_file.handle(), 2);
  }
  ~StderrCapture() { Restore(); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  QString text() {
    Restore();
    m_file.seek(0);
    return QString::fromLocal8Bit(m_file.readAll());
  }

 private:
  void Restore() {
    if (m_saved < 0) return;
    std::fflush(stderr);
    ::dup2(m_saved, 2);
    ::close(m_saved);
    m_saved = -1;
  }
  QTemporaryFile m_file;
  int m_saved = -1;
};

}  // namespace support
