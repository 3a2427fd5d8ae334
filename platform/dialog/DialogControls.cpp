/*
 * Turns dialog template items into Qt widgets. FindControlBuilder maps an item's class name to a
 * builder, which creates the widget under build.clientArea and sets its text, alignment and focus;
 * ControlGeometry gives the rectangle to place it in. The builders share one DialogBuild, so the
 * order of the items counts: a radio button joins the group that earlier ones left there. Button
 * clicks go to the CDialog as commands, and the window filters the keys of controls that could
 * take Enter for themselves.
 */
#include "dialog/DialogControls.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCharFormat>

#include <cstdint>
#include <limits>

#include "dialog/Dialog.h"
#include "dialog/DialogUnits.h"
#include "dialog/DialogWindow.h"
#include "dialog/GroupBoxFrame.h"
#include "dialog/RadioGroup.h"
#include "base/WindowStyles.h"

namespace {

// Control styles of the templates.
constexpr uint32_t BS_TYPEMASK = 0x0000000F;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;
constexpr uint32_t BS_CHECKBOX = 0x2;
constexpr uint32_t BS_AUTOCHECKBOX = 0x3;
constexpr uint32_t BS_RADIOBUTTON = 0x4;
constexpr uint32_t BS_GROUPBOX = 0x7;
constexpr uint32_t BS_AUTORADIOBUTTON = 0x9;

constexpr uint32_t SS_TYPEMASK = 0x0000001F;
constexpr uint32_t SS_CENTER = 0x1;
constexpr uint32_t SS_RIGHT = 0x2;
constexpr uint32_t SS_ICON = 0x3;
constexpr uint32_t SS_NOPREFIX = 0x80;

constexpr uint32_t ES_CENTER = 0x1;
constexpr uint32_t ES_RIGHT = 0x2;

constexpr uint32_t MCS_WEEKNUMBERS = 0x4;

constexpr int kIconSize = 32;

// The class has to be checked too, because the low style bits mean different things per class: 3
// is SS_ICON on a static but BS_AUTOCHECKBOX on a button.
bool IsIcon(const res::DialogItem& item) {
  return item.cls == QLatin1String("Static") && (item.style & SS_TYPEMASK) == SS_ICON;
}

// A control without WS_TABSTOP is skipped by Tab but still takes the focus when clicked.
Qt::FocusPolicy FocusPolicyOf(const res::DialogItem& item) {
  return (item.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;
}

bool Fits(const QSize& need, const QSize& room) {
  return need.width() <= room.width() && need.height() <= room.height();
}

// Makes the calendar's month grid fit its rectangle: the day names in a
// smaller font first, single letters as the last resort.
void FitCalendar(QCalendarWidget* cal, const QSize& room) {
  // The size hint is measured with the current header settings, so anything that widens the grid,
  // such as the week numbers, must be set before this call.
  if (Fits(cal->minimumSizeHint(), room)) return;
  QTextCharFormat header = cal->headerTextFormat();
  QFont font = cal->font();
  // Starting from a 9 point font this tries 8, 7 and 6 and stops at the first that fits. A font
  // sized in pixels has a point size of -1, so the loop is skipped and the single letters are
  // used.
  for (qreal pt = font.pointSizeF() - 1; pt >= 6; pt -= 1) {
    font.setPointSizeF(pt);
    header.setFont(font);
    cal->setHeaderTextFormat(header);
    if (Fits(cal->minimumSizeHint(), room)) return;
  }
  // The last shrunken font is dropped again: single letters are shown in the default header
  // format. Whether they fit is not measured.
  cal->setHeaderTextFormat(QTextCharFormat());
  cal->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
}

QAbstractButton* MakeRadioButton(const res::DialogItem& item, DialogBuild& build) {
  auto* radio = new QRadioButton(item.text, build.clientArea);
  // The first radio button of a run creates the group, and later ones join it as long as
  // build.radioGroup stays set. A new run begins once that pointer is null again.
  if (build.radioGroup == nullptr) build.radioGroup = new RadioGroup(build.window);
  build.radioGroup->AddRadio(radio);
  return radio;
}

QAbstractButton* MakePushButton(const res::DialogItem& item, DialogBuild& build) {
  auto* push = new QPushButton(item.text, build.clientArea);
  // Auto-default lets a push button become the default while it has the focus, which is how
  // DialogWindow::PressDefault finds it by isDefault().
  push->setAutoDefault(true);
  if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) push->setDefault(true);
  return push;
}

QWidget* BuildButton(const res::DialogItem& item, DialogBuild& build) {
  // The type is a number in the low four bits, not a set of flags, so it is masked and compared
  // whole: BS_AUTORADIOBUTTON (0x9) also contains the bit of BS_DEFPUSHBUTTON (0x1).
  const uint32_t type = item.style & BS_TYPEMASK;
  // A group box returns early: it gets no click handler, key filter or tab stop, and is recorded
  // in build.groupBoxes.
  if (type == BS_GROUPBOX) {
    auto* box = new GroupBoxFrame(item.text, build.clientArea);
    build.groupBoxes.push_back(box);
    return box;
  }
  QAbstractButton* button = nullptr;
  if (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON) {
    button = MakeRadioButton(item, build);  // its group gives the focus policy
  } else {
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX)
      button = new QCheckBox(item.text, build.clientArea);
    else
      button = MakePushButton(item, build);
    button->setFocusPolicy(FocusPolicyOf(item));
  }
  // Under GNOME, Qt's platform theme has Enter press the focused button, as
  // GTK does; in a dialog Enter belongs to the default button, and on a push
  // button that has the focus it presses that one (it is the default then).
  if (qobject_cast<QPushButton*>(button) == nullptr) button->installEventFilter(build.window);
  // The handler copies the pointer and the id rather than keeping a reference to build, which may
  // be gone by the time of a click. With build.window as context the connection ends with the
  // window; the dialog must exist for as long as clicks can arrive.
  CDialog* dialog = build.dialog;
  const UINT id = static_cast<UINT>(item.id);
  QObject::connect(button, &QAbstractButton::clicked, build.window, [dialog, id] { dialog->OnCmdMsg(id, BN_CLICKED); });
  return button;
}

// An icon static's picture fills its square in device pixels: the icon is
// pixel art, and of its drawings the largest whole-number enlargement that
// fits is shown at its own size (at a ratio of 1.5 the 16-pixel drawing
// three times, at 2 the 32-pixel one twice), never a smoothed one.
void ShowIcon(QLabel* label, const res::DialogItem& item, const DialogBuild& build) {
  const QIcon icon = res::LoadIcon(item.iconId);
  if (icon.isNull()) TRACE("Error: dialog %u: no icon %d\n", build.templateId, item.iconId);
  const qreal ratio = build.window->devicePixelRatio();
  // The cast truncates, so the tiny addition keeps a product that floating point left just under a
  // whole number from losing a pixel. At a ratio of 1.5 the room is 48.
  const int room = static_cast<int>(kIconSize * ratio + 1e-9);
  // Asked for at ratio 1.0, the size counts device pixels. Setting the real ratio afterwards makes
  // a 48-pixel picture at 1.5 take up 32 logical pixels, without scaling.
  QPixmap picture = icon.pixmap(QSize(room, room), 1.0);
  picture.setDevicePixelRatio(ratio);
  label->setPixmap(picture);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QWidget* BuildStatic(const res::DialogItem& item, DialogBuild& build) {
  auto* label = new QLabel(build.clientArea);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  label->setFocusPolicy(Qt::NoFocus);
  const uint32_t type = item.style & SS_TYPEMASK;
  // An icon static returns before the text is set, since a QLabel shows either a pixmap or a text.
  if (IsIcon(item)) {
    ShowIcon(label, item, build);
    return label;
  }
  label->setText((item.style & SS_NOPREFIX) ? item.text : StripPrefix(item.text));
  Qt::Alignment align = Qt::AlignLeft;
  // Compared as whole values, because SS_ICON (3) has the bits of both SS_CENTER and SS_RIGHT.
  // Other types stay left-aligned.
  if (type == SS_CENTER) align = Qt::AlignHCenter;
  if (type == SS_RIGHT) align = Qt::AlignRight;
  label->setAlignment(align | Qt::AlignTop);
  return label;
}

QWidget* BuildEdit(const res::DialogItem& item, DialogBuild& build) {
  auto* edit = new QLineEdit(build.clientArea);
  // What is typed or pasted is kept whole.
  edit->setMaxLength(std::numeric_limits<int>::max());
  Qt::Alignment align = Qt::AlignLeft;
  // These are tested as separate bits; with both set, right alignment wins.
  if (item.style & ES_CENTER) align = Qt::AlignHCenter;
  if (item.style & ES_RIGHT) align = Qt::AlignRight;
  edit->setAlignment(align | Qt::AlignTop);
  edit->setFrame((item.style & WS_BORDER) != 0);
  edit->setFocusPolicy(FocusPolicyOf(item));
  return edit;
}

QWidget* BuildMonthCalendar(const res::DialogItem& item, DialogBuild& build) {
  auto* cal = new QCalendarWidget(build.clientArea);
  cal->setVerticalHeaderFormat((item.style & MCS_WEEKNUMBERS) ? QCalendarWidget::ISOWeekNumbers
                                                              : QCalendarWidget::NoVerticalHeader);
  cal->setFocusPolicy(FocusPolicyOf(item));
  // The focus proxy is the inner view that receives the key presses, so the focus policy and the
  // Enter filter have to be set on it as well as on the calendar.
  if (QWidget* view = cal->focusProxy()) {
    view->setFocusPolicy(FocusPolicyOf(item));
    view->installEventFilter(build.window);
  }
  // The calendar has not been placed yet, so its room is computed from the template with the same
  // conversion that ControlGeometry uses.
  FitCalendar(cal, DialogUnitsToPixels(build.baseUnits, item.x, item.y, item.cx, item.cy).size());
  return cal;
}

}  // namespace

// "Save && E&xit" becomes "Save & Exit": the first '&' of a pair is written and the second
// skipped, while a single one is dropped. A lone '&' at the end is dropped too, the bounds check
// keeping the look-ahead inside the text.
QString StripPrefix(const QString& text) {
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

ControlBuilder FindControlBuilder(const QString& cls) {
  static const struct {
    const char* cls;
    ControlBuilder build;
  } builders[] = {
      {"Button", BuildButton},
      {"Static", BuildStatic},
      {"Edit", BuildEdit},
      {"SysMonthCal32", BuildMonthCalendar},
  };
  // The match is exact and case-sensitive. Callers have to check for null before they call the
  // result.
  for (const auto& b : builders) {
    if (cls == QLatin1String(b.cls)) return b.build;
  }
  return nullptr;
}

QRect ControlGeometry(const res::DialogItem& item, const QSize& base) {
  const QRect rect = DialogUnitsToPixels(base, item.x, item.y, item.cx, item.cy);
  // The template still decides the icon's position. The size must match the logical size that
  // ShowIcon prepares the picture for.
  return IsIcon(item) ? QRect(rect.topLeft(), QSize(kIconSize, kIconSize)) : rect;
}
