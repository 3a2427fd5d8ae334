/*
 * Computes table positions with truncating division: width 801 gives halfW 400, col1 150.
 */
#include "TableGeometry.h"

namespace dremo {

TableGeometry TableGeometry::FromClient(int32_t w, int32_t h) noexcept {
  TableGeometry g;
  g.halfW = w / 2;
  g.fifthH = h / 5;
  g.col1 = g.halfW - 250;
  g.col3 = g.halfW + 100;
  return g;
}

}  // namespace dremo
