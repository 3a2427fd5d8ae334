/*
 * Builds a Qt dialog from a resource template, runs it modally and routes its buttons and keys
 * back to the owning CDialog. DoModal leads: it loads and checks the template, creates the widgets
 * scaled from dialog units, calls OnInitDialog, enters the event loop and then takes the window
 * down. DialogWindow turns Enter, Escape and the close box into a button click, a command or
 * OnCancel; EndDialog stores the result and ends the loop. Impl holds the window and controls
 * through guarded pointers, so the accessors give null or zero when no dialog runs. UpdateData
 * picks the direction in which DDX_Text copies text.
 */
#include "Dialog.h"

#include "Resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCharFormat>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

// ---------------------------------------------------------------------------
// Window and control styles of the templates.
namespace {

// Bits of a template's or an item's style word. The low bits are shared between control classes:
// 0x1 is a default push button, a centred static or a centred edit, so an item's class has to be
// known before its low bits are read.
constexpr uint32_t WS_TABSTOP = 0x00010000;
constexpr uint32_t WS_GROUP = 0x00020000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_DISABLED = 0x08000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t DS_SETFONT = 0x00000040;

// The button type is a number in the low four bits, not a set of flags: 0x3 is an automatic check
// box, not 0x1 and 0x2 together. Mask with BS_TYPEMASK first, then compare for equality.
constexpr uint32_t BS_TYPEMASK = 0x0000000F;
constexpr uint32_t BS_PUSHBUTTON = 0x0;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;
constexpr uint32_t BS_CHECKBOX = 0x2;
constexpr uint32_t BS_AUTOCHECKBOX = 0x3;
constexpr uint32_t BS_RADIOBUTTON = 0x4;
constexpr uint32_t BS_GROUPBOX = 0x7;
constexpr uint32_t BS_AUTORADIOBUTTON = 0x9;

// The static's type is a number under the mask as well, while SS_NOPREFIX (0x80) lies outside the
// mask and can go with whichever type is set.
constexpr uint32_t SS_TYPEMASK = 0x0000001F;
constexpr uint32_t SS_CENTER = 0x1;
constexpr uint32_t SS_RIGHT = 0x2;
constexpr uint32_t SS_ICON = 0x3;
constexpr uint32_t SS_NOPREFIX = 0x80;

constexpr uint32_t ES_CENTER = 0x1;
constexpr uint32_t ES_RIGHT = 0x2;

constexpr uint32_t MCS_WEEKNUMBERS = 0x4;

constexpr int kIconSize = 32;

// The text of a static without SS_NOPREFIX: "&&" shows one '&', a single '&'
// marks the next letter as the mnemonic and is not shown.
QString StripPrefix(const QString& text) {
  // QLabel shows '&' literally when it has no buddy, so the marks are taken out by hand. "A && B
  // &C" becomes "A & B C"; a single '&' at the very end is dropped.
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

// A group box as the template draws it: an etched frame whose top line runs
// through the middle of the title's height, the title over the line near the
// left. It is a sibling of the controls it frames, stacked below them, and
// lets every mouse event through.
class GroupBoxFrame final : public QWidget {
 public:
  GroupBoxFrame(const QString& title, QWidget* parent) : QWidget(parent), m_title(title) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }
  QString title() const { return m_title; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFontMetrics fm(font());
    // With a font 16 pixels high the top line lies at y = 7. A box too small for two lines below
    // that point is not drawn.
    const int top = fm.height() / 2 - 1;
    const int w = width();
    const int h = height();
    if (w < 2 || h - top < 2) return;
    // The gap in the top line that the title sits in: 1 pixel on each side.
    const int textLeft = kTitleIndent;
    const int textWidth = m_title.isEmpty() ? 0 : fm.horizontalAdvance(m_title);
    // For a title 40 pixels wide the text covers columns 8 to 47, gapLeft is 7 and gapRight 49, so
    // the line stops at column 6 and resumes at 49.
    const int gapLeft = textLeft - 1;
    const int gapRight = textLeft + textWidth + 1;

    // Both passes use the same gap columns although their frames are shifted by one pixel, so
    // neither line runs into the title.
    auto frame = [&](int x0, int y0, int x1, int y1) {
      // Top line with the title's gap, then left, bottom and right.
      if (textWidth > 0) {
        if (gapLeft > x0) p.drawLine(x0, y0, gapLeft - 1, y0);
        if (gapRight <= x1) p.drawLine(gapRight, y0, x1, y0);
      } else {
        p.drawLine(x0, y0, x1, y0);
      }
      p.drawLine(x0, y0, x0, y1);
      p.drawLine(x0, y1, x1, y1);
      p.drawLine(x1, y0, x1, y1);
    };
    // Etched: a shadow frame with a highlight frame one pixel to the lower right.
    p.setPen(palette().color(QPalette::Light));
    // The highlight goes first because the shadow frame must win where the two cross.
    frame(1, top + 1, w - 1, h - 1);
    p.setPen(palette().color(QPalette::Dark));
    frame(0, top, w - 2, h - 2);

    if (textWidth > 0) {
      p.setPen(palette().color(QPalette::WindowText));
      p.drawText(QRect(textLeft, 0, qMax(0, w - textLeft), fm.height()), Qt::AlignLeft | Qt::AlignTop,
                 m_title);
    }
  }

 private:
  static constexpr int kTitleIndent = 8;
  QString m_title;
};

}  // namespace

// ---------------------------------------------------------------------------
// The Qt dialog behind one DoModal.
class DialogWindow final : public QDialog {
 public:
  DialogWindow(CDialog* owner, QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags), m_owner(owner) {}

  // After this the window falls back to QDialog's own accept and reject and no longer touches the
  // CDialog.
  void Detach() { m_owner = nullptr; }

  // Escape, the close box and anything else that rejects go to OnCancel, which
  // decides whether the dialog ends.
  void reject() override {
    // OnCancel normally ends in EndDialog, which calls done() and not reject(), so this does not
    // call itself again. An override of OnCancel that leaves EndDialog out keeps the dialog open.
    if (m_owner)
      m_owner->OnCancel();
    else
      QDialog::reject();
  }
  void accept() override {
    if (m_owner)
      m_owner->OnOK();
    else
      QDialog::accept();
  }

  // Enter: the default push button, or IDOK when there is none.
  void PressDefault() {
    // The first visible default button decides. If it is disabled, Enter is used up without
    // effect; IDOK is sent only when there is no visible default button at all.
    for (QPushButton* pb : findChildren<QPushButton*>()) {
      if (pb->isDefault() && pb->isVisible()) {
        if (pb->isEnabled()) pb->click();
        return;
      }
    }
    if (m_owner) m_owner->OnCmdMsg(IDOK, BN_CLICKED);
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // The Enter key of the number pad arrives with the keypad modifier, which must not count as a
    // modifier here. Enter with Ctrl, Shift or Alt goes on to QDialog, as does Escape, which
    // QDialog turns into reject().
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::NoModifier) {
      PressDefault();
      return;
    }
    QDialog::keyPressEvent(e);
  }

  // The month calendar takes Enter for itself; in a dialog Enter belongs to
  // the default button.
  bool eventFilter(QObject* watched, QEvent* event) override {
    // DoModal installs this filter on the calendar's inner view. Returning true keeps the key from
    // the view, so one press does not both choose a date and press the button.
    if (event->type() == QEvent::KeyPress) {
      auto* ke = static_cast<QKeyEvent*>(event);
      const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
      if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        PressDefault();
        return true;
      }
    }
    return QDialog::eventFilter(watched, event);
  }

 private:
  CDialog* m_owner;
};

struct CDialog::Impl {
  struct Control {
    int id;
    QPointer<QWidget> widget;
  };
  // Guarded, because the window is a child of its owner and can be destroyed with it while DoModal
  // is still running.
  QPointer<DialogWindow> window;
  std::vector<Control> controls;
  QSize baseUnits;
  // Tells an end through EndDialog apart from a loop that stopped for another reason; DoModal
  // resets it for each run.
  bool ended = false;
  int result = -1;
};

// ---------------------------------------------------------------------------
// Units

int AfxMulDiv(int value, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // The product is formed in 64 bits, so two ints cannot overflow it. Signs are taken off before
  // rounding to make halves go away from zero: 7 * 6 / 4 gives (42 + 2) / 4 = 11, and -7 * 6 / 4
  // gives -11.
  const int64_t product = static_cast<int64_t>(value) * numerator;
  const int64_t d = denominator;
  const bool negative = (product < 0) != (d < 0);
  const int64_t a = product < 0 ? -product : product;
  const int64_t b = d < 0 ? -d : d;
  const int64_t q = (a + b / 2) / b;
  const int64_t r = negative ? -q : q;
  if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(r);
}

QSize AfxGetDialogBaseUnits(const QFont& font) {
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const QFontMetrics fm(font);
  // The width of the 52 letters is averaged with rounding: 390 pixels give (390 + 26) / 52 = 8,
  // while 389 give 7. The result is held at 1 or more so that units do not collapse to zero
  // pixels.
  const int x = (fm.horizontalAdvance(letters) + 26) / 52;
  return QSize(qMax(1, x), qMax(1, fm.height()));
}

namespace {

QRect UnitsToPixels(const QSize& base, int x, int y, int cx, int cy) {
  // Position and size are rounded separately. With a base of 7 by 13, x = 5 becomes 8.75, so 9
  // pixels, and a width of 50 becomes 87.5, so 88. Negative sizes are raised to 0.
  return QRect(AfxMulDiv(x, base.width(), 4), AfxMulDiv(y, base.height(), 8),
               qMax(0, AfxMulDiv(cx, base.width(), 4)), qMax(0, AfxMulDiv(cy, base.height(), 8)));
}

bool Fits(const QSize& need, const QSize& room) {
  return need.width() <= room.width() && need.height() <= room.height();
}

// Makes the calendar's month grid fit its rectangle: the day names in a
// smaller font first, single letters as the last resort.
void FitCalendar(QCalendarWidget* cal, const QSize& room) {
  if (Fits(cal->minimumSizeHint(), room)) return;
  QTextCharFormat header = cal->headerTextFormat();
  QFont font = cal->font();
  // Starts one point below the current size and stops at the first size that fits: from 8 points
  // it tries 7, then 6. A font sized in pixels reports -1 points, so the loop is skipped and the
  // single letters are used at once.
  for (qreal pt = font.pointSizeF() - 1; pt >= 6; pt -= 1) {
    font.setPointSizeF(pt);
    header.setFont(font);
    cal->setHeaderTextFormat(header);
    if (Fits(cal->minimumSizeHint(), room)) return;
  }
  cal->setHeaderTextFormat(QTextCharFormat());
  cal->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
}

}  // namespace

// ---------------------------------------------------------------------------
// Data exchange

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  // Without a dialog or a matching control the string is left as it was; a missing control is also
  // traced.
  if (pDX == nullptr || pDX->m_pDlgWnd == nullptr) return;
  QWidget* w = pDX->m_pDlgWnd->GetDlgItem(nIDC);
  if (w == nullptr) {
    TRACE("Error: no control with id %d for data exchange\n", nIDC);
    return;
  }
  const bool save = pDX->m_bSaveAndValidate != FALSE;
  // The casts pick the text accessor for the kind of widget. A group box frame and the calendar
  // match none of them and end in the trace below. Text written to a label here does not pass
  // through StripPrefix.
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    if (save)
      value = edit->text();
    else
      edit->setText(value);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    if (save)
      value = label->text();
    else
      label->setText(value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    if (save)
      value = button->text();
    else
      button->setText(value);
  } else {
    TRACE("Error: control %d has no text for data exchange\n", nIDC);
  }
}

// ---------------------------------------------------------------------------
// CDialog

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd), m_impl(new Impl) {}

CDialog::~CDialog() {
  // Should the object go while its window still exists, the window must not
  // call back into it.
  if (m_impl->window) m_impl->window->Detach();
  delete m_impl;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  // TRUE lets DoModal put the focus on the first tab stop. An override that has set the focus
  // itself returns FALSE to keep it.
  return TRUE;
}

void CDialog::OnOK() {
  // UpdateData fails here only when no window exists, and then there is nothing to end.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  // FALSE means that no dialog is running. It says nothing about the values, since DoDataExchange
  // returns no verdict.
  if (!m_impl->window) return FALSE;
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return TRUE;
}

void CDialog::EndDialog(int nResult) {
  // The result is stored before done() because DoModal reads it once the loop has returned. This
  // also works from within OnInitDialog: ended is then set before the loop starts, and DoModal
  // skips the loop.
  m_impl->ended = true;
  m_impl->result = nResult;
  if (m_impl->window) m_impl->window->done(nResult);
}

QWidget* CDialog::GetDlgItem(int nID) const {
  if (!m_impl->window) return nullptr;
  for (const Impl::Control& c : m_impl->controls) {
    // Where several items share an id, the first one in template order is found.
    if (c.id == nID) return c.widget.data();
  }
  return nullptr;
}

QDialog* CDialog::GetDialog() const { return m_impl->window.data(); }

int CDialog::GetControlCount() const {
  return m_impl->window ? static_cast<int>(m_impl->controls.size()) : 0;
}

QWidget* CDialog::GetControl(int index) const {
  if (!m_impl->window || index < 0 || index >= static_cast<int>(m_impl->controls.size())) return nullptr;
  return m_impl->controls[static_cast<size_t>(index)].widget.data();
}

void CDialog::MapDialogRect(CRect* rect) const {
  if (rect == nullptr || !m_impl->window) return;
  // With a base of 8 by 16, the rectangle (7, 10, 57, 24) has its origin at (14, 20) and measures
  // 100 by 28 pixels, which gives (14, 20, 114, 48).
  const QRect r = UnitsToPixels(m_impl->baseUnits, rect->left, rect->top, rect->Width(), rect->Height());
  *rect = CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

int CDialog::DoModal() {
  // Impl has room for one window, so a second call while the first is running is refused.
  if (m_impl->window) {
    TRACE("Error: dialog %u is already running\n", m_nIDTemplate);
    return -1;
  }
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    TRACE("Error: a dialog needs the application object\n");
    return -1;
  }
  const std::optional<res::DialogTemplate> tpl = res::LoadDialog(static_cast<int>(m_nIDTemplate));
  if (!tpl) {
    TRACE("Error: no dialog template %u\n", m_nIDTemplate);
    return -1;
  }
  // Classes are checked before anything is created, so a failure leaves nothing to undo. The last
  // branch of the building loop relies on this: what is not a button, static or edit is taken to
  // be the calendar.
  for (const res::DialogItem& item : tpl->items) {
    if (item.cls != QLatin1String("Button") && item.cls != QLatin1String("Static") &&
        item.cls != QLatin1String("Edit") && item.cls != QLatin1String("SysMonthCal32")) {
      TRACE("Error: dialog %u: unknown control class %s\n", m_nIDTemplate, qPrintable(item.cls));
      return -1;
    }
  }

  // The owner: the parent's window, else the application's main window.
  QWidget* owner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
  if (owner == nullptr && AfxGetMainWnd() != nullptr) owner = AfxGetMainWnd()->GetSafeHwnd();
  if (owner != nullptr) owner = owner->window();

  // CustomizeWindowHint turns off Qt's default title-bar buttons, so the close box appears only
  // when the template asks for a system menu.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (tpl->style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  auto* window = new DialogWindow(this, owner, flags);
  m_impl->window = window;
  m_impl->controls.clear();
  m_impl->ended = false;
  m_impl->result = -1;

  QFont font = QApplication::font();
  if ((tpl->style & DS_SETFONT) && !tpl->faceName.isEmpty()) {
    font = QFont(tpl->faceName, tpl->pointSize > 0 ? tpl->pointSize : 8);
  }
  // The controls inherit this font, and the same font gives the base units below. The two must
  // agree, or texts and rectangles no longer match in size.
  window->setFont(font);
  window->setWindowTitle(tpl->caption);
  const QSize base = AfxGetDialogBaseUnits(font);
  m_impl->baseUnits = base;
  window->setFixedSize(qMax(1, AfxMulDiv(tpl->cx, base.width(), 4)), qMax(1, AfxMulDiv(tpl->cy, base.height(), 8)));

  std::vector<QWidget*> tabStops;
  std::vector<GroupBoxFrame*> groupBoxes;
  QButtonGroup* radioGroup = nullptr;

  for (const res::DialogItem& item : tpl->items) {
    const QRect rect = UnitsToPixels(base, item.x, item.y, item.cx, item.cy);
    const bool tabStop = (item.style & WS_TABSTOP) != 0;
    // WS_GROUP starts a new group of radio buttons.
    if (item.style & WS_GROUP) radioGroup = nullptr;
    QWidget* widget = nullptr;
    const int id = item.id;

    if (item.cls == QLatin1String("Button")) {
      const uint32_t type = item.style & BS_TYPEMASK;
      if (type == BS_GROUPBOX) {
        auto* box = new GroupBoxFrame(item.text, window);
        groupBoxes.push_back(box);
        widget = box;
      } else if (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON) {
        auto* radio = new QRadioButton(item.text, window);
        // Qt would otherwise treat all radio buttons under one parent as a single exclusive set.
        // The button groups limit exclusion to the run of buttons since the last WS_GROUP.
        radio->setAutoExclusive(false);
        if (radioGroup == nullptr) {
          radioGroup = new QButtonGroup(window);
          radioGroup->setExclusive(true);
        }
        radioGroup->addButton(radio);
        widget = radio;
      } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) {
        widget = new QCheckBox(item.text, window);
      } else {
        auto* push = new QPushButton(item.text, window);
        // An auto-default button becomes the default while it has the focus, so Enter presses the
        // focused push button before the template's own default.
        push->setAutoDefault(true);
        if (type == BS_DEFPUSHBUTTON) push->setDefault(true);
        widget = push;
      }
      // A group box is not a QAbstractButton and is skipped here. For the others a click becomes a
      // command with the item's id, which is how IDOK and IDCANCEL reach OnOK and OnCancel through
      // the message map.
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        QObject::connect(button, &QAbstractButton::clicked, window,
                         [this, id] { OnCmdMsg(static_cast<UINT>(id), BN_CLICKED); });
      }
    } else if (item.cls == QLatin1String("Static")) {
      auto* label = new QLabel(window);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(false);
      label->setFocusPolicy(Qt::NoFocus);
      const uint32_t type = item.style & SS_TYPEMASK;
      if (type == SS_ICON) {
        const QIcon icon = res::LoadIcon(item.iconId);
        if (icon.isNull()) TRACE("Error: dialog %u: no icon %d\n", m_nIDTemplate, item.iconId);
        label->setPixmap(icon.pixmap(kIconSize, kIconSize));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      } else {
        label->setText((item.style & SS_NOPREFIX) ? item.text : StripPrefix(item.text));
        Qt::Alignment align = Qt::AlignLeft;
        if (type == SS_CENTER) align = Qt::AlignHCenter;
        if (type == SS_RIGHT) align = Qt::AlignRight;
        label->setAlignment(align | Qt::AlignTop);
      }
      widget = label;
    } else if (item.cls == QLatin1String("Edit")) {
      auto* edit = new QLineEdit(window);
      // What is typed or pasted is kept whole.
      edit->setMaxLength(std::numeric_limits<int>::max());
      Qt::Alignment align = Qt::AlignLeft;
      // The bits are tested one after the other, so right alignment wins if both are set.
      if (item.style & ES_CENTER) align = Qt::AlignHCenter;
      if (item.style & ES_RIGHT) align = Qt::AlignRight;
      edit->setAlignment(align | Qt::AlignTop);
      edit->setFrame((item.style & WS_BORDER) != 0);
      edit->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
      widget = edit;
    } else {  // SysMonthCal32
      auto* cal = new QCalendarWidget(window);
      cal->setVerticalHeaderFormat((item.style & MCS_WEEKNUMBERS) ? QCalendarWidget::ISOWeekNumbers
                                                                  : QCalendarWidget::NoVerticalHeader);
      cal->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
      // The calendar passes its focus to an inner view where the keys really arrive, so the policy
      // and the Enter filter must be set there too.
      if (QWidget* view = cal->focusProxy()) {
        view->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        view->installEventFilter(window);
      }
      FitCalendar(cal, rect.size());
      widget = cal;
    }

    // Labels and group boxes refuse the focus, so WS_TABSTOP has no effect on them.
    if (tabStop && widget->focusPolicy() != Qt::NoFocus) tabStops.push_back(widget);
    if (item.cls == QLatin1String("Static") && (item.style & SS_TYPEMASK) == SS_ICON)
      widget->setGeometry(rect.x(), rect.y(), kIconSize, kIconSize);
    else
      widget->setGeometry(rect);
    if (item.style & WS_DISABLED) widget->setEnabled(false);
    // Hiding a child explicitly matters here: Qt shows the remaining children together with the
    // dialog.
    widget->setVisible((item.style & WS_VISIBLE) != 0);
    widget->setProperty("dremoControlId", id);
    m_impl->controls.push_back({id, widget});
  }

  // Frames lie below the controls they frame; the outermost (listed last) lowest.
  for (GroupBoxFrame* box : groupBoxes) box->lower();
  for (size_t i = 1; i < tabStops.size(); ++i) QWidget::setTabOrder(tabStops[i - 1], tabStops[i]);

  // By now the window and the controls exist, so an OnInitDialog override can use GetDlgItem and
  // UpdateData.
  Attach(window);
  const BOOL focusFirst = OnInitDialog();
  // The window is tested again because OnInitDialog may have led to its destruction.
  if (focusFirst && !tabStops.empty() && m_impl->window) tabStops.front()->setFocus(Qt::OtherFocusReason);

  if (!m_impl->ended && m_impl->window) m_impl->window->exec();

  // A result given to EndDialog counts even if the window has been destroyed since.
  int result;
  if (m_impl->ended)
    result = m_impl->result;
  else
    result = m_impl->window ? IDCANCEL : -1;  // hidden by someone else, or destroyed with its owner

  // The impl is emptied before the window is deleted, so the accessors already report no dialog
  // during the deletion, and Detach stops calls back into this object.
  DialogWindow* alive = m_impl->window.data();
  m_impl->window = nullptr;
  m_impl->controls.clear();
  if (alive) {
    alive->Detach();
    delete alive;
  }
  Attach(nullptr);
  return result;
}
