#include "app/CommandLineInfo.h"

void CCommandLineInfo::ParseParam(const CString& param, BOOL bFlag, BOOL) {
  // Options were handled by the process entry; nothing here takes flags.
  if (bFlag) return;
  if (m_strFileName.isEmpty()) {
    m_strFileName = param;
    m_nShellCommand = FileOpen;
  }
}
