// The lock keys' lights from a Wayland compositor's keymap and modifier
// masks, on a keymap that xkbcommon compiles here for a US keyboard.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "base/AfxRes.h"
#include "frame/XkbLocks.h"

namespace {

// The keymap as a compositor sends it: its text with the closing NUL.
std::string UsKeymapText() {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  std::string text;
  if (keymap != nullptr) {
    char* s = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    text.assign(s, std::strlen(s) + 1);
    std::free(s);
  }
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return text;
}

// The real modifiers come first in every keymap, in this order.
constexpr uint32_t kLock = 1u << 1;  // Caps Lock
constexpr uint32_t kMod2 = 1u << 4;  // Num Lock

struct Case {
  const char* name;
  uint32_t depressed, latched, locked;
  int caps, num, scroll;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class XkbLocksTest : public ::testing::TestWithParam<Case> {};

TEST_P(XkbLocksTest, LightsFollowTheLockedModifiers) {
  const std::string text = UsKeymapText();
  ASSERT_FALSE(text.empty()) << "xkbcommon compiled no US keymap";
  XkbLocks locks;
  ASSERT_TRUE(locks.SetKeymap(text.data(), text.size()));
  const Case& c = GetParam();
  locks.SetModifiers(c.depressed, c.latched, c.locked, 0);
  EXPECT_EQ(locks.State(ID_INDICATOR_CAPS), c.caps);
  EXPECT_EQ(locks.State(ID_INDICATOR_NUM), c.num);
  EXPECT_EQ(locks.State(ID_INDICATOR_SCRL), c.scroll);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, XkbLocksTest,
    ::testing::Values(Case{"none", 0, 0, 0, 0, 0, 0}, Case{"capsLocked", 0, 0, kLock, 1, 0, 0},
                      Case{"numLocked", 0, 0, kMod2, 0, 1, 0}, Case{"both", 0, 0, kLock | kMod2, 1, 1, 0},
                      // The Caps Lock key held down that turns the lock off: not lit.
                      Case{"capsKeyHeld", kLock, 0, 0, 0, 0, 0},
                      Case{"shiftHeldCapsLocked", 1u << 0, 0, kLock, 1, 0, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(XkbLocks, NothingKnownWithoutAKeymap) {
  XkbLocks locks;
  locks.SetModifiers(0, 0, kLock, 0);
  EXPECT_EQ(locks.State(ID_INDICATOR_CAPS), -1);
  EXPECT_EQ(locks.State(ID_INDICATOR_NUM), -1);
  EXPECT_EQ(locks.State(ID_INDICATOR_SCRL), -1);
}

TEST(XkbLocks, MasksBeforeTheKeymapCount) {
  const std::string text = UsKeymapText();
  XkbLocks locks;
  locks.SetModifiers(0, 0, kMod2, 0);
  ASSERT_TRUE(locks.SetKeymap(text.data(), text.size()));
  EXPECT_EQ(locks.State(ID_INDICATOR_NUM), 1);
  EXPECT_EQ(locks.State(ID_INDICATOR_CAPS), 0);
}

TEST(XkbLocks, ABrokenKeymapKeepsTheOldOne) {
  const std::string text = UsKeymapText();
  XkbLocks locks;
  const std::string junk = "xkb_keymap { this is no keymap";
  EXPECT_FALSE(locks.SetKeymap(junk.data(), junk.size()));
  EXPECT_EQ(locks.State(ID_INDICATOR_CAPS), -1);
  ASSERT_TRUE(locks.SetKeymap(text.data(), text.size()));
  locks.SetModifiers(0, 0, kLock, 0);
  EXPECT_FALSE(locks.SetKeymap(junk.data(), junk.size()));
  EXPECT_EQ(locks.State(ID_INDICATOR_CAPS), 1);
  EXPECT_EQ(locks.State(ID_APP_ABOUT), -1);  // not a lock key
}

}  // namespace
