// The desktop's beep: the theme's "bell" through libcanberra, and the bells
// that ring in its place when no sound can be played.
#include "services/Beep.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using beep_testing::Outcome;

class BeepTest : public ::testing::Test {
 protected:
  void TearDown() override { beep_testing::UseOutput(nullptr, nullptr); }
};

TEST_F(BeepTest, PlaysTheThemeBellWhenTheOutputWorks) {
  // ALSA's "null" device takes the sound and plays it into nothing; the
  // theme lookup and decoding of "bell" are the real ones.
  beep_testing::UseOutput("alsa", "null");
  EXPECT_TRUE(MessageBeep(kBeepDefault));
  EXPECT_EQ(beep_testing::LastOutcome(), Outcome::Sound);
  // The context is kept and plays again.
  EXPECT_TRUE(MessageBeep(kBeepDefault));
  EXPECT_EQ(beep_testing::LastOutcome(), Outcome::Sound);
}

TEST_F(BeepTest, RingsTheTerminalBellWithoutSoundOrDisplay) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  beep_testing::UseOutput("dremo-no-such-driver", nullptr);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(MessageBeep(kBeepDefault));
    EXPECT_EQ(beep_testing::LastOutcome(), Outcome::TerminalBell);
  }
}

// Only X11 has a bell that Qt rings; Wayland has none, nor have Qt's other
// platforms: there nothing sounds, and the line says so instead of promising
// a bell.
TEST(BeepFallback, SaysWhatEachPlatformCanDo) {
  const std::string why = "Not available";
  const std::string head = "dremo: the reminder sound cannot be played (Not available); ";
  const std::string bell = head + "a bell rings instead";
  const std::string wayland = head +
                              "no bell can ring under Wayland either, so nothing sounds: the main window's request "
                              "for attention is the only signal";
  struct Case {
    std::string platform;
    Outcome outcome;
    std::string line;
  };
  const Case cases[] = {
      {"xcb", Outcome::DisplayBell, bell},
      {"", Outcome::TerminalBell, bell},
      {"wayland", Outcome::Silent, wayland},
      {"wayland-egl", Outcome::Silent, wayland},
      {"offscreen", Outcome::Silent, head + "the \"offscreen\" platform has no bell either, so nothing sounds"},
      {"eglfs", Outcome::Silent, head + "the \"eglfs\" platform has no bell either, so nothing sounds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    EXPECT_EQ(beep_testing::FallbackFor(c.platform), c.outcome);
    EXPECT_EQ(beep_testing::FallbackLine(why, c.outcome, c.platform), c.line);
  }
}

// In a GUI application the platform decides: the display's bell on xcb
// (QT_QPA_PLATFORM=xcb with a display), nothing on offscreen, the default here.
TEST_F(BeepTest, RingsTheDisplayBellWhenNoSoundPlays) {
  int argc = 1;
  char name[] = "beep_tests";
  char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  beep_testing::UseOutput("dremo-no-such-driver", nullptr);
  EXPECT_FALSE(MessageBeep(kBeepDefault));
  const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  EXPECT_EQ(beep_testing::LastOutcome(), x11 ? Outcome::DisplayBell : Outcome::Silent);
}

TEST_F(BeepTest, DefaultOutputEitherPlaysOrFallsBack) {
  // Whatever this machine has (here usually no sound device at all), the
  // beep comes back and says which way it went.
  const bool played = MessageBeep(kBeepDefault);
  const Outcome outcome = beep_testing::LastOutcome();
  EXPECT_NE(outcome, Outcome::None);
  EXPECT_EQ(played, outcome == Outcome::Sound);
}

// Without a sound device the beep falls back to a bell and leaves the
// terminal alone: ALSA's complaints about the missing card stay off standard
// error, and of the program's own at most one line, however often it beeps.
// The beeps run in a child process (this program, started with
// kChildSwitch set; see main), so that nothing of an earlier beep is loaded
// or said yet.
constexpr char kChildSwitch[] = "DREMO_BEEP_CHILD";

TEST_F(BeepTest, KeepsTheTerminalQuietWithoutASoundDevice) {
  // An ALSA configuration of its own (whatever this machine has) whose
  // default device is a sound card that is not there.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile conf(dir.filePath("asound.conf"));
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  conf.write("pcm.!default { type hw card \"dremo_no_such_card\" }\n");
  conf.close();

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildSwitch, "1");
  env.insert("ALSA_CONFIG_PATH", conf.fileName());
  child.setProcessEnvironment(env);
  child.start(QStringLiteral("/proc/self/exe"), {});
  ASSERT_TRUE(child.waitForFinished(30000));
  ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
  // 0: every beep fell back to the terminal bell, as it must without sound.
  ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();

  QString err = QString::fromLocal8Bit(child.readAllStandardError());
  err.remove(QLatin1Char('\a'));  // the terminal bells themselves
  const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_LE(lines.size(), 1) << err.toStdString();
  for (const QString& line : lines) EXPECT_TRUE(line.startsWith(QLatin1String("dremo: "))) << line.toStdString();
}

// The child of KeepsTheTerminalQuietWithoutASoundDevice: three beeps through
// ALSA's default device; the exit status says whether each fell back to the
// terminal bell.
int BeepWithoutSound() {
  beep_testing::UseOutput("alsa", nullptr);
  for (int i = 0; i < 3; ++i) {
    if (MessageBeep(kBeepDefault) || beep_testing::LastOutcome() != Outcome::TerminalBell) {
      std::printf("beep %d: outcome %d\n", i, static_cast<int>(beep_testing::LastOutcome()));
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsEmpty(kChildSwitch)) return BeepWithoutSound();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
