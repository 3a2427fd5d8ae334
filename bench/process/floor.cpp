// The floor: the least a Qt 6 Widgets program with dremo's main window
// furniture costs. A QMainWindow with a menu bar, a toolbar of two buttons, a
// status bar of four panes (the message pane and CAP, NUM, SCRL) and an empty
// central widget, sized like dremo's (an 800 x 600 client area). It does
// nothing else: whatever dremo costs beyond it is dremo's own.
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QWidget>

namespace {
// The empty client area; its size hint gives the window dremo's size.
class EmptyView : public QWidget {
 public:
  QSize sizeHint() const override { return {800, 600}; }
};

// A 16 x 15 button image drawn here: the style's standard icons would go
// through the icon theme and load the SVG icon engine, which dremo's toolbar
// bitmap never does.
QIcon ButtonImage(const QColor& fill) {
  QPixmap pixmap(16, 15);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  painter.setBrush(fill);
  painter.drawRect(2, 1, 11, 12);
  return QIcon(pixmap);
}
}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("floor"));

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Untitled - floor"));

  auto* newAction = new QAction(ButtonImage(Qt::white), QStringLiteral("&New"), &window);
  newAction->setShortcut(QKeySequence::New);
  auto* startAction = new QAction(ButtonImage(Qt::darkGreen), QStringLiteral("S&tart"), &window);
  auto* exitAction = new QAction(QStringLiteral("E&xit"), &window);
  QObject::connect(exitAction, &QAction::triggered, &window, &QWidget::close);
  auto* aboutAction = new QAction(QStringLiteral("&About floor..."), &window);

  QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(newAction);
  file->addAction(startAction);
  file->addSeparator();
  file->addAction(exitAction);
  QMenu* help = window.menuBar()->addMenu(QStringLiteral("&Help"));
  help->addAction(aboutAction);

  QToolBar* toolbar = window.addToolBar(QStringLiteral("Standard"));
  toolbar->setIconSize(QSize(16, 15));  // the size of dremo's toolbar buttons
  toolbar->addAction(newAction);
  toolbar->addAction(startAction);

  QStatusBar* status = window.statusBar();
  status->addWidget(new QLabel(QStringLiteral("Ready")), 1);
  for (const char* text : {"CAP", "NUM", "SCRL"}) status->addPermanentWidget(new QLabel(QString::fromLatin1(text)));

  auto* central = new EmptyView;
  central->setAutoFillBackground(true);
  window.setCentralWidget(central);
  // The frame around an 800 x 600 client area, as dremo sizes its window.
  window.resize(window.sizeHint());

  window.show();
  return QApplication::exec();
}
