/*
 * Takes a document from the command line, a menu or a dialog to disk and back, and keeps its
 * window title and the recent-file list in step. CWinApp hands a file name to the first template
 * of its CDocManager; CSingleDocTemplate holds at most one document, reuses it for later opens and
 * makes a frame only for a new one. Loading and saving open the file with OpenRegularFile and then
 * call Serialize on a CArchive; SetPathName follows success. The CWinApp object must exist before
 * AfxWinInit, which stores the arguments that ParseCommandLine reads.
 */
#include "App.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "FileName.h"
#include "Frame.h"
#include "Profile.h"
#include "Resources.h"
#include "View.h"

// ---------------------------------------------------------------------------
// Message boxes

namespace {

// Falls back to Qt's application name while there is no CWinApp or its name is still empty, as it
// can be before AfxWinInit has run.
QString AppName() {
  CWinApp* app = AfxGetApp();
  if (app != nullptr && !app->m_pszAppName.isEmpty()) return app->m_pszAppName;
  return QCoreApplication::applicationName();
}

// The main window when it is on the screen: the owner of message boxes and
// file dialogs. Before it is shown (a file named on the command line) they
// stand on their own.
QWidget* VisibleMainWidget() {
  CWnd* main = AfxGetMainWnd();
  QWidget* w = main != nullptr ? main->GetSafeHwnd() : nullptr;
  return w != nullptr && w->isVisible() ? w : nullptr;
}

}  // namespace

// nType packs two choices into one number: bits 4 to 7 pick the icon and bits 0 to 3 the set of
// buttons, hence the masks 0xF0 and 0x0F. A value that matches no case gives no icon, or a lone OK
// button. The call blocks until the box is answered.
int AfxMessageBox(const CString& text, UINT nType) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (nType & 0xF0) {
    case MB_ICONSTOP: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
  }
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  switch (nType & 0x0F) {
    case MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MB_YESNOCANCEL: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
    default: break;
  }
  QMessageBox box(icon, AppName(), text, buttons, VisibleMainWidget());
  // The buttons in the order they are shown: MB_DEFBUTTON2 makes the second
  // the default (No of Yes/No), for a question whose Yes cannot be undone.
  if ((nType & MB_DEFBUTTON2) != 0 && box.buttons().size() >= 2) {
    // Of the sets built above, OK/Cancel is the one with two or more buttons and no No button, so
    // its second button is Cancel; the others use No.
    const QMessageBox::StandardButton second = (nType & 0x0F) == MB_OKCANCEL ? QMessageBox::Cancel : QMessageBox::No;
    box.setDefaultButton(second);
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default: break;
  }
  // Closed from the window manager: the answer of the Escape key.
  return buttons == QMessageBox::Ok ? IDOK : IDCANCEL;
}

// ---------------------------------------------------------------------------
// Opening files without surprises

namespace {

// Opens path as a regular file, for reading or (created if need be, emptied)
// for writing. Never blocks: the descriptor is opened non-blocking, so a FIFO
// without a writer or a device cannot hold the program, and anything but a
// regular file is refused before a byte moves. On failure, reason says why.
bool OpenRegularFile(const QString& path, bool forWriting, QFile& file, QString& reason) {
  const QByteArray name = AfxEncodeFileName(path);
  if (name.isEmpty()) {
    reason = QObject::tr("No file name was given");
    return false;
  }
  // O_TRUNC is left out on purpose: it would empty the file before its type has been checked.
  // O_NOCTTY keeps a terminal opened by name from becoming the controlling terminal, and O_CLOEXEC
  // keeps the descriptor out of programs started later.
  const int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (forWriting ? O_WRONLY | O_CREAT : O_RDONLY);
  const int fd = ::open(name.constData(), flags, 0666);
  if (fd < 0) {
    // Saved at once, because the lstat call below may overwrite errno.
    const int err = errno;
    struct stat st {};
    // open follows a link and reports ENOENT when its target is missing; lstat looks at the link
    // itself, so success here tells a dangling link from a name that does not exist at all.
    if (err == ENOENT && ::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode))
      reason = QObject::tr("it is a link to a file that does not exist");
    else if (err == EISDIR)
      reason = QObject::tr("it is a folder, not a file");
    else if (err == ENXIO)  // a FIFO that nobody reads, or a device that is not there
      reason = QObject::tr("it is not a regular file");
    else
      reason = qt_error_string(err);
    return false;
  }
  struct stat st {};
  // The check is made on the descriptor, not on the name, so it concerns the very file that was
  // opened even if the name is given to another file meanwhile.
  if (::fstat(fd, &st) != 0) {
    reason = qt_error_string(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = S_ISDIR(st.st_mode) ? QObject::tr("it is a folder, not a file")
                                 : QObject::tr("it is not a regular file");
    ::close(fd);
    return false;
  }
  // Only now, knowing it is a regular file, empty it.
  if (forWriting && st.st_size != 0 && ::ftruncate(fd, 0) != 0) {
    reason = qt_error_string(errno);
    ::close(fd);
    return false;
  }
  // Non-blocking mode was needed for the open alone; it is taken off so that the QFile gets an
  // ordinary descriptor. A failure here is ignored, as regular files do not depend on the flag.
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl != -1) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  // With AutoCloseHandle a successful open hands the descriptor to file, which closes it from then
  // on. The failure paths up to and including this one close fd themselves.
  if (!file.open(fd, forWriting ? QIODevice::WriteOnly : QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    reason = file.errorString();
    ::close(fd);
    return false;
  }
  return true;
}

// The one form of a document's name that the title and the recent-file list
// show: the real path of its folder (links and ".." resolved by the file
// system, not folded as text, which would name another file when a folder on
// the way is a link) and the file's own name as it was given (a link stays a
// link). A folder that cannot be resolved is kept as given, made absolute.
QString DocumentPath(const QString& path) {
  // An empty path stays empty, which the rest of the code reads as "not yet saved"; made absolute
  // it would turn into the current folder.
  if (path.isEmpty()) return QString();
  QByteArray bytes = AfxEncodeFileName(path);
  if (!bytes.startsWith('/')) {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) != nullptr) bytes = QByteArray(cwd) + '/' + bytes;
  }
  const int slash = int(bytes.lastIndexOf('/'));
  const QByteArray name = bytes.mid(slash + 1);
  // A path that ends in "/", "." or ".." has no file name of its own, so the whole of it is
  // resolved as a folder and nothing is appended afterwards.
  const bool nameIsFolder = name.isEmpty() || name == "." || name == "..";
  // With x a link to /data, "/tmp/x/a.txt" splits into "/tmp/x" and "a.txt" and comes out as
  // "/data/a.txt". For "/a.txt" the slash is at 0 and left(0) would be empty, which realpath
  // rejects, so the root is named outright.
  const QByteArray folder = nameIsFolder ? bytes : slash == 0 ? QByteArray("/") : bytes.left(slash);
  // Given a null buffer, realpath allocates the result with malloc, so it must be released with
  // free once it has been copied.
  char* real = ::realpath(folder.constData(), nullptr);
  if (real == nullptr) return AfxDecodeFileName(bytes);
  QByteArray resolved(real);
  std::free(real);
  // The root resolves to "/", which already ends in a slash; adding another would give "//a.txt"
  // and a second spelling of the same file in the recent-file list.
  if (!nameIsFolder) resolved += (resolved.endsWith('/') ? "" : "/") + name;
  return AfxDecodeFileName(resolved);
}

// "7 bytes", "1 byte", "1048576 bytes (1.0 MiB)".
QString SizeText(qint64 size) {
  QString text = size == 1 ? QObject::tr("1 byte") : QObject::tr("%1 bytes").arg(size);
  // Below 1024 the rounded form would add nothing to the byte count. The C locale fixes the
  // decimal point: 1536 gives "1536 bytes (1.5 KiB)".
  if (size >= 1024) text += QStringLiteral(" (%1)").arg(QLocale::c().formattedDataSize(size, 1, QLocale::DataSizeIecFormat));
  return text;
}

}  // namespace

// Keeps the pointer as given: OnOpenDocument and OnSaveDocument pass a local QFile and close it
// themselves, so the archive must not be used after they return.
CArchive::CArchive(QFile* pFile, UINT nMode) : m_pFile(pFile), m_nMode(nMode) {}

// ---------------------------------------------------------------------------
// Document

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

// Cuts the links from both sides, so that neither a view nor the template is left pointing at a
// freed document. The views' pointers are cleared directly, since RemoveView would erase from the
// list being walked.
CDocument::~CDocument() {
  for (CView* v : m_viewList) v->m_pDocument = nullptr;
  if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
}

// Adding the same view again leaves one entry in the list but still sets its document pointer.
void CDocument::AddView(CView* pView) {
  ASSERT(pView != nullptr);
  if (pView == nullptr) return;
  if (std::find(m_viewList.begin(), m_viewList.end(), pView) == m_viewList.end()) m_viewList.push_back(pView);
  pView->m_pDocument = this;
}

// The view's pointer is cleared only while it still names this document, so a view that has since
// moved to another document keeps its new link.
void CDocument::RemoveView(CView* pView) {
  m_viewList.erase(std::remove(m_viewList.begin(), m_viewList.end(), pView), m_viewList.end());
  if (pView != nullptr && pView->m_pDocument == this) pView->m_pDocument = nullptr;
}

CView* CDocument::GetFirstView() const { return m_viewList.empty() ? nullptr : m_viewList.front(); }

void CDocument::SetTitle(const CString& title) {
  m_strTitle = title;
  UpdateFrameCounts();
}

// Refreshes the title of each frame that shows this document. Frames already handled are kept in
// done, so two views in one frame cause one update, and a view without a frame is passed over.
void CDocument::UpdateFrameCounts() {
  std::vector<CFrameWnd*> done;
  for (CView* v : m_viewList) {
    CFrameWnd* frame = v->GetParentFrame();
    if (frame == nullptr || std::find(done.begin(), done.end(), frame) != done.end()) continue;
    done.push_back(frame);
    frame->OnUpdateFrameTitle(TRUE);
  }
}

// Stores the resolved form of the path, so the title and the recent-file list agree on one
// spelling; the title is the last part alone, "a.txt" for "/data/a.txt". Callers use it after a
// load or save has succeeded, so a failed one leaves the old name in place.
void CDocument::SetPathName(const CString& path, BOOL bAddToMRU) {
  m_strPathName = DocumentPath(path);
  SetTitle(QFileInfo(m_strPathName).fileName());
  CWinApp* app = AfxGetApp();
  if (bAddToMRU && app != nullptr) app->AddToRecentFileList(m_strPathName);
}

// Clearing the path makes the next Save ask for a name, because DoSave prompts when it is given an
// empty one.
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

// The file is opened before DeleteContents runs, so one that cannot be opened leaves the present
// contents untouched. The flag is cleared last, after Serialize has filled the document, in case
// filling it marks it as modified.
BOOL CDocument::OnOpenDocument(const CString& path) {
  QFile file;
  QString reason;
  if (!OpenRegularFile(path, false, file, reason)) {
    ReportFileError(QObject::tr("Cannot open \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason));
    return FALSE;
  }
  DeleteContents();
  CArchive ar(&file, CArchive::load);
  ar.m_pDocument = this;
  Serialize(ar);
  file.close();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(const CString& path) {
  QFile file;
  QString reason;
  if (!OpenRegularFile(path, true, file, reason)) {
    ReportFileError(QObject::tr("Cannot save \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason));
    return FALSE;
  }
  CArchive ar(&file, CArchive::store);
  ar.m_pDocument = this;
  Serialize(ar);
  // The order matters: flush moves QFile's own buffer to the system, and only then can fsync push
  // those bytes to the disk. The error test between them also catches a write that failed earlier,
  // inside Serialize.
  const bool written = file.flush() && file.error() == QFileDevice::NoError && ::fsync(file.handle()) == 0;
  if (!written) {
    // The reason is collected before close, which resets the file's error. When QFile reports
    // none, it was fsync that failed and errno holds the cause.
    const QString why = file.error() != QFileDevice::NoError ? file.errorString() : qt_error_string(errno);
    file.close();
    ReportFileError(QObject::tr("Cannot save \"%1\": %2.").arg(QDir::toNativeSeparators(path), why));
    return FALSE;
  }
  file.close();
  SetModifiedFlag(FALSE);
  return TRUE;
}

// The text goes to stderr and is flushed first, because the message box then blocks until it is
// answered.
void CDocument::ReportFileError(const CString& message) {
  std::fprintf(stderr, "%s: %s\n", qPrintable(AppName()), qPrintable(message));
  std::fflush(stderr);
  AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

void CDocument::DeleteContents() {}

// Transfers nothing, so saving a document whose class does not override this leaves an empty file.
void CDocument::Serialize(CArchive&) {}

// TRUE tells the caller it may replace or close the document. Yes passes on the result of DoSave,
// so a cancelled file dialog or a failed write stops the caller just as Cancel does; No goes on
// and leaves the modified flag set.
BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  const CString name = m_strPathName.isEmpty() ? m_strTitle : QFileInfo(m_strPathName).fileName();
  switch (AfxMessageBox(QObject::tr("Save changes to %1?").arg(name), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES: return DoSave(m_strPathName);
    case IDNO: return TRUE;
    default: return FALSE;
  }
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) { return SaveModified(); }

void CDocument::OnCloseDocument() {
  // A copy is walked because RemoveView erases from m_viewList.
  const std::vector<CView*> views = m_viewList;
  for (CView* v : views) RemoveView(v);
  // Called here and not left to the destructor, where a derived class's override would no longer
  // be reached.
  DeleteContents();
  if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
  // Must stay the last step, since the object may be gone afterwards. The template link was cut
  // above, so the destructor has no template left to tell.
  if (m_bAutoDelete) delete this;
}

// An empty path means "ask": the dialog starts with the current path, or with the title when there
// is none. FALSE comes back for a cancelled dialog, a missing application object or a failed
// write. With bReplace FALSE a copy is written and the document keeps its path and title.
BOOL CDocument::DoSave(const CString& path, BOOL bReplace) {
  CString newName = path;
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
  if (bReplace) SetPathName(newName);
  return TRUE;
}

// A document without a path counts as not existing, skips both checks and reaches DoSave with an
// empty name, which opens the dialog.
void CDocument::OnFileSave() {
  const QByteArray name = AfxEncodeFileName(m_strPathName);
  struct stat st {};
  const bool exists = !name.isEmpty() && ::stat(name.constData(), &st) == 0;
  // A file that has become read-only is saved under another name (the file
  // dialog asks before it replaces one).
  if (exists && ::access(name.constData(), W_OK) != 0) {
    DoSave(CString());
    return;
  }
  // A file of 0 bytes has nothing to lose and is saved without a question; one of 7 bytes brings
  // up "holds 7 bytes".
  if (exists && S_ISREG(st.st_mode) && st.st_size > 0 && !ConfirmEmptying(m_strPathName, st.st_size)) return;
  DoSave(m_strPathName);
}

BOOL CDocument::ConfirmEmptying(const CString& path, qint64 size) {
  // What Save writes is an empty file; one that holds data is not one that
  // was saved here.
  const CString question = QObject::tr("\"%1\" holds %2.\nSaving replaces it with an empty file. Save anyway?")
                               .arg(QDir::toNativeSeparators(path), SizeText(size));
  return AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

void CDocument::OnFileSaveAs() { DoSave(CString()); }

void CDocument::AssertValid() const { CCmdTarget::AssertValid(); }

void CDocument::Dump(CDumpContext& dc) const {
  CCmdTarget::Dump(dc);
  dc << "title = " << qPrintable(m_strTitle) << "\npath name = " << qPrintable(m_strPathName) << "\n";
}

// ---------------------------------------------------------------------------
// Document templates

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {
  // A missing resource becomes an empty string, which later splits into a single empty field
  // rather than none.
  m_strDocStrings = res::LoadString(nIDResource).value_or(CString());
}

CDocTemplate::~CDocTemplate() = default;

// The document string is a list of fields parted by newlines. With "A\nB\n\nC", index 1 gives "B",
// index 2 gives an empty string and still TRUE, and index 4 clears rString and returns FALSE.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  const QStringList fields = m_strDocStrings.split(QLatin1Char('\n'));
  if (index < 0 || index >= fields.size()) {
    rString.clear();
    return FALSE;
  }
  rString = fields.at(index);
  return TRUE;
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

// The test leaves a document that belongs to another template alone, and makes a second call for
// the same document harmless.
void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  if (pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

// Returns null when there is no class or no object could be made. Otherwise the document is
// already tied to this template, and deleting it undoes the tie through its destructor.
CDocument* CDocTemplate::CreateNewDocument() {
  if (m_pDocClass == nullptr) {
    TRACE("Error: the document template has no document class\n");
    return nullptr;
  }
  auto* doc = static_cast<CDocument*>(AfxCreateObjectOfKind(m_pDocClass, RUNTIME_CLASS(CDocument)));
  if (doc == nullptr) return nullptr;
  AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc) {
  if (m_pFrameClass == nullptr) {
    TRACE("Error: the document template has no frame class\n");
    return nullptr;
  }
  auto* frame = static_cast<CFrameWnd*>(AfxCreateObjectOfKind(m_pFrameClass, RUNTIME_CLASS(CFrameWnd)));
  if (frame == nullptr) return nullptr;
  // Carries the document and the view class into LoadFrame. It is a local, so it is valid only
  // during that call.
  CCreateContext context;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  if (!frame->LoadFrame(m_nIDResource, &context)) {
    TRACE("Warning: could not create the frame\n");
    delete frame;
    return nullptr;
  }
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* pDoc) {
  CString title;
  // Both tests are needed: GetDocString returns TRUE for a field that is present but empty.
  if (!GetDocString(title, docName) || title.isEmpty()) title = QObject::tr("Untitled");
  pDoc->SetTitle(title);
}

void CDocTemplate::CloseAllDocuments() {
  // GetDocuments returns a vector by value, so the loop is not disturbed when closing a document
  // changes the template.
  for (CDocument* doc : GetDocuments()) {
    // Closing a frame closes its document; a document without a frame is
    // closed here.
    std::vector<QPointer<QWidget>> windows;
    // The windows are gathered before the first is closed, because closing one may delete the
    // document together with the view list walked here. A QPointer turns null when its widget is
    // destroyed, which the next loop tests.
    for (CView* v : doc->GetViews()) {
      if (CFrameWnd* frame = v->GetParentFrame()) windows.emplace_back(frame->GetSafeHwnd());
    }
    for (const QPointer<QWidget>& w : windows) {
      if (w != nullptr) w->close();
    }
    // By now doc may point to freed memory, so its address is merely compared with a fresh list;
    // it is used again only when the template still holds it.
    const std::vector<CDocument*> left = GetDocuments();
    if (std::find(left.begin(), left.end(), doc) != left.end()) doc->OnCloseDocument();
  }
}

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  if (m_pOnlyDoc != nullptr) {
    CDocument* doc = m_pOnlyDoc;
    // The tie is cut before the delete, so the document's destructor does not call back into a
    // template that is itself being destroyed.
    RemoveDocument(doc);
    delete doc;
  }
}

// Expects the slot to be free: a second document would overwrite the pointer and the first would
// no longer be deleted with the template.
void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  ASSERT(m_pOnlyDoc == nullptr);
  CDocTemplate::AddDocument(pDoc);
  m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

std::vector<CDocument*> CSingleDocTemplate::GetDocuments() const {
  return m_pOnlyDoc != nullptr ? std::vector<CDocument*>{m_pOnlyDoc} : std::vector<CDocument*>{};
}

// Opens path, or starts an empty document when path is empty. Returns null when the user cancels
// the save question or when a step fails; a document created by this very call is then deleted,
// which also empties m_pOnlyDoc, so the next call starts afresh.
CDocument* CSingleDocTemplate::OpenDocumentFile(const CString& path, BOOL bMakeVisible) {
  CDocument* doc = m_pOnlyDoc;
  const bool created = doc == nullptr;
  if (!created) {
    if (!doc->SaveModified()) return nullptr;
  } else {
    doc = CreateNewDocument();
    if (doc == nullptr) {
      AfxMessageBox(QObject::tr("Failed to create empty document."), MB_OK | MB_ICONSTOP);
      return nullptr;
    }
  }

  // The document is loaded before a frame is made for it, so a file that
  // cannot be opened leaves no window behind.
  if (path.isEmpty()) {
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) {
      TRACE("CDocument::OnNewDocument returned FALSE\n");
      if (created) delete doc;
      return nullptr;
    }
  } else {
    // The flag can still be set after SaveModified, when the answer was No. It is remembered so
    // that a failed open puts it back whatever an override of OnOpenDocument did to it.
    const BOOL wasModified = doc->IsModified();
    if (!doc->OnOpenDocument(path)) {
      // The user has been told what went wrong; the document is as it was.
      if (created)
        delete doc;
      else
        doc->SetModifiedFlag(wasModified);
      return nullptr;
    }
    doc->SetPathName(path);
  }

  CFrameWnd* frame = nullptr;
  bool becomesMain = false;
  if (created) {
    frame = CreateNewFrame(doc);
    if (frame == nullptr) {
      delete doc;
      return nullptr;
    }
    CWinApp* app = AfxGetApp();
    // The first frame made while no main window exists takes that place. It is set before
    // InitialUpdateFrame, which is then told not to show the frame.
    if (app != nullptr && app->m_pMainWnd == nullptr) {
      AfxSetMainWnd(frame);
      becomesMain = true;
    }
  } else if (CView* view = doc->GetFirstView()) {
    // A reused document keeps its window. If it has no view, frame stays null and the update below
    // is skipped.
    frame = view->GetParentFrame();
  }
  // The application shows its main window itself once start-up is done.
  if (frame != nullptr) InitialUpdateFrame(frame, doc, bMakeVisible && !becomesMain);
  return doc;
}

// ---------------------------------------------------------------------------
// Command line

void CCommandLineInfo::ParseParam(const CString& param, BOOL bFlag, BOOL) {
  // Options were handled by the process entry; nothing here takes flags.
  if (bFlag) return;
  // The first name wins: with the arguments "a" and "b", "a" is opened and "b" is ignored.
  if (m_strFileName.isEmpty()) {
    m_strFileName = param;
    m_nShellCommand = FileOpen;
  }
}

// ---------------------------------------------------------------------------
// Templates of the application

CDocManager::~CDocManager() {
  // The manager owns its templates. AddDocTemplate refuses a pointer it already holds, as a
  // duplicate would be deleted twice here.
  for (CDocTemplate* t : m_templateList) delete t;
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
  if (pTemplate != nullptr &&
      std::find(m_templateList.begin(), m_templateList.end(), pTemplate) == m_templateList.end())
    m_templateList.push_back(pTemplate);
}

void CDocManager::CloseAllDocuments() {
  for (CDocTemplate* t : m_templateList) t->CloseAllDocuments();
}

// ---------------------------------------------------------------------------
// The application

CRuntimeClass CWinApp::classCWinApp = {"CWinApp", static_cast<int>(sizeof(CWinApp)), 0xFFFF, nullptr,
                                       RUNTIME_CLASS(CCmdTarget)};
CRuntimeClass* CWinApp::GetRuntimeClass() const { return RUNTIME_CLASS(CWinApp); }

// The entry with AfxSig_end closes the table. The map also refers to CCmdTarget's map, so a
// command not listed here can be looked up in the base class.
const AFX_MSGMAP* CWinApp::GetThisMessageMap() {
  typedef CWinApp ThisClass;
  static const AFX_MSGMAP_ENTRY entries[] = {
      ON_COMMAND(ID_APP_EXIT, OnAppExit)
      {0, 0, 0, 0, AfxSig_end, nullptr}};
  static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
  return &map;
}
const AFX_MSGMAP* CWinApp::GetMessageMap() const { return GetThisMessageMap(); }

CWinApp::CWinApp(const char* lpszAppName) {
  if (lpszAppName != nullptr) m_pszAppName = QString::fromUtf8(lpszAppName);
  AfxSetApp(this);
}

CWinApp::~CWinApp() {
  // Deleting the manager deletes the templates and with them an open document, so this comes
  // first, while AfxGetApp can still return this object.
  delete m_pDocManager;
  m_pDocManager = nullptr;
  if (AfxGetApp() == this) AfxSetApp(nullptr);
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  // Without a window there would be nothing for the user to close, so the event loop is not
  // entered; ExitInstance still supplies the exit code.
  if (m_pMainWnd == nullptr || m_pMainWnd->GetSafeHwnd() == nullptr) {
    TRACE("Warning: no main window, the application ends\n");
    return ExitInstance();
  }
  m_nExitCode = QApplication::exec();
  return ExitInstance();
}

int CWinApp::ExitInstance() { return m_nExitCode; }

void CWinApp::SetRegistryKey(const CString& key) { m_pszRegistryKey = key; }

namespace {
const char kRecentFileSection[] = "Recent File List";
}  // namespace

CProfile CWinApp::GetProfile() const {
  return CProfile(m_pszRegistryKey.isEmpty() ? m_pszAppName : m_pszRegistryKey, m_pszAppName);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  // A request for 20 entries is cut to 16. Zero turns the list off: nothing is read here, and
  // AddToRecentFileList returns at once.
  m_nMaxMRU = std::min<UINT>(nMaxMRU, 16);
  m_recentFiles.clear();
  if (m_nMaxMRU == 0) return;
  const CProfile profile = GetProfile();
  QString reason;
  if (!profile.ReadList(QLatin1String(kRecentFileSection), int(m_nMaxMRU), m_recentFiles, reason))
    ReportProfileProblem(QObject::tr("the recent-file list was not read from %1: %2").arg(profile.GetFileName(), reason));
}

void CWinApp::AddToRecentFileList(const CString& path) {
  if (m_nMaxMRU == 0 || path.isEmpty()) return;
  const QString entry = DocumentPath(path);
  // Moves entry to the front without duplicates and cuts the tail. With room for three, [a, b, c]
  // becomes [b, a, c] for b and [d, a, b] for d.
  const auto putFirst = [&](QStringList list) {
    list.removeAll(entry);
    list.prepend(entry);
    return list.mid(0, int(m_nMaxMRU));
  };
  // The list is read anew under the profile's lock: another instance may have
  // changed it since this one read it.
  CProfile profile = GetProfile();
  QString reason;
  QStringList written;
  if (profile.UpdateList(QLatin1String(kRecentFileSection), int(m_nMaxMRU), putFirst, written, reason)) {
    m_recentFiles = written;
  } else {
    // When the profile cannot be written, this instance's own list still gets the entry for the
    // rest of the run.
    m_recentFiles = putFirst(m_recentFiles);
    ReportProfileProblem(QObject::tr("the recent-file list was not saved to %1: %2").arg(profile.GetFileName(), reason));
  }
}

// Reports on stderr without a message box, so trouble with the recent-file list does not interrupt
// opening or saving.
void CWinApp::ReportProfileProblem(const CString& message) const {
  std::fprintf(stderr, "%s: %s\n", qPrintable(AppName()), qPrintable(message));
  std::fflush(stderr);
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  if (m_pDocManager == nullptr) m_pDocManager = new CDocManager;
  m_pDocManager->AddDocTemplate(pTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const CString& path) {
  if (m_pDocManager == nullptr || m_pDocManager->GetTemplates().empty()) {
    TRACE("Error: no document template to open %s with\n", qPrintable(path));
    return nullptr;
  }
  // The program has one template, which opens every file.
  return m_pDocManager->GetTemplates().front()->OpenDocumentFile(path);
}

void CWinApp::CloseAllDocuments(BOOL) {
  if (m_pDocManager != nullptr) m_pDocManager->CloseAllDocuments();
}

// Arguments are passed with the flag parameter FALSE, so one that begins with "-" would be taken
// as a file name. The last parameter is TRUE for the final argument.
void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  for (int i = 0; i < m_arguments.size(); ++i)
    rCmdInfo.ParseParam(m_arguments.at(i), FALSE, i + 1 == m_arguments.size());
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // A handler found through OnCmdMsg goes first and OnFileNew is the fallback. Neither tells
      // whether a document came up, so the main window's existence serves as the result.
      if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND)) OnFileNew();
      return m_pMainWnd != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FileNothing:
      return TRUE;
  }
  return FALSE;
}

// fileName goes in as the suggested name and comes out as the choice; a cancelled dialog leaves it
// unchanged and returns FALSE.
BOOL CWinApp::DoPromptFileName(CString& fileName, const CString& title, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
  // The document string may name a filter and an extension; when it does not,
  // the dialog shows every file.
  QString filter;
  // Both fields must be present and filled. "Lists" and ".lst" give "Lists (*.lst);;All Files
  // (*)", where ";;" parts the two filters.
  CString filterName, filterExt;
  if (pTemplate != nullptr && pTemplate->GetDocString(filterName, CDocTemplate::filterName) &&
      pTemplate->GetDocString(filterExt, CDocTemplate::filterExt) && !filterName.isEmpty() &&
      !filterExt.isEmpty())
    filter = QStringLiteral("%1 (*%2);;%3 (*)").arg(filterName, filterExt, QObject::tr("All Files"));
  QWidget* owner = VisibleMainWidget();
  const QString chosen = bOpenFileDialog ? QFileDialog::getOpenFileName(owner, title, fileName, filter)
                                         : QFileDialog::getSaveFileName(owner, title, fileName, filter);
  if (chosen.isEmpty()) return FALSE;
  fileName = chosen;
  return TRUE;
}

void CWinApp::OnFileNew() {
  if (m_pDocManager == nullptr || m_pDocManager->GetTemplates().empty()) {
    TRACE("Error: no document template for a new document\n");
    return;
  }
  // The program has one template: its document is the new one.
  m_pDocManager->GetTemplates().front()->OpenDocumentFile(CString());
}

void CWinApp::OnFileOpen() {
  CString fileName;
  if (!DoPromptFileName(fileName, QObject::tr("Open"), TRUE, nullptr)) return;
  OpenDocumentFile(fileName);
}

// Asks the window to close instead of stopping the event loop, so a window that refuses keeps the
// program running.
void CWinApp::OnAppExit() {
  if (m_pMainWnd != nullptr && m_pMainWnd->GetSafeHwnd() != nullptr) m_pMainWnd->GetSafeHwnd()->close();
}

// Does nothing without a CWinApp object. A name given to the constructor is kept; otherwise the
// title resource is tried, then Qt's application name.
void AfxWinInit(const QStringList& arguments) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return;
  if (app->m_pszAppName.isEmpty()) {
    app->m_pszAppName = res::LoadString(AFX_IDS_APP_TITLE).value_or(QString());
    if (app->m_pszAppName.isEmpty()) app->m_pszAppName = QCoreApplication::applicationName();
  }
  app->m_arguments = arguments;
}
