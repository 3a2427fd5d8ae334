#include "dialog/DialogFont.h"

#include <QApplication>
#include <QString>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <memory>

#include "base/WindowStyles.h"
#include "res/Resources.h"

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

QFont DialogFont(const res::DialogTemplate& tpl) {
  if ((tpl.style & DS_SETFONT) && !tpl.faceName.isEmpty())
    return DialogTemplateFont(tpl.faceName, tpl.pointSize > 0 ? tpl.pointSize : 8);
  return QApplication::font();
}

QFont DialogTemplateFont(const QString& faceName, int pointSize) {
  QFont font(faceName, pointSize);
  const QString face = PreferredInstalledFace(faceName);
  // Qt tries the listed families in order before it asks fontconfig.
  if (face != faceName) font.setFamilies(QStringList{faceName, face});
  return font;
}
