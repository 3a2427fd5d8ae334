// The desktop's beep: the theme's "bell" through libcanberra, and the bells
// that ring in its place when no sound can be played.
#include "Beep.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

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
  EXPECT_TRUE(MessageBeep(MB_OK));
  EXPECT_EQ(beep_testing::LastOutcome(), Outcome::Sound);
  // The context is kept and plays again.
  EXPECT_TRUE(MessageBeep(MB_OK));
  EXPECT_EQ(beep_testing::LastOutcome(), Outcome::Sound);
}

TEST_F(BeepTest, RingsTheTerminalBellWithoutSoundOrDisplay) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  beep_testing::UseOutput("dremo-no-such-driver", nullptr);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(MessageBeep(MB_OK));
    EXPECT_EQ(beep_testing::LastOutcome(), Outcome::TerminalBell);
  }
}

TEST_F(BeepTest, RingsTheDisplayBellWhenNoSoundPlays) {
  int argc = 1;
  char name[] = "beep_tests";
  char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  beep_testing::UseOutput("dremo-no-such-driver", nullptr);
  EXPECT_FALSE(MessageBeep(MB_OK));
  EXPECT_EQ(beep_testing::LastOutcome(), Outcome::DisplayBell);
}

TEST_F(BeepTest, DefaultOutputEitherPlaysOrFallsBack) {
  // Whatever this machine has (here usually no sound device at all), the
  // beep comes back and says which way it went.
  const bool played = MessageBeep(MB_OK);
  const Outcome outcome = beep_testing::LastOutcome();
  EXPECT_NE(outcome, Outcome::None);
  EXPECT_EQ(played, outcome == Outcome::Sound);
}

}  // namespace
