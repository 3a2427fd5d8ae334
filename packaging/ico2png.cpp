// ico2png: writes the images of a Windows .ico file as PNG files, one per size.
//
//   ico2png ICON SIZE=OUT.png [SIZE=OUT.png ...]
//
// For each SIZE (the width and height in pixels of a square image) the image of
// that size is taken from ICON, with its transparency mask applied, and saved as
// OUT.png; missing folders are made. The build uses it to turn the application
// icon into the hicolor theme's PNG files. Exit status 0 on success, 1 when the
// icon cannot be read, holds no image of a requested size, or a PNG cannot be
// written, 2 for bad arguments.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <map>

namespace {

void complain(const QString& text) {
  std::fprintf(stderr, "ico2png: %s\n", qPrintable(text));
}

// Reads every image of the icon, keyed by its size. Where one size occurs more
// than once the deepest image wins.
bool readImages(const QString& path, std::map<int, QImage>& bySize) {
  QImageReader reader(path, "ico");
  if (!reader.canRead()) {
    complain(QStringLiteral("%1: %2").arg(path, reader.errorString()));
    return false;
  }
  const int count = reader.imageCount();
  for (int i = 0; i < count; ++i) {
    if (!reader.jumpToImage(i)) break;
    const QImage image = reader.read();
    if (image.isNull()) {
      complain(QStringLiteral("%1: image %2: %3").arg(path).arg(i).arg(reader.errorString()));
      return false;
    }
    if (image.width() != image.height()) continue;
    auto found = bySize.find(image.width());
    if (found == bySize.end() || found->second.depth() < image.depth())
      bySize[image.width()] = image;
  }
  if (bySize.empty()) {
    complain(QStringLiteral("%1: no square image").arg(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() < 2) {
    complain(QStringLiteral("usage: ico2png ICON SIZE=OUT.png [SIZE=OUT.png ...]"));
    return 2;
  }

  QList<std::pair<int, QString>> outputs;
  for (const QString& arg : args.mid(1)) {
    const qsizetype eq = arg.indexOf(u'=');
    bool ok = false;
    const int size = eq > 0 ? arg.left(eq).toInt(&ok) : 0;
    if (!ok || size <= 0 || eq + 1 >= arg.size()) {
      complain(QStringLiteral("bad output '%1' (expected SIZE=OUT.png)").arg(arg));
      return 2;
    }
    outputs.append({size, arg.mid(eq + 1)});
  }

  std::map<int, QImage> bySize;
  if (!readImages(args.first(), bySize)) return 1;

  for (const auto& [size, out] : outputs) {
    auto found = bySize.find(size);
    if (found == bySize.end()) {
      complain(QStringLiteral("%1: no %2 x %2 image").arg(args.first()).arg(size));
      return 1;
    }
    // The ico plugin gives a 32-bit image whose alpha comes from the mask.
    const QImage image = found->second.convertToFormat(QImage::Format_ARGB32);
    const QFileInfo info(out);
    if (!QDir().mkpath(info.absolutePath()) || !image.save(out, "PNG")) {
      complain(QStringLiteral("%1: cannot write").arg(out));
      return 1;
    }
  }
  return 0;
}
