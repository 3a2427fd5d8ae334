#pragma once
// What the command line asks for.
#include "base/Afx.h"

class CCommandLineInfo {
 public:
  enum { FileNew, FileOpen, FileNothing = -1 } m_nShellCommand = FileNew;
  CString m_strFileName;

  virtual ~CCommandLineInfo() = default;
  // One argument: bFlag when it began with '-'; bLast for the last one. The
  // first argument that is not a flag is the file to open.
  virtual void ParseParam(const CString& param, BOOL bFlag, BOOL bLast);
};
