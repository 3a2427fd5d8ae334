/*
 * Converts template coordinates to pixels: AfxGetDialogBaseUnits measures the font once, and
 * DialogUnitsToPixels scales each value by it through AfxMulDiv.
 */
#include "dialog/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <cstdint>
#include <limits>

int AfxMulDiv(int value, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const int64_t product = static_cast<int64_t>(value) * numerator;
  const int64_t d = denominator;
  const bool negative = (product < 0) != (d < 0);
  const int64_t a = product < 0 ? -product : product;
  const int64_t b = d < 0 ? -d : d;
  // Rounding is done on magnitudes and the sign put back afterwards: for -3 * 1 / 2, (3 + 1) / 2
  // gives 2, so the result is -2.
  const int64_t q = (a + b / 2) / b;
  const int64_t r = negative ? -q : q;
  if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(r);
}

QSize AfxGetDialogBaseUnits(const QFont& font) {
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const QFontMetrics fm(font);
  // Adding 26, half of 52, rounds the average: a total advance of 338 (6.5 each) gives 7.
  const int x = (fm.horizontalAdvance(letters) + 26) / 52;
  return QSize(qMax(1, x), qMax(1, fm.height()));
}

QRect DialogUnitsToPixels(const QSize& base, int x, int y, int cx, int cy) {
  return QRect(AfxMulDiv(x, base.width(), 4), AfxMulDiv(y, base.height(), 8),
               qMax(0, AfxMulDiv(cx, base.width(), 4)), qMax(0, AfxMulDiv(cy, base.height(), 8)));
}
