/*
 * Decodes an icon file straight from its bytes. ReadIconFile walks the directory and hands each
 * entry's offset and size to ReadDrawing, which checks the header, turns the colour rows into ARGB
 * and then applies the mask. Both read through Fields, whose getters do not check bounds, so a Has
 * call must cover a range before it is read.
 */
#include "res/IconFile.h"

#include <QtEndian>

#include <cstdint>
#include <limits>

namespace res {

namespace {

constexpr int kDirectorySize = 6;
constexpr int kEntrySize = 16;
constexpr int kInfoHeaderSize = 40;

// Little-endian fields of data, checked against its end.
class Fields {
 public:
  explicit Fields(const QByteArray& data) : data_(data) {}
  // Offsets and sizes from the file are 32-bit values widened to qint64, so the sum cannot
  // overflow.
  bool Has(qint64 offset, qint64 size) const { return offset >= 0 && size >= 0 && offset + size <= data_.size(); }
  uint16_t U16(qint64 at) const { return qFromLittleEndian<uint16_t>(data_.constData() + at); }
  uint32_t U32(qint64 at) const { return qFromLittleEndian<uint32_t>(data_.constData() + at); }
  int32_t I32(qint64 at) const { return qFromLittleEndian<int32_t>(data_.constData() + at); }
  const uchar* Bytes(qint64 at) const { return reinterpret_cast<const uchar*>(data_.constData()) + at; }

 private:
  const QByteArray& data_;
};

// Bytes in a row, padded to a multiple of four: 33 pixels at 1 bit give (33 + 31) / 32 = 2 words,
// so 8 bytes.
qint64 Stride(int width, int bits) { return ((qint64(width) * bits + 31) / 32) * 4; }

// One drawing, its BITMAPINFOHEADER at offset, within size bytes; null when
// it is not a drawing this reads.
QImage ReadDrawing(const Fields& f, qint64 offset, qint64 size) {
  if (size < kInfoHeaderSize || !f.Has(offset, size) || f.U32(offset) != kInfoHeaderSize) return QImage();
  const int32_t width = f.I32(offset + 4);
  const int32_t doubleHeight = f.I32(offset + 8);  // the colours, then the mask
  const int bits = f.U16(offset + 14);
  if (f.U32(offset + 16) != 0) return QImage();  // compressed
  // A height of 512 covers 256 colour rows and 256 mask rows. Negative heights, which mark
  // top-down bitmaps, are refused, as the row order below assumes bottom-up.
  if (width <= 0 || width > 256 || doubleHeight <= 0 || doubleHeight % 2 != 0 || doubleHeight > 512) return QImage();
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return QImage();
  const int height = doubleHeight / 2;

  qint64 at = offset + kInfoHeaderSize;
  QList<QRgb> palette;
  if (bits <= 8) {
    uint32_t colours = f.U32(offset + 32);
    // Zero stands for the full table, such as 16 colours at 4 bits.
    if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
    if (!f.Has(at, qint64(colours) * 4)) return QImage();
    // Entries are stored blue, green, red, reserved, so the little-endian value is already
    // 0x00RRGGBB once the reserved byte is masked off.
    for (uint32_t i = 0; i < colours; ++i) palette.append(0xff000000u | (f.U32(at + 4 * i) & 0x00ffffffu));
    at += qint64(colours) * 4;
  }
  const qint64 colourStride = Stride(width, bits), maskStride = Stride(width, 1);
  const qint64 maskAt = at + colourStride * height;
  // The first test guards the end of the file, the second the end of this entry's own size.
  if (!f.Has(at, colourStride * height + maskStride * height) || maskAt + maskStride * height > offset + size)
    return QImage();

  QImage image(width, height, QImage::Format_ARGB32);
  if (image.isNull()) return image;
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    const uchar* row = f.Bytes(at + colourStride * (height - 1 - y));  // the bottom row comes first
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      if (bits <= 8) {
        const int perByte = 8 / bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 reads byte 1 with shift 8
        // - 4 * 2 = 0, the low half.
        const int index = (row[x / perByte] >> (8 - bits * (x % perByte + 1))) & ((1 << bits) - 1);
        // A palette may be shorter than the index range; an index past it becomes opaque black.
        out[x] = index < palette.size() ? palette[index] : 0xff000000u;
      } else if (bits == 24) {
        const uchar* p = row + 3 * x;
        out[x] = qRgb(p[2], p[1], p[0]);
      } else {
        const uchar* p = row + 4 * x;
        out[x] = qRgba(p[2], p[1], p[0], p[3]);
        anyAlpha = anyAlpha || p[3] != 0;
      }
    }
  }
  // A separate pass, because anyAlpha is known only after the last colour row. A 32-bit drawing
  // whose alpha is zero throughout takes its transparency from the mask instead of vanishing.
  for (int y = 0; y < height; ++y) {
    const uchar* mask = f.Bytes(maskAt + maskStride * (height - 1 - y));
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
      if (bits == 32 && anyAlpha) continue;  // its own alpha says it
      out[x] = transparent ? 0u : (out[x] | 0xff000000u);
    }
  }
  return image;
}

}  // namespace

QList<QImage> ReadIconFile(const QByteArray& data) {
  const Fields f(data);
  if (!f.Has(0, kDirectorySize) || f.U16(0) != 0 || f.U16(2) != 1) return {};
  const int count = f.U16(4);
  if (count == 0 || !f.Has(kDirectorySize, qint64(count) * kEntrySize)) return {};
  QList<QImage> drawings;
  for (int i = 0; i < count; ++i) {
    const qint64 entry = kDirectorySize + qint64(i) * kEntrySize;
    const QImage drawing = ReadDrawing(f, f.U32(entry + 12), f.U32(entry + 8));
    // One unreadable drawing drops the whole list, so LoadIcon falls back to Qt's reader for the
    // complete file rather than keeping a partial set.
    if (drawing.isNull()) return {};
    drawings.append(drawing);
  }
  return drawings;
}

}  // namespace res
