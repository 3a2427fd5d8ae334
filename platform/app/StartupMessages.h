#pragma once
// Qt ends the process with an abort when no platform plugin can start: no
// display, or one that cannot be reached. While the toolkit starts, its
// messages are held back; a fatal one becomes one line naming the display
// and its variable, and the status of a failed start-up. So does the message
// with which Qt says that the display's connection broke, after which it ends
// the process itself (Wayland's event thread with _exit, X's with exit). A
// message from any other thread than the starting one goes out at once, after
// those held before it: Qt's threads may end the process right after they
// speak. When the start succeeds, the messages held back go out as they
// came, and so they do when Qt calls exit() before. A display that does not
// answer in time (see DisplayProbe.h) ends the start with the same line.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <mutex>
#include <optional>
#include <thread>

class CStartupMessages {
 public:
  // program: the name that begins the line; displayOption: -display's value.
  CStartupMessages(QString program, QString displayOption);
  ~CStartupMessages();
  CStartupMessages(const CStartupMessages&) = delete;
  CStartupMessages& operator=(const CStartupMessages&) = delete;

  // Ends the process with "<program>: cannot open the display: <problem>"
  // and the status of a failed start-up.
  [[noreturn]] static void GiveUp(const QString& problem);
  // No display answers at display, named by source.
  static QString NoAnswer(const QString& display, const QString& source);

 private:
  struct Held {
    QtMsgType type;
    QByteArray category;
    QString text;
  };

  static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text);
  // Under s_lock: what is held goes out, in order.
  static void ReleaseHeld();
  static void ReleaseHeldAtExit();
  // What could not be opened, from the plugins that Qt says it tried.
  static QString DisplayProblem(const QString& fatalText);
  // The display whose connection Qt says broke, when text says so.
  static std::optional<QString> LostDisplay(const QString& text);
  static QString VariableProblem(const char* variable);
  static QString XDisplayProblem();

  static inline QString s_program;
  static inline QString s_displayOption;
  static inline QtMessageHandler s_previous = nullptr;
  static inline QList<Held> s_held;
  static inline std::mutex s_lock;
  static inline bool s_holding = false;
  static inline std::thread::id s_startingThread;
};
