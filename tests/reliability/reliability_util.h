#pragma once
// What the reliability tests need around the application started
// in-process (tests/support): typing and pasting as a user does, a snapshot
// of the list to compare before and after, and whether the window still
// answers.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include <string>
#include <tuple>
#include <vector>

#include "DremoView.h"
#include "frame/Frame.h"
#include "MainFrm.h"
#include "base/Time.h"
#include "app_session.h"
#include "modal.h"
#include "table_image.h"

namespace rel {

// The application, its dialogs and the expected table, as the other
// in-process tests use them.
using namespace support;

// Types text into w as a keyboard does: printable Latin-1 text through
// QTest::keyClicks (one key per character), anything else as one key event
// per code point carrying its text, the way a keyboard layout or an input
// method hands over a Cyrillic letter, an emoji or a control character.
inline void Type(QWidget* w, const QString& text) {
  bool latin1 = true;
  for (QChar c : text) latin1 = latin1 && c.unicode() < 0x100 && c.isPrint();
  if (latin1) {
    QTest::keyClicks(w, text);
    return;
  }
  for (char32_t cp : text.toUcs4()) {
    const QString s = QString::fromUcs4(&cp, 1);
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, s, Qt::NoModifier);
  }
}

// Pastes text into w as a user does: the clipboard, the focus, Ctrl+V.
inline void Paste(QLineEdit* w, const QString& text) {
  QApplication::clipboard()->setText(text);
  w->setFocus();
  QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
}

// One entry's texts and numbers, to compare the list before and after.
using EntryRecord = std::tuple<std::string, std::string, std::string, std::string, std::string, int32_t, int32_t>;
inline std::vector<EntryRecord> Snapshot(const dremo::TaskList& list) {
  std::vector<EntryRecord> out;
  for (const dremo::BusinessNode* e = list.beg; e != nullptr; e = e->next)
    out.emplace_back(e->bus, e->way, e->chour, e->app, e->cminute, e->hour, e->minute);
  return out;
}

// Whether the application still answers: a timer posted now fires, and the
// New command still opens its dialog (cancelled here, adding nothing).
inline bool StillResponsive() {
  bool fired = false;
  QTimer::singleShot(0, qApp, [&] { fired = true; });
  for (int i = 0; i < 100 && !fired; ++i) QTest::qWait(10);
  if (!fired) return false;
  ModalDriver driver(QStringLiteral("BUSINESS"), [](QDialog* d) { d->reject(); });
  if (!Frame()->OnCmdMsg(ID_FILE_NEW, CN_COMMAND)) return false;
  return driver.ran() && !driver.stuck() && adding == 0;
}

}  // namespace rel
