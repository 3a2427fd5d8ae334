/*
 * Copies text between one dialog control and one string, in the direction the CDataExchange object
 * carries. A missing control, or one of a kind not handled here, is traced and leaves the string
 * as it was.
 */
#include "dialog/DataExchange.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "dialog/Dialog.h"

namespace {

// Reads the text of a control into value, or writes value into it.
template <typename Control>
void ExchangeText(Control* control, bool save, CString& value) {
  if (save)
    value = control->text();
  else
    control->setText(value);
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  if (pDX == nullptr || pDX->m_pDlgWnd == nullptr) return;
  QWidget* w = pDX->m_pDlgWnd->GetDlgItem(nIDC);
  if (w == nullptr) {
    TRACE("Error: no control with id %d for data exchange\n", nIDC);
    return;
  }
  const bool save = pDX->m_bSaveAndValidate != FALSE;
  // QWidget itself has no text, so the concrete kind must be found first; QAbstractButton covers
  // push buttons, check boxes and radio buttons.
  if (auto* edit = qobject_cast<QLineEdit*>(w))
    ExchangeText(edit, save, value);
  else if (auto* label = qobject_cast<QLabel*>(w))
    ExchangeText(label, save, value);
  else if (auto* button = qobject_cast<QAbstractButton*>(w))
    ExchangeText(button, save, value);
  else
    TRACE("Error: control %d has no text for data exchange\n", nIDC);
}
