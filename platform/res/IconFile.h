#pragma once
// The drawings of a Windows icon file (.ico), read here rather than through
// Qt's image plugin: that one lays each drawing's mask over it with a painter
// and a colour-managed grey conversion, which costs the start-up a colour
// table, the maths library's power function and several images for the
// window icon alone.
#include <QByteArray>
#include <QImage>
#include <QList>

namespace res {

// Every drawing of the file in its order, as ARGB32 images: the pixels the
// AND mask marks transparent are 0 (transparent black), the others opaque in
// their colour (or, for 32-bit drawings that carry an alpha channel, their
// own alpha). Reads uncompressed 1-, 4-, 8-, 24- and 32-bit drawings. Returns
// nothing when the data is not such a file, or holds a drawing of another
// kind (a PNG, a compressed bitmap): the caller then reads it some other way.
QList<QImage> ReadIconFile(const QByteArray& data);

}  // namespace res
