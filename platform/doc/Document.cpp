/*
 * Keeps a document's path, title, modified flag and views in step while it is created, loaded,
 * saved and closed. Save on a named, writable file goes through AfxOpenFileToReplace and its
 * question; Save As and the save offered on closing go through DoSave and OnSaveDocument. Both
 * routes write with Store, and clear the modified flag and take over a path only after it
 * succeeds. Document and views point at each other, so whichever goes first must clear the other's
 * pointer. OnCloseDocument normally deletes the object, which must not be used afterwards.
 */
#include "doc/Document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "base/AfxRes.h"
#include "doc/Archive.h"
#include "doc/DocTemplate.h"
#include "doc/DocumentFile.h"
#include "app/FileName.h"
#include "frame/Frame.h"
#include "app/MessageBox.h"
#include "view/View.h"
#include "app/WinApp.h"

namespace {

// "7 bytes", "1 byte", "1048576 bytes (1.0 MiB)".
QString SizeText(qint64 size) {
  QString text = size == 1 ? QObject::tr("1 byte") : QObject::tr("%1 bytes").arg(size);
  // From 1024 bytes on, a rounded size follows the exact one: 1536 adds " (1.5 KiB)". The C locale
  // fixes the number format whatever the user's language.
  if (size >= 1024) text += QStringLiteral(" (%1)").arg(QLocale::c().formattedDataSize(size, 1, QLocale::DataSizeIecFormat));
  return text;
}

QString CannotSave(const QString& path, const QString& reason) {
  return QObject::tr("Cannot save \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason);
}

// Runs doc's Serialize into file, opened for storing, and makes what it wrote
// durable. On failure, why says what went wrong.
bool Store(CDocument& doc, QFile& file, QString& why) {
  CArchive ar(&file, CArchive::store);
  ar.m_pDocument = &doc;
  doc.Serialize(ar);
  // The order matters: flush hands Qt's buffer to the system, error() reveals a write that failed
  // earlier, during Serialize, and only then can fsync force the complete data to disk.
  const bool written = file.flush() && file.error() == QFileDevice::NoError && ::fsync(file.handle()) == 0;
  // QFile knows nothing of a failed fsync, so that reason comes from errno, read before close()
  // can overwrite it.
  if (!written) why = file.error() != QFileDevice::NoError ? file.errorString() : qt_error_string(errno);
  file.close();
  if (written && file.error() != QFileDevice::NoError) {
    why = file.errorString();  // close(2) failed
    return false;
  }
  return written;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument() {
  // Views may outlive the document; with the pointer cleared, their destructors do not call
  // RemoveView on a deleted object.
  for (CView* v : m_viewList) v->m_pDocument = nullptr;
  if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::AddView(CView* pView) {
  ASSERT(pView != nullptr);
  if (pView == nullptr) return;
  if (std::find(m_viewList.begin(), m_viewList.end(), pView) == m_viewList.end()) m_viewList.push_back(pView);
  pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
  m_viewList.erase(std::remove(m_viewList.begin(), m_viewList.end(), pView), m_viewList.end());
  // A view already attached to another document keeps that link.
  if (pView != nullptr && pView->m_pDocument == this) pView->m_pDocument = nullptr;
}

CView* CDocument::GetFirstView() const { return m_viewList.empty() ? nullptr : m_viewList.front(); }

void CDocument::SetTitle(const CString& title) {
  m_strTitle = title;
  UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts() {
  // Several views can share a frame, and each frame is retitled once: two views in one frame and a
  // third in another make two calls.
  std::vector<CFrameWnd*> done;
  for (CView* v : m_viewList) {
    CFrameWnd* frame = v->GetParentFrame();
    if (frame == nullptr || std::find(done.begin(), done.end(), frame) != done.end()) continue;
    done.push_back(frame);
    frame->OnUpdateFrameTitle(TRUE);
  }
}

void CDocument::SetPathName(const CString& path, BOOL bAddToMRU) {
  // The title and the recent-file list both use the resolved form. With /home/u as working folder
  // and no links on the way, "notes.txt" is stored as "/home/u/notes.txt" and titled "notes.txt".
  m_strPathName = AfxDocumentPath(path);
  SetTitle(QFileInfo(m_strPathName).fileName());
  CWinApp* app = AfxGetApp();
  if (bAddToMRU && app != nullptr) app->AddToRecentFileList(m_strPathName);
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.clear();
  SetModifiedFlag(FALSE);
  if (m_pDocTemplate != nullptr)
    m_pDocTemplate->SetDefaultTitle(this);
  else
    SetTitle(QObject::tr("Untitled"));
  return TRUE;
}

BOOL CDocument::OnOpenDocument(const CString& path) {
  QFile file;
  QString reason;
  // The file is opened before DeleteContents runs, so a failure here leaves the present contents
  // and flag untouched.
  if (!AfxOpenRegularFile(path, false, file, reason)) {
    ReportFileError(QObject::tr("Cannot open \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason));
    return FALSE;
  }
  DeleteContents();
  CArchive ar(&file, CArchive::load);
  ar.m_pDocument = this;
  Serialize(ar);
  file.close();
  // Cleared after Serialize, since an override may mark the document modified while it fills it.
  // The path is not recorded here; that is left to the caller.
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(const CString& path) {
  QFile file;
  QString reason;
  // Store runs only once the file is open; whichever step fails has put its cause in reason.
  if (!AfxOpenRegularFile(path, true, file, reason) || !Store(*this, file, reason)) {
    ReportFileError(CannotSave(path, reason));
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::ReportFileError(const CString& message) {
  std::fprintf(stderr, "%s: %s\n", qPrintable(AfxGetAppName()), qPrintable(message));
  std::fflush(stderr);
  AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

void CDocument::DeleteContents() {}

void CDocument::Serialize(CArchive&) {}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  const CString name = m_strPathName.isEmpty() ? m_strTitle : QFileInfo(m_strPathName).fileName();
  switch (AfxMessageBox(QObject::tr("Save changes to %1?").arg(name), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    // Yes permits closing only if the save succeeds: a cancelled file dialog or a failed write
    // returns FALSE and the document stays open.
    case IDYES: return DoSave(m_strPathName);
    case IDNO: return TRUE;
    default: return FALSE;
  }
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) { return SaveModified(); }

void CDocument::OnCloseDocument() {
  // RemoveView erases from m_viewList, so the loop walks a copy.
  const std::vector<CView*> views = m_viewList;
  for (CView* v : views) RemoveView(v);
  DeleteContents();
  // The template lets go even of a document that is not auto-deleted. It also leaves
  // m_pDocTemplate null, so the destructor does not repeat the call.
  if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::DoSave(const CString& path, BOOL bReplace) {
  CString newName = path;
  // The dialog is offered the current path, or the title for a document without one, and newName
  // comes back holding the user's choice.
  if (newName.isEmpty()) {
    newName = m_strPathName;
    if (newName.isEmpty()) newName = m_strTitle;
    CWinApp* app = AfxGetApp();
    if (app == nullptr ||
        !app->DoPromptFileName(newName, bReplace ? QObject::tr("Save As") : QObject::tr("Save Copy As"), FALSE,
                               m_pDocTemplate))
      return FALSE;
  }
  if (!OnSaveDocument(newName)) return FALSE;
  // The new name is adopted only after the write, so a failed save leaves the document under its
  // old one.
  if (bReplace) SetPathName(newName);
  return TRUE;
}

void CDocument::OnFileSave() {
  const QByteArray name = AfxEncodeFileName(m_strPathName);
  // A named file that has vanished makes stat fail and so does not lead to Save As; the open
  // further down creates it again.
  struct stat st {};
  // A file that has become read-only is saved under another name (the file
  // dialog asks before it replaces one).
  if (name.isEmpty() || (::stat(name.constData(), &st) == 0 && ::access(name.constData(), W_OK) != 0)) {
    DoSave(CString());
    return;
  }
  // The question is asked about the file that is open, and asked again when
  // it changes meanwhile: nothing is emptied on what an earlier look saw.
  QFile file;
  QString reason;
  // Runs only when the opened file has a size above zero, and may run more than once for one Save.
  const auto confirm = [this](qint64 size) { return ConfirmEmptying(m_strPathName, size) != FALSE; };
  const AfxReplaceOpen opened = AfxOpenFileToReplace(m_strPathName, confirm, file, reason);
  // A no is not an error: no message appears, and the document keeps its modified flag.
  if (opened == AfxReplaceOpen::declined) return;
  if (opened == AfxReplaceOpen::failed || !Store(*this, file, reason)) {
    ReportFileError(CannotSave(m_strPathName, reason));
    return;
  }
  SetModifiedFlag(FALSE);
  // Setting the same path again resolves its folder anew, refreshes the frame titles and passes
  // the file to the recent-file list.
  SetPathName(m_strPathName);
}

BOOL CDocument::ConfirmEmptying(const CString& path, qint64 size) {
  // What Save writes is an empty file; one that holds data is not one that
  // was saved here.
  const CString question = QObject::tr("\"%1\" holds %2.\nSaving replaces it with an empty file. Save anyway?")
                               .arg(QDir::toNativeSeparators(path), SizeText(size));
  return AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

// The empty path makes DoSave ask for a name even when the document has one.
void CDocument::OnFileSaveAs() { DoSave(CString()); }

void CDocument::AssertValid() const { CCmdTarget::AssertValid(); }

void CDocument::Dump(CDumpContext& dc) const {
  CCmdTarget::Dump(dc);
  dc << "title = " << qPrintable(m_strTitle) << "\npath name = " << qPrintable(m_strPathName) << "\n";
}
