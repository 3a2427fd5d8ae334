#pragma once
// Windows carry their own title bars while an OwnTitleBars lives, as they do
// where the Wayland compositor draws none.
#include <optional>

#include "dialog/TitleBar.h"

namespace support {

class OwnTitleBars {
 public:
  OwnTitleBars() { AfxSetOwnTitleBarsForTesting(true); }
  ~OwnTitleBars() { AfxSetOwnTitleBarsForTesting(std::nullopt); }
  OwnTitleBars(const OwnTitleBars&) = delete;
  OwnTitleBars& operator=(const OwnTitleBars&) = delete;
};

}  // namespace support
