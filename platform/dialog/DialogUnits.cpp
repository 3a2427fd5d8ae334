#include "dialog/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <limits>
#include <memory>

namespace {

// Owners of fontconfig's objects, each freed with its own function.
template <typename T, void (*Destroy)(T*)>
struct FcDeleter {
  void operator()(T* object) const { Destroy(object); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, FcDeleter<FcPattern, FcPatternDestroy>>;
using FcObjectSetPtr = std::unique_ptr<FcObjectSet, FcDeleter<FcObjectSet, FcObjectSetDestroy>>;
using FcFontSetPtr = std::unique_ptr<FcFontSet, FcDeleter<FcFontSet, FcFontSetDestroy>>;

bool IsInstalledFamily(const FcChar8* family) {
  const FcPatternPtr pattern(
      FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family, static_cast<char*>(nullptr)));
  const FcObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr)));
  if (pattern == nullptr || objects == nullptr) return false;
  const FcFontSetPtr fonts(FcFontList(nullptr, pattern.get(), objects.get()));
  return fonts != nullptr && fonts->nfont > 0;
}

// The first installed family in the order fontconfig's configuration lists
// for faceName (the name itself, then the faces its aliases prefer); faceName
// itself when none is installed. The order, not fontconfig's best match:
// the match appends the user's languages to every pattern and ranks a face
// that covers them (a CJK face, which some configurations also bind strongly
// under Chinese) above the weakly bound alias faces.
QString PreferredInstalledFace(const QString& faceName) {
  const FcPatternPtr pattern(FcPatternCreate());
  if (pattern == nullptr) return faceName;
  const QByteArray family = faceName.toUtf8();
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
  FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("en"));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(pattern.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (IsInstalledFamily(name)) return QString::fromUtf8(reinterpret_cast<const char*>(name));
  }
  return faceName;
}

}  // namespace

int AfxMulDiv(int value, int numerator, int denominator) {
  if (denominator == 0) return -1;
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

QFont DialogTemplateFont(const QString& faceName, int pointSize) {
  QFont font(faceName, pointSize);
  const QString face = PreferredInstalledFace(faceName);
  // Qt tries the listed families in order before it asks fontconfig.
  if (face != faceName) font.setFamilies(QStringList{faceName, face});
  return font;
}

QSize AfxGetDialogBaseUnits(const QFont& font) {
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const QFontMetrics fm(font);
  const int x = (fm.horizontalAdvance(letters) + 26) / 52;
  return QSize(qMax(1, x), qMax(1, fm.height()));
}

QRect DialogUnitsToPixels(const QSize& base, int x, int y, int cx, int cy) {
  return QRect(AfxMulDiv(x, base.width(), 4), AfxMulDiv(y, base.height(), 8),
               qMax(0, AfxMulDiv(cx, base.width(), 4)), qMax(0, AfxMulDiv(cy, base.height(), 8)));
}
