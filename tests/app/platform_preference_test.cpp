// Which platform the program asks Qt for: X first under GNOME on Wayland
// with Xwayland at hand, and nowhere else; the user's word always stands.
#include <QtTest>

#include "app/PlatformPreference.h"

class PlatformPreferenceTest : public QObject {
  Q_OBJECT

 private slots:
  void xComesFirstOnlyUnderGnomeOnWaylandWithXwayland_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("qtPlatform");
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("expected");
    const QString both = QStringLiteral("xcb;wayland");
    QTest::newRow("GNOME") << "" << "" << "wayland" << "GNOME" << ":0" << both;
    QTest::newRow("Ubuntu's GNOME") << "" << "" << "wayland" << "ubuntu:GNOME" << ":1" << both;
    QTest::newRow("GNOME Classic") << "" << "" << "wayland" << "GNOME-Classic:GNOME" << ":0" << both;
    QTest::newRow("no Xwayland") << "" << "" << "wayland" << "GNOME" << "" << "";
    QTest::newRow("X11 session") << "" << "" << "x11" << "GNOME" << ":0" << "";
    QTest::newRow("KDE Plasma") << "" << "" << "wayland" << "KDE" << ":0" << "";
    QTest::newRow("sway") << "" << "" << "wayland" << "sway" << ":0" << "";
    QTest::newRow("a name that only holds GNOME") << "" << "" << "wayland" << "NOTGNOME" << ":0" << "";
    QTest::newRow("QT_QPA_PLATFORM") << "" << "wayland" << "wayland" << "GNOME" << ":0" << "";
    QTest::newRow("-platform") << "wayland" << "" << "wayland" << "GNOME" << ":0" << "";
  }
  void xComesFirstOnlyUnderGnomeOnWaylandWithXwayland() {
    QFETCH(QString, option);
    QFETCH(QString, qtPlatform);
    QFETCH(QString, sessionType);
    QFETCH(QString, desktop);
    QFETCH(QString, display);
    QFETCH(QString, expected);
    QCOMPARE(AfxPreferredPlatforms({option, qtPlatform, sessionType, desktop, display}), expected);
  }

  // The choice reaches Qt's start-up only: programs launched later inherit
  // the user's environment, and an empty choice leaves the user's setting.
  void theChoiceLastsForTheToolkitsStartOnly() {
    qunsetenv("QT_QPA_PLATFORM");
    {
      CPlatformChoice choice(QStringLiteral("xcb;wayland"));
      QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb;wayland"));
    }
    QVERIFY(!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));

    qputenv("QT_QPA_PLATFORM", "wayland");
    { CPlatformChoice none{QString()}; }
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("wayland"));

    // The user's own list, narrowed for the start to the one that answered,
    // is the user's again afterwards.
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    {
      CPlatformChoice answered(QStringLiteral("xcb"));
      QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb"));
    }
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("wayland;xcb"));
    qunsetenv("QT_QPA_PLATFORM");
  }
};

QTEST_GUILESS_MAIN(PlatformPreferenceTest)
#include "platform_preference_test.moc"
