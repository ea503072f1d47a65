/*
 * Draws a picture with QPainter, on a painter the caller gives or on an image that can be encoded
 * as PNG. PaintPicture fills the background, then a Painter visits the heading and the nodes in
 * order, so later nodes cover earlier ones. The symbols are turned into stamps once, when the
 * Painter is made, and each Use only moves the origin and draws the finished paths. The stamps
 * point into the picture for their texts, so the picture must outlive the Painter.
 */
#include "export/report/qt/picture_painter.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegularExpression>
#include <cmath>
#include <type_traits>
#include <vector>

#include "export/report/report_escape.h"

namespace quorvane::platform {
namespace {

namespace pic = exporting::picture;

QColor QtColour(pic::Ink ink) {
  const pic::Rgb c = pic::ColourOf(ink);
  return QColor(c.r, c.g, c.b);
}

QBrush BrushOf(const pic::Paint& p) {
  return p.fill == pic::Ink::kNone ? QBrush(Qt::NoBrush) : QBrush(QtColour(p.fill));
}

QPen PenOf(const pic::Paint& p) {
  if (p.stroke == pic::Ink::kNone) return QPen(Qt::NoPen);
  QPen pen(QtColour(p.stroke), p.strokeWidth);
  // Qt's default cap is square and would lengthen each line, and each dash, by half the pen's
  // width at both ends.
  pen.setCapStyle(Qt::FlatCap);
  // The test of the width also guards the two divisions. A dash of 6 and a gap of 3 with a pen 1.5
  // wide become 4 and 2.
  if (p.dash > 0 && p.strokeWidth > 0) {
    // Qt's dashes are in units of the pen's width.
    pen.setDashPattern({p.dash / p.strokeWidth, p.gap / p.strokeWidth});
  }
  return pen;
}

// As SVG shows text: each run of blanks as one.
QString Collapsed(const std::string& text) {
  // Blanks at the start or end also shrink to one but are not removed. The pattern is static, so
  // it is built only once.
  QString out = QString::fromStdString(exporting::CleanText(text));
  static const QRegularExpression blanks(QStringLiteral("[ \\t\\n]+"));
  out.replace(blanks, QStringLiteral(" "));
  return out;
}

QFont FontOf(const pic::Text& t, double pictureSize) {
  QFont font;
  font.setFamilies(
      {QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"), QStringLiteral("sans-serif")});
  // Qt takes whole pixels here, so a size of 10.5 is drawn at 10. A text without a size of its own
  // gets the picture's.
  font.setPixelSize(static_cast<int>(t.size > 0 ? t.size : pictureSize));
  font.setBold(t.bold);
  return font;
}

// A symbol ready to stamp: its shapes as paths with their paint.
struct Stamp {
  struct Part {
    QPainterPath path;
    QPen pen;
    QBrush brush;
  };
  std::vector<Part> parts;
  // Pointers to the symbol's own nodes, not copies. Texts are kept apart from the parts because
  // they are drawn with drawText and not as a path.
  std::vector<const pic::Text*> texts;
};

class Painter {
 public:
  Painter(QPainter& p, const pic::Picture& picture) : p_(p), picture_(picture) {
    // The stamps keep the order of the symbols, since a Use finds its stamp by the symbol's index.
    for (const pic::Symbol& s : picture.symbols) stamps_.push_back(StampOf(s));
  }

  void operator()(const pic::Rect& r) {
    p_.setPen(PenOf(r.paint));
    p_.setBrush(BrushOf(r.paint));
    p_.drawRect(QRectF(r.x, r.y, r.width, r.height));
  }
  void operator()(const pic::Line& l) {
    p_.setPen(PenOf(l.paint));
    p_.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
  }
  void operator()(const pic::Circle& c) {
    p_.setPen(PenOf(c.paint));
    p_.setBrush(BrushOf(c.paint));
    p_.drawEllipse(QPointF(c.cx, c.cy), c.r, c.r);
  }
  void operator()(const pic::Polygon& g) {
    p_.setPen(PenOf(g.paint));
    p_.setBrush(BrushOf(g.paint));
    p_.drawPolygon(PolygonOf(g));
  }
  void operator()(const pic::Path& g) {
    p_.setPen(PenOf(g.paint));
    p_.setBrush(BrushOf(g.paint));
    p_.drawPath(PathOf(g));
  }
  void operator()(const pic::Text& t) {
    const QString text = Collapsed(t.text);
    const QFont font = FontOf(t, picture_.fontSize);
    p_.setFont(font);
    p_.setPen(QtColour(t.ink));
    double dx = 0;
    if (t.anchor != pic::Anchor::kStart) {
      // Measured with the very font and collapsed text that are drawn, so the anchor fits this
      // machine's font: a text 40 wide starts 20 to the left for the middle and 40 for the end.
      const double width = QFontMetricsF(font).horizontalAdvance(text);
      dx = t.anchor == pic::Anchor::kMiddle ? -width / 2 : -width;
    }
    if (t.rotation == 0) {
      p_.drawText(QPointF(t.x + dx, t.y), text);
      return;
    }
    p_.save();
    // The origin goes to the anchor before the turn, so the text turns about its anchor and dx
    // then runs along the turned baseline. Positive angles are clockwise, as Y points down.
    p_.translate(t.x, t.y);
    p_.rotate(t.rotation);
    p_.drawText(QPointF(dx, 0), text);
    p_.restore();
  }
  void operator()(const pic::Use& u) {
    if (u.symbol >= stamps_.size()) return;
    const Stamp& stamp = stamps_[u.symbol];
    // Only the shift is undone at the end, without save and restore: pen, brush and font may stay
    // changed because the shapes and texts set those they need before drawing.
    p_.translate(u.x, u.y);
    for (const Stamp::Part& part : stamp.parts) {
      p_.setPen(part.pen);
      p_.setBrush(part.brush);
      p_.drawPath(part.path);
    }
    // A symbol's texts come after all its shapes, so they lie on top even where a shape follows
    // them in the symbol. They are drawn in the shifted coordinates like the parts.
    for (const pic::Text* t : stamp.texts) (*this)(*t);
    p_.translate(-u.x, -u.y);
  }
  void operator()(const pic::GroupStart&) {}
  void operator()(const pic::GroupEnd&) {}

  void Nodes(const std::vector<pic::Node>& nodes) {
    for (const pic::Node& n : nodes) std::visit(*this, n.shape);
  }

 private:
  static QPolygonF PolygonOf(const pic::Polygon& g) {
    QPolygonF polygon;
    for (const pic::Point& pt : g.points) polygon << QPointF(pt.x, pt.y);
    return polygon;
  }
  static QPainterPath PathOf(const pic::Path& g) {
    QPainterPath path;
    for (const pic::Path::Step& s : g.steps) {
      if (s.move) {
        path.moveTo(s.to.x, s.to.y);
      } else {
        path.lineTo(s.to.x, s.to.y);
      }
    }
    return path;
  }

  static Stamp StampOf(const pic::Symbol& symbol) {
    Stamp stamp;
    for (const pic::Node& n : symbol.nodes) {
      // The branches are chosen at compile time for each shape type, which is needed because the
      // types do not share the same fields. What reaches the end of the chain becomes one part.
      std::visit(
          [&](const auto& shape) {
            using T = std::decay_t<decltype(shape)>;
            QPainterPath path;
            pic::Paint paint;
            if constexpr (std::is_same_v<T, pic::Rect>) {
              path.addRect(QRectF(shape.x, shape.y, shape.width, shape.height));
              paint = shape.paint;
            } else if constexpr (std::is_same_v<T, pic::Circle>) {
              path.addEllipse(QPointF(shape.cx, shape.cy), shape.r, shape.r);
              paint = shape.paint;
            } else if constexpr (std::is_same_v<T, pic::Polygon>) {
              path.addPolygon(PolygonOf(shape));
              // addPolygon leaves the outline open, so without this the edge from the last point
              // to the first would not be stroked.
              path.closeSubpath();
              paint = shape.paint;
            } else if constexpr (std::is_same_v<T, pic::Path>) {
              path = PathOf(shape);
              paint = shape.paint;
            } else if constexpr (std::is_same_v<T, pic::Line>) {
              path.moveTo(shape.x1, shape.y1);
              path.lineTo(shape.x2, shape.y2);
              paint = shape.paint;
            } else if constexpr (std::is_same_v<T, pic::Text>) {
              stamp.texts.push_back(&shape);
              return;
            } else {
              // Group marks and a Use inside a symbol leave no part: symbols do not nest.
              return;
            }
            stamp.parts.push_back({path, PenOf(paint), BrushOf(paint)});
          },
          n.shape);
    }
    return stamp;
  }

  QPainter& p_;
  const pic::Picture& picture_;
  std::vector<Stamp> stamps_;
};

}  // namespace

void PaintPicture(QPainter& painter, const pic::Picture& picture) {
  // Brings back the caller's pen, brush, font and render hints once the picture is drawn.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.fillRect(QRectF(0, 0, picture.width, picture.height), QtColour(picture.background));
  Painter drawer(painter, picture);
  if (!picture.heading.text.empty()) drawer(picture.heading);
  drawer.Nodes(picture.nodes);
  painter.restore();
}

QImage PictureImage(const pic::Picture& picture, double scale) {
  // Rounded up so that no edge is lost: a width of 100.2 at scale 2 needs 201 pixels, the last of
  // them only partly covered.
  const QSize size(static_cast<int>(std::ceil(picture.width * scale)),
                   static_cast<int>(std::ceil(picture.height * scale)));
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it must be filled before anything is blended onto it.
  image.fill(Qt::white);
  QPainter painter(&image);
  // Scaling the painter and not the finished image keeps lines and letters sharp at larger scales.
  painter.scale(scale, scale);
  PaintPicture(painter, picture);
  return image;
}

bool EncodePictureAsPng(const pic::Picture& picture, std::string& png, std::string& problem) {
  const QImage image = PictureImage(picture);
  // An image Qt could not allocate comes back null. png is assigned only on success, and problem
  // only on failure.
  if (image.isNull()) {
    problem = "the picture is too large to draw";
    return false;
  }
  // Into memory, where nothing can fail half way: the file is the caller's
  // to write whole, and the PNG library gets no write error to print.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) {
    problem = writer.errorString().toStdString();
    return false;
  }
  png.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return true;
}

}  // namespace quorvane::platform
