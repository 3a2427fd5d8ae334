#pragma once
// Qt ends the process with an abort when no platform plugin can start: no
// display, or one that cannot be reached. While the toolkit starts, its
// messages are held back; a fatal one becomes one line naming the display
// and its variable, and the status of a failed start-up. When the start
// succeeds, the messages held back go out as they came. A display that does
// not answer in time (see DisplayProbe.h) ends the start with the same line.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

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
  // What could not be opened, from the plugins that Qt says it tried.
  static QString DisplayProblem(const QString& fatalText);
  static QString VariableProblem(const char* variable);

  static inline QString s_program;
  static inline QString s_displayOption;
  static inline QtMessageHandler s_previous = nullptr;
  static inline QList<Held> s_held;
};
