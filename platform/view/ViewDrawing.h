#pragma once
// What a device context draws, kept as operations that can be drawn again,
// and the record of what a view's client device contexts drew since the view
// was last invalidated. The window's backing store keeps the pixels; the
// record lets any later paint (a grab, a paint the toolkit asks for) draw
// them again over OnDraw without keeping an image of the whole view.
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

class QFontMetrics;
class QPainter;

// One drawing operation, in the view's coordinates.
class DrawOp {
 public:
  // Text with its top-left corner at topLeft, black in a white cell as wide
  // as the text and as high as the font.
  // Only an operation that is kept needs its area: one drawn at once
  // (keptArea false) has its cell for an area.
  static DrawOp Text(QPoint topLeft, const QString& text, const QFont& font, const QFontMetrics& fm,
                     bool keptArea = true);
  // A one-pixel black outline around a white interior, covering outer.
  static DrawOp Box(const QRect& outer);

  void Draw(QPainter& p) const;
  bool IsText() const { return m_isText; }
  // Every pixel the operation may change.
  const QRect& Area() const { return m_area; }
  // The pixels it sets whatever was under them.
  const QRect& Opaque() const { return m_opaque; }

 private:
  bool m_isText = false;
  QPoint m_baseline;
  QString m_text;
  QFont m_font;
  QRect m_area;
  QRect m_opaque;
};

// The operations of the client contexts since the last invalidation, in
// order, with those not yet on the screen marked pending.
class ClientOutput {
 public:
  // More operations than this, left over after pruning, are better kept as
  // an image.
  static constexpr size_t kMaxOperations = 2000;
  // How many of the latest operations a text can hide.
  static constexpr size_t kTextReach = 256;

  // Adds an operation; client is the view's client rectangle. Operations
  // that it hides completely are forgotten.
  void Add(DrawOp op, const QRect& client);
  bool TooLong() const { return m_ops.size() > kMaxOperations; }
  void Clear();
  // Drops the operations but keeps what is pending on the screen (their
  // pixels are kept elsewhere).
  void ForgetOperations();

  bool HasPending() const { return !m_pendingArea.isEmpty(); }
  // The bounding rectangle of what is not yet on the screen.
  const QRect& PendingArea() const { return m_pendingArea; }
  size_t Size() const { return m_ops.size(); }

  // Draws the operations not yet on the screen; nothing is pending afterwards.
  void DrawPending(QPainter& p);
  // Draws every operation in order.
  void DrawAll(QPainter& p) const;

 private:
  struct Entry {
    DrawOp op;
    bool pending;
  };
  std::vector<Entry> m_ops;
  // The part of each operation's area inside the client rectangle when it
  // was added, beside the operations: every addition reads them all, and
  // mostly hides none of them.
  std::vector<QRect> m_seen;
  QRect m_pendingArea;
};
