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

// Qt's own options, which QApplication takes off the command line: those
// followed by a value ("-platform xcb") and the flags ("-reverse").
const char* const* AfxToolkitOptionsWithValue();
const char* const* AfxToolkitFlags();

// How many of the arguments (the program's name first) are Qt's to read:
// those before the "--" that ends the options; what follows it is a file
// name only. A "--" that is an option's value does not end them.
int AfxToolkitArgumentCount(int argc, char* argv[]);
