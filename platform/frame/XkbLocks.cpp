/*
 * Compiles keymap text into an xkb_state and applies modifier masks to it, so that State can read
 * the lock lights. The keymap and the masks may come in either order, since m_masks remembers the
 * latest masks. Until a keymap compiles, State gives -1.
 */
#include "frame/XkbLocks.h"

#include <xkbcommon/xkbcommon.h>

#include "base/AfxRes.h"

void XkbUnref::operator()(xkb_context* context) const { xkb_context_unref(context); }
void XkbUnref::operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
void XkbUnref::operator()(xkb_state* state) const { xkb_state_unref(state); }

XkbLocks::XkbLocks() : m_context(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

XkbLocks::~XkbLocks() = default;

bool XkbLocks::SetKeymap(const char* text, size_t size) {
  if (m_context == nullptr || text == nullptr) return false;
  // The compositor's text ends with a NUL that xkbcommon must not read.
  while (size > 0 && text[size - 1] == '\0') --size;
  std::unique_ptr<xkb_keymap, XkbUnref> keymap(xkb_keymap_new_from_buffer(
      m_context.get(), text, size, XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (keymap == nullptr) return false;
  std::unique_ptr<xkb_state, XkbUnref> state(xkb_state_new(keymap.get()));
  if (state == nullptr) return false;
  // Replaced only once both new objects exist, so a keymap that fails leaves the old pair working.
  m_state = std::move(state);
  m_keymap = std::move(keymap);
  // A new xkb_state starts with no modifiers set; without this replay a lit Caps Lock would read
  // as off until the next change.
  SetModifiers(m_masks[0], m_masks[1], m_masks[2], m_masks[3]);
  return true;
}

void XkbLocks::SetModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
  m_masks[0] = depressed;
  m_masks[1] = latched;
  m_masks[2] = locked;
  m_masks[3] = group;
  // The zeros are the depressed and latched layouts; group goes in as the locked one.
  if (m_state != nullptr) xkb_state_update_mask(m_state.get(), depressed, latched, locked, 0, 0, group);
}

int XkbLocks::State(UINT id) const {
  if (m_state == nullptr) return -1;
  const char* light = nullptr;
  switch (id) {
    case ID_INDICATOR_CAPS: light = XKB_LED_NAME_CAPS; break;
    case ID_INDICATOR_NUM: light = XKB_LED_NAME_NUM; break;
    case ID_INDICATOR_SCRL: light = XKB_LED_NAME_SCROLL; break;
    default: return -1;
  }
  // Negative means the keymap has no such light, which must not pass for off.
  const int on = xkb_state_led_name_is_active(m_state.get(), light);
  return on < 0 ? -1 : (on > 0 ? 1 : 0);
}
