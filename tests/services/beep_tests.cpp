// The desktop's beep: the theme's "bell" through libcanberra, and the bells
// that ring in its place when no sound can be played.
#include "services/Beep.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

#include "beep_type.h"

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

// The no-sound line names what is missing when that can be seen: the
// theme's sound file first (nothing plays without it), then the lack of
// both a sound server and a device.
TEST(BeepFallback, NamesWhatIsMissing) {
  struct Case {
    beep_testing::SoundPieces pieces;
    std::string missing;
  };
  const std::string nothing = "no sound server is running and there is no sound device";
  const std::string theme = "the sound theme's \"bell\" is not installed";
  const Case cases[] = {
      {{true, false, false}, nothing},
      {{true, true, false}, ""},
      {{true, false, true}, ""},
      {{true, true, true}, ""},
      {{false, true, true}, theme},
      {{false, false, false}, theme},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(beep_testing::WhatIsMissing(c.pieces), c.missing)
        << c.pieces.bellFile << c.pieces.server << c.pieces.device;
  }
}

// The pieces as the environment shows them: the theme's file in the data
// folders, a server's socket in the runtime folder.
TEST(BeepFallback, LooksForTheThemeFileAndTheServer) {
  QTemporaryDir data, runtime;
  ASSERT_TRUE(data.isValid() && runtime.isValid());
  const QByteArray saved[] = {qgetenv("XDG_DATA_DIRS"), qgetenv("XDG_DATA_HOME"), qgetenv("XDG_RUNTIME_DIR"),
                              qgetenv("PULSE_SERVER")};
  qputenv("XDG_DATA_DIRS", QFile::encodeName(data.path()));
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path() + "/none"));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  qunsetenv("PULSE_SERVER");
  EXPECT_FALSE(beep_testing::LookForSoundPieces().bellFile);
  EXPECT_FALSE(beep_testing::LookForSoundPieces().server);

  ASSERT_TRUE(QDir(data.path()).mkpath("sounds/freedesktop/stereo"));
  QFile bell(data.path() + "/sounds/freedesktop/stereo/bell.oga");
  ASSERT_TRUE(bell.open(QIODevice::WriteOnly));
  bell.close();
  ASSERT_TRUE(QDir(runtime.path()).mkpath("pulse"));
  QFile socket(runtime.path() + "/pulse/native");
  ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
  socket.close();
  EXPECT_TRUE(beep_testing::LookForSoundPieces().bellFile);
  EXPECT_TRUE(beep_testing::LookForSoundPieces().server);

  const char* names[] = {"XDG_DATA_DIRS", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "PULSE_SERVER"};
  for (int i = 0; i < 4; ++i) {
    if (saved[i].isNull()) {
      qunsetenv(names[i]);
    } else {
      qputenv(names[i], saved[i]);
    }
  }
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
  env.insert("XDG_RUNTIME_DIR", dir.path());
  env.remove("PULSE_SERVER");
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
  // With no server's socket in its runtime folder and the theme installed,
  // the line names what is missing when the machine has no sound device.
  if (!beep_testing::LookForSoundPieces().device && beep_testing::LookForSoundPieces().bellFile) {
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("(no sound server is running and there is no sound device; libcanberra: "))
        << lines[0].toStdString();
  }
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
