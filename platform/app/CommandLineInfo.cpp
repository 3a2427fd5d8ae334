#include "app/CommandLineInfo.h"

#include <cstring>

void CCommandLineInfo::ParseParam(const CString& param, BOOL bFlag, BOOL) {
  // Options were handled by the process entry; nothing here takes flags.
  if (bFlag) return;
  if (m_strFileName.isEmpty()) {
    m_strFileName = param;
    m_nShellCommand = FileOpen;
  }
}

const char* const* AfxToolkitOptionsWithValue() {
  static const char* const names[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "display",
                                      "geometry", "qwindowgeometry", "qwindowicon", "qwindowtitle", "style",
                                      "stylesheet", "session", "name", "title", nullptr};
  return names;
}

const char* const* AfxToolkitFlags() {
  static const char* const names[] = {"reverse", "nograb", "dograb", "sync", "widgetcount", nullptr};
  return names;
}

namespace {

// An option of Qt's that takes the next argument as its value: "-name" or "--name".
bool TakesValue(const char* argument) {
  if (argument[0] != '-') return false;
  const char* name = argument + (argument[1] == '-' ? 2 : 1);
  for (const char* const* option = AfxToolkitOptionsWithValue(); *option != nullptr; ++option) {
    if (std::strcmp(name, *option) == 0) return true;
  }
  return false;
}

}  // namespace

int AfxToolkitArgumentCount(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return i;
    if (TakesValue(argv[i])) ++i;
  }
  return argc;
}
