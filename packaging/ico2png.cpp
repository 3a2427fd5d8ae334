// ico2png: writes the images of a Windows .ico file as PNG files, one per size.
//
//   ico2png ICON SIZE[*FACTOR]=OUT.png [SIZE[*FACTOR]=OUT.png ...]
//
// For each SIZE (the width and height in pixels of a square image) the image of
// that size is taken from ICON, with its transparency mask applied, and saved as
// OUT.png; missing folders are made. With a FACTOR (a whole number) each pixel
// becomes a FACTOR x FACTOR block, so the pixel art stays sharp at the larger
// sizes that software centres ask for. The build uses it to turn the
// application icon into the hicolor theme's PNG files. Exit status 0 on
// success, 1 when the icon cannot be read, holds no image of a requested size,
// or a PNG cannot be written, 2 for bad arguments.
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

// Nearest-neighbour scaling by a whole number: every pixel is repeated
// factor times across and down, nothing is blended.
QImage scaledWhole(const QImage& image, int factor) {
  QImage out(image.width() * factor, image.height() * factor, image.format());
  for (int y = 0; y < out.height(); ++y) {
    const QRgb* from = reinterpret_cast<const QRgb*>(image.constScanLine(y / factor));
    QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) to[x] = from[x / factor];
  }
  return out;
}

struct Output {
  int size = 0;
  int factor = 1;
  QString path;
};

// Parses SIZE=OUT.png or SIZE*FACTOR=OUT.png; false when it is neither.
bool parseOutput(const QString& arg, Output& output) {
  const qsizetype eq = arg.indexOf(u'=');
  if (eq <= 0 || eq + 1 >= arg.size()) return false;
  const QStringList numbers = arg.left(eq).split(u'*');
  if (numbers.size() > 2) return false;
  bool sizeOk = false;
  bool factorOk = true;
  output.size = numbers[0].toInt(&sizeOk);
  output.factor = numbers.size() == 2 ? numbers[1].toInt(&factorOk) : 1;
  output.path = arg.mid(eq + 1);
  constexpr int kLargestFactor = 64;
  return sizeOk && factorOk && output.size > 0 && output.factor > 0 &&
         output.factor <= kLargestFactor;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() < 2) {
    complain(QStringLiteral("usage: ico2png ICON SIZE[*FACTOR]=OUT.png [SIZE[*FACTOR]=OUT.png ...]"));
    return 2;
  }

  QList<Output> outputs;
  for (const QString& arg : args.mid(1)) {
    Output output;
    if (!parseOutput(arg, output)) {
      complain(QStringLiteral("bad output '%1' (expected SIZE=OUT.png or SIZE*FACTOR=OUT.png)").arg(arg));
      return 2;
    }
    outputs.append(output);
  }

  std::map<int, QImage> bySize;
  if (!readImages(args.first(), bySize)) return 1;

  for (const Output& output : outputs) {
    auto found = bySize.find(output.size);
    if (found == bySize.end()) {
      complain(QStringLiteral("%1: no %2 x %2 image").arg(args.first()).arg(output.size));
      return 1;
    }
    // The ico plugin gives a 32-bit image whose alpha comes from the mask.
    const QImage argb = found->second.convertToFormat(QImage::Format_ARGB32);
    const QImage image = output.factor == 1 ? argb : scaledWhole(argb, output.factor);
    const QFileInfo info(output.path);
    if (!QDir().mkpath(info.absolutePath()) || !image.save(output.path, "PNG")) {
      complain(QStringLiteral("%1: cannot write").arg(output.path));
      return 1;
    }
  }
  return 0;
}
