#pragma once
// The lock keys' lights as an xkbcommon keymap and the modifier masks of the
// compositor make them: what a Wayland desktop tells its programs.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/Afx.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

// Drops a reference of xkbcommon's, each with its own function.
struct XkbUnref {
  void operator()(xkb_context* context) const;
  void operator()(xkb_keymap* keymap) const;
  void operator()(xkb_state* state) const;
};

class XkbLocks {
 public:
  XkbLocks();
  ~XkbLocks();
  XkbLocks(const XkbLocks&) = delete;
  XkbLocks& operator=(const XkbLocks&) = delete;

  // The keymap in its text form (the wl_keyboard keymap). False, with the
  // old keymap kept, when it does not compile.
  bool SetKeymap(const char* text, size_t size);
  // The modifier masks and the group of the compositor's last word; kept
  // for a keymap that comes later.
  void SetModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
  // 1 while the light of ID_INDICATOR_CAPS, ID_INDICATOR_NUM or
  // ID_INDICATOR_SCRL is on, 0 while off; -1 without a keymap, or when the
  // keymap has no such light.
  int State(UINT id) const;

 private:
  std::unique_ptr<xkb_context, XkbUnref> m_context;
  std::unique_ptr<xkb_keymap, XkbUnref> m_keymap;
  std::unique_ptr<xkb_state, XkbUnref> m_state;
  uint32_t m_masks[4] = {0, 0, 0, 0};  // depressed, latched, locked, group
};
