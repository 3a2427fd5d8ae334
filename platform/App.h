#pragma once
// The application framework's application and document side in one include:
// the application object, the document and its archive, the single-document
// template and its manager, the command line and message boxes.
#include "AfxRes.h"
#include "Archive.h"
#include "CommandLineInfo.h"
#include "DocManager.h"
#include "Document.h"
#include "MessageBox.h"
#include "SingleDocTemplate.h"
#include "WinApp.h"
