#pragma once
// The application started in-process on the offscreen platform, as the
// program starts, with what the reliability tests need around it: a fixture
// base that starts and shuts it down, a driver for the modal dialogs that the
// commands open, a snapshot of the list to compare before and after, and the
// table drawn with plain Qt to compare pixels with.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "App.h"
#include "DremoView.h"
#include "Frame.h"
#include "MainFrm.h"
#include "Time.h"
#include "TableGeometry.h"

namespace rel {

inline CWinApp* App() { return AfxGetApp(); }

inline CMainFrame* Frame() {
  CWnd* w = AfxGetMainWnd();
  return w != nullptr && w->IsKindOf(RUNTIME_CLASS(CMainFrame)) ? static_cast<CMainFrame*>(w) : nullptr;
}
inline QMainWindow* Window() { return Frame() != nullptr ? Frame()->GetMainWindow() : nullptr; }
inline CDremoView* View() {
  CView* v = Frame() != nullptr ? Frame()->GetActiveView() : nullptr;
  return v != nullptr && v->IsKindOf(RUNTIME_CLASS(CDremoView)) ? static_cast<CDremoView*>(v) : nullptr;
}
inline QWidget* ViewWidget() { return View() != nullptr ? View()->GetSafeHwnd() : nullptr; }
inline CDocument* Document() { return View() != nullptr ? View()->m_pDocument : nullptr; }

// Starts the application as the process entry does, without a file.
inline BOOL Start() {
  App()->m_arguments = QStringList();
  return App()->InitInstance();
}

// Lets pending events and deletions run. Closing the main window asks the
// application's loop to end; outside a running loop that leaves Qt's "quit
// now" mark set, which would make every later dialog return at once, so a
// short run of the application's own loop (which clears the mark) follows.
inline void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Closes every window and forgets the template, so that the next Start
// begins afresh.
inline void Shutdown() {
  App()->CloseAllDocuments(TRUE);
  Settle();
  delete App()->m_pDocManager;
  App()->m_pDocManager = nullptr;
  adding = 0;
  checking = 0;
}

// Sizes the main window so that the view's client area is w x h.
inline bool SetViewSize(int w, int h) {
  for (int i = 0; i < 4 && ViewWidget()->size() != QSize(w, h); ++i) {
    Window()->resize(Window()->size() + (QSize(w, h) - ViewWidget()->size()));
    QCoreApplication::processEvents();
  }
  return ViewWidget()->size() == QSize(w, h);
}

template <class T>
T* Control(QDialog* dlg, int id) {
  for (T* w : dlg->findChildren<T*>()) {
    if (w->property("dremoControlId").toInt() == id) return w;
  }
  return nullptr;
}

// While it lives, hands the first modal dialog captioned `caption` that comes
// up to act, which is meant to end it. A dialog that is still open after act
// (a failed check inside it) is closed from here, so that the test fails
// instead of hanging; so is one that nobody acted on within the watchdog time.
class DialogDriver : public QObject {
 public:
  DialogDriver(QString caption, std::function<void(QDialog*)> act)
      : m_caption(std::move(caption)), m_act(std::move(act)) {
    connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
    m_poll.start(5);
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        stuck = true;
        d->done(-2);
      }
    });
    m_watchdog.start(60000);
  }
  bool ran = false;
  bool stuck = false;

 private:
  void Poll() {
    if (ran) return;
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (d == nullptr || !d->isVisible() || d->windowTitle() != m_caption) return;
    ran = true;
    QPointer<QDialog> guard(d);
    m_act(d);
    if (guard != nullptr && guard->isVisible()) {
      stuck = true;
      guard->done(-2);
    }
  }
  QString m_caption;
  std::function<void(QDialog*)> m_act;
  QTimer m_poll;
  QTimer m_watchdog;
};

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

struct Placed {
  QString text;
  int x;
  int y;
};

// The table as it should look, drawn here with plain Qt: each text's top-left
// corner at (x, y) in the application font, black in a white cell as wide as
// the text and as high as the font, on white.
inline QImage Expected(QSize size, const QList<Placed>& texts) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setFont(QGuiApplication::font());
  p.setPen(Qt::black);
  p.setLayoutDirection(Qt::LeftToRight);
  const QFontMetrics fm(p.font());
  for (const Placed& t : texts) {
    p.fillRect(QRect(t.x, t.y, fm.horizontalAdvance(t.text), fm.height()), Qt::white);
    p.drawText(QPoint(t.x, t.y + fm.ascent()), t.text);
  }
  return img;
}

// The four headers and one row per given entry, placed by the table's rules
// for a client area of w x h (worked out here, not taken from the program).
struct RowTexts {
  QString bus;
  QString label;  // empty: none
  QString chour;
  QString cminute;
};
inline QList<Placed> TableFor(int w, int h, const QList<RowTexts>& rows) {
  const int halfW = w / 2, fifthH = h / 5, col1 = halfW - 250, col3 = halfW + 100;
  QList<Placed> out{{"BUSINESS", col1, 20}, {"WORK", halfW - 40, 20}, {"HOUR", col3 - 10, 20}, {"MINUTE", col3 + 70, 20}};
  int y = fifthH;
  for (const RowTexts& r : rows) {
    y += 20;
    out.append({r.bus, col1, y});
    if (!r.label.isEmpty()) out.append({r.label, halfW - 50, y});
    out.append({r.chour, col3, y});
    out.append({r.cminute, col3 + 80, y});
  }
  return out;
}

inline QString FirstDifference(const QImage& got, const QImage& want) {
  if (got.size() != want.size()) return QStringLiteral("sizes differ");
  for (int y = 0; y < got.height(); ++y) {
    for (int x = 0; x < got.width(); ++x) {
      if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF))
        return QStringLiteral("first difference at (%1, %2)").arg(x).arg(y);
    }
  }
  return QString();
}

inline QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Whether the application still answers: a timer posted now fires, and the
// New command still opens its dialog (cancelled here, adding nothing).
inline bool StillResponsive() {
  bool fired = false;
  QTimer::singleShot(0, qApp, [&] { fired = true; });
  for (int i = 0; i < 100 && !fired; ++i) QTest::qWait(10);
  if (!fired) return false;
  DialogDriver driver(QStringLiteral("BUSINESS"), [](QDialog* d) { d->reject(); });
  if (!Frame()->OnCmdMsg(ID_FILE_NEW, CN_COMMAND)) return false;
  return driver.ran && !driver.stuck && adding == 0;
}

}  // namespace rel
