#include "palette.h"
#include "pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace pictures {
namespace {

// Heights of the figure as fractions of its box: the posts start a little above the crossing, so
// the strokes from the crossing rise to the posts' tops.
constexpr qreal kPostTop = 0.40;
constexpr qreal kCrossing = 0.56;

// The figure, a lattice mast seen from the side, as the centre lines of its members inside
// `box`: a bar along the top, the two diagonals from the ends of the bar to the opposite lower
// corners, a post at each side from about half height down, and a stroke from the crossing up to
// the top of each post. `lineWidth` is the width of every member; the lines run past the box,
// which then clips their ends square.
QPainterPath centreLines(const QRectF &box, qreal lineWidth)
{
    const qreal half = lineWidth / 2;
    const qreal left = box.left() + half;
    const qreal right = box.right() - half;
    const qreal top = box.top() + half;
    const qreal bottom = box.bottom() - half;
    const qreal centre = (box.left() + box.right()) / 2;
    const qreal postTop = box.top() + kPostTop * box.height();
    const qreal crossing = box.top() + kCrossing * box.height();
    const qreal reach = lineWidth * 2;

    QPainterPath lines;
    lines.moveTo(box.left() - reach, top);
    lines.lineTo(box.right() + reach, top);
    for (const auto &[fromX, toX] : {std::pair(left, right), std::pair(right, left)}) {
        const QPointF start(fromX, top);
        const QPointF end(toX, bottom);
        const QPointF direction = (end - start) / QLineF(start, end).length();
        lines.moveTo(start - direction * reach);
        lines.lineTo(end + direction * reach);
    }
    for (const qreal postX : {left, right}) {
        // Each stroke starts a little beyond the crossing, hidden inside the diagonals, so that
        // its square end leaves no notch there.
        const QPointF from(centre, crossing);
        const QPointF to(postX, postTop);
        lines.moveTo(from - (to - from) / QLineF(from, to).length() * half);
        lines.lineTo(to);
        lines.lineTo(postX, box.bottom() + reach);
    }
    return lines;
}

// Paints the members `lineWidth` wide plus `widening` on each side, clipped to `box` grown by the
// same amount; `shift` moves the members but not the clip.
void paintFigure(QPainter &painter,
                 const QRectF &box,
                 qreal lineWidth,
                 qreal widening,
                 const QColor &colour,
                 QPointF shift = {})
{
    painter.save();
    painter.setClipRect(box.adjusted(-widening, -widening, widening, widening));
    QPen pen(colour, lineWidth + 2 * widening, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(8);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(centreLines(box, lineWidth).translated(shift));
    painter.restore();
}

// Pixel art: a pixel belongs to the figure when its centre lies within half the line width of a
// member; every transparent pixel beside it (not diagonally) becomes the black edge. `shade`,
// when given, colours the pixels of the figure with an edge diagonally below and to the right,
// where a light from the upper left would not reach.
QImage pixelIcon(int size, qreal lineWidth, QRgb fill, std::optional<QRgb> shade)
{
    const std::vector<QPoint> kNeighbours = size == 16 ? std::vector<QPoint>{{0, -1},
                                                                             {-1, 0},
                                                                             {1, 0},
                                                                             {0, 1}}
                                                       : std::vector<QPoint>{{-1, -1},
                                                                             {0, -1},
                                                                             {1, -1},
                                                                             {-1, 0},
                                                                             {1, 0},
                                                                             {-1, 1},
                                                                             {0, 1},
                                                                             {1, 1}};
    const QRectF box(1, 1, size - 2, size - 2);
    const QPainterPath lines = centreLines(box, lineWidth);
    std::vector<QLineF> segments;
    for (int i = 1; i < lines.elementCount(); ++i) {
        if (lines.elementAt(i).isLineTo()) {
            segments.emplace_back(lines.elementAt(i - 1), lines.elementAt(i));
        }
    }
    const auto distance = [](QPointF point, const QLineF &segment) {
        const QPointF along = segment.p2() - segment.p1();
        const qreal t = std::clamp(QPointF::dotProduct(point - segment.p1(), along)
                                           / QPointF::dotProduct(along, along),
                                   0.0,
                                   1.0);
        return QLineF(point, segment.p1() + t * along).length();
    };
    const auto inside = [&](int x, int y) {
        const QPointF centre(x + 0.5, y + 0.5);
        return box.contains(centre) && std::any_of(segments.begin(), segments.end(), [&](auto &s) {
                   return distance(centre, s) <= lineWidth / 2;
               });
    };

    QImage icon = transparentImage(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (inside(x, y)) {
                icon.setPixel(x, y, shade && !inside(x + 1, y + 1) ? *shade : fill);
            } else if (std::ranges::any_of(kNeighbours, [&](QPoint step) {
                           return inside(x + step.x(), y + step.y());
                       })) {
                icon.setPixel(x, y, kPalette16[0]);
            }
        }
    }
    return icon;
}

// The desktop sizes: the same figure as smooth vectors, with the edge and the shading in the
// proportions of the 32 pixel icon.
QImage smoothIcon(int size)
{
    // The edge and the members' width in whole pixels, so that the bar and the posts stay sharp.
    const qreal unit = size / 32.0;
    const qreal edge = std::round(unit);
    const QRectF box(edge, edge, size - 2 * edge, size - 2 * edge);
    const qreal lineWidth = std::round(unit * 2.4);
    const qreal shadeDepth = unit * 0.8;

    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFigure(painter, box, lineWidth, edge, Qt::black);
    paintFigure(painter, box, lineWidth, 0, QColor(128, 128, 128));
    // Each member lit from the upper left: its white face, a little narrower and moved that
    // way, leaves the grey showing along its lower right side.
    const qreal lift = shadeDepth / 2.8;
    paintFigure(painter, box, lineWidth, -shadeDepth / 2, Qt::white, QPointF(-lift, -lift));
    painter.end();
    return icon.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

QImage drawIcon(int size)
{
    if (size == 16) {
        return pixelIcon(size, 1.0, kPalette16[7], std::nullopt);
    }
    if (size == 32) {
        return pixelIcon(size, 2.0, kPalette16[15], kPalette16[8]);
    }
    return smoothIcon(size);
}

} // namespace pictures
