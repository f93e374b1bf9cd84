#include "drawing.h"

#include "accessibility.h"
#include "look.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

namespace orlenza::drawing {

namespace {

using enum Kind;
using enum Style;
using enum Interior;

// A colour the item uses; an item has the colours its kind needs.
QColor colourOf(const std::optional<Colour> &colour)
{
    return colour ? orlenza::colourOf(*colour) : QColor();
}

constexpr bool inLayerOrder()
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].layer != int(i) + 1)
            return false;
    }
    return true;
}
static_assert(inLayerOrder(), "one row per layer, 1 to 50");

// One painted item, turned into logical-pixel geometry once. Outlines and lines of odd width
// run along pixel centres and the edges of fills lie on pixel boundaries, so that, painted
// without antialiasing, axis-aligned edges are sharp at a device-pixel ratio of 1 and stay on
// whole device pixels at integer ratios; at 1.5 they stay sharp, one or two device pixels wide.
struct Figure
{
    Kind kind;
    QRectF box; // rectangle or oval, inset by half the outline, so the outline stays inside
    QLineF line;
    QPen pen;
    QBrush brush;
    QColor ground; // under a hatch; invalid otherwise
    QRectF groundBox;
    QRect bounds; // every pixel the item may touch
};

QRect pixelBox(const std::array<int, 4> &geometry)
{
    return twipsRect(geometry[0], geometry[1], geometry[2], geometry[3]);
}

// A line covers the pixels from that of its first point up to, but not including, that of its
// second, so a line ending on an edge leaves the edge whole; wider lines are centred on that
// path.
QLineF pixelLine(const std::array<int, 4> &geometry, int width)
{
    const QPoint from(twips(geometry[0]), twips(geometry[1]));
    const QPoint to(twips(geometry[2]), twips(geometry[3]));
    const QPoint delta = to - from;
    const int steps = std::max(std::abs(delta.x()), std::abs(delta.y()));
    if (steps == 0)
        return {};
    const QPointF step = QPointF(delta) / steps;
    // An odd width is centred on the pixel centres, an even one on the pixel boundary before
    // them, so both cover whole pixels.
    const qreal across = width % 2 == 1 ? 0.5 : 0.0;
    QPointF centre(delta.x() == 0 ? across : 0.5, delta.y() == 0 ? across : 0.5);
    centre -= step / 2;
    return {QPointF(from) + centre, QPointF(to) + centre};
}

Figure figureOf(const Item &item)
{
    Figure figure{};
    figure.kind = item.kind;
    const qreal width = item.width;
    if (item.kind == Line) {
        figure.line = pixelLine(item.geometry, item.width);
        figure.pen = QPen(colourOf(item.ink), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        if (item.style == DashDot)
            figure.pen.setDashPattern({9, 6, 3, 6}); // dash, gap, dot, gap, in line widths
        figure.brush = Qt::NoBrush;
        const QRectF extent = QRectF(figure.line.p1(), figure.line.p2()).normalized();
        figure.bounds = extent.adjusted(-width, -width, width, width).toAlignedRect();
        return figure;
    }

    const QRect box = pixelBox(item.geometry);
    figure.box = QRectF(box).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    figure.pen = QPen(colourOf(item.ink), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    switch (item.interior) {
    case Transparent:
        figure.brush = Qt::NoBrush;
        break;
    case Filled:
        figure.brush = QBrush(colourOf(item.ground));
        break;
    case Hatched:
        figure.ground = colourOf(item.ground);
        figure.groundBox = QRectF(box);
        // Qt's backward-diagonal pattern is the upward "/" hatch.
        figure.brush = QBrush(colourOf(item.hatch), Qt::BDiagPattern);
        break;
    }
    figure.bounds = box.adjusted(-1, -1, 1, 1);
    return figure;
}

// A run of painted items between two widgets of the panel: a transparent sheet over the whole
// panel that lets the pointer through to the widgets below it.
class Sheet final : public QWidget
{
public:
    Sheet(std::span<const Item> rows, QWidget &frame)
        : QWidget(&frame)
    {
        setObjectName(QStringLiteral("layers %1-%2").arg(rows.front().layer).arg(rows.back().layer));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // The painted shapes have nothing to tell a screen reader.
        hideFromScreenReaders(*this);
        m_figures.reserve(rows.size());
        for (const Item &item : rows)
            m_figures.push_back(figureOf(item));
        setGeometry(frame.rect());
        frame.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *event) override
    {
        const QRect dirty = event->rect();
        // Antialiasing stays off: the drawing is made of whole pixels and must stay sharp.
        QPainter painter(this);
        // The hatch scales with the drawing, as every other item does.
        painter.setRenderHint(QPainter::NonCosmeticBrushPatterns);
        for (const Figure &figure : m_figures) {
            if (!figure.bounds.intersects(dirty))
                continue;
            painter.setPen(figure.pen);
            painter.setBrush(figure.brush);
            switch (figure.kind) {
            case Line:
                painter.drawLine(figure.line);
                break;
            case Rectangle:
                if (figure.ground.isValid())
                    painter.fillRect(figure.groundBox, figure.ground);
                painter.drawRect(figure.box);
                break;
            case Oval:
                painter.drawEllipse(figure.box);
                break;
            case Note:
            case WindowLabel:
            case HoverArea:
                break;
            }
        }
    }

private:
    std::vector<Figure> m_figures;
};

QWidget *createNote(const Item &item, QWidget &frame, texts::TextTargets &texts)
{
    QWidget *widget = item.control.create(&frame);
    auto *label = qobject_cast<QLabel *>(widget);
    Q_ASSERT(label);
    label->setObjectName(QString::fromLatin1(item.name));
    label->setFont(designFont(FontFace::Sans, 8.25));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colourOf(item.ink));
    palette.setColor(QPalette::Window, colourOf(item.ground));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setGeometry(pixelBox(item.geometry));
    if (item.caption == Caption::AutoSized) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        texts.bind(*item.text, *label, texts::Property::AutoSizedCaption);
    } else {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        texts.bind(*item.text, *label, texts::Property::Caption);
    }
    return label;
}

QWidget *createHoverArea(const Item &item, QWidget &frame, texts::TextTargets &texts)
{
    QWidget *area = item.control.create(&frame);
    area->setObjectName(QString::fromLatin1(item.name));
    area->setGeometry(pixelBox(item.geometry));
    texts.bind(*item.text, *area, texts::Property::ToolTip);
    area->setCursor(Qt::WhatsThisCursor);
    return area;
}

} // namespace

void build(Controls &controls, texts::TextTargets &texts)
{
    QWidget &frame = *controls.Frame1;
    // The panel's children from the bottom up.
    std::vector<QWidget *> stack;
    for (auto row = items.begin(); row != items.end();) {
        if (isPainted(*row)) {
            const auto end = std::find_if_not(row, items.end(), isPainted);
            stack.push_back(new Sheet(std::span(row, end), frame));
            row = end;
            continue;
        }
        switch (row->kind) {
        case Note:
            stack.push_back(createNote(*row, frame, texts));
            row->control.store(controls, stack.back());
            break;
        case HoverArea:
            stack.push_back(createHoverArea(*row, frame, texts));
            row->control.store(controls, stack.back());
            break;
        case WindowLabel:
            stack.push_back(row->control.get(controls));
            break;
        case Rectangle:
        case Oval:
        case Line:
            break;
        }
        ++row;
    }
    for (QWidget *widget : stack)
        widget->raise();
}

void setAutoSizeCaption(QLabel &label, const QString &text)
{
    label.setText(text);
    // The caption's extent on one line, the line's leading left out; the top-left corner stays
    // where it is, so the label grows or shrinks to the right.
    const QFontMetrics metrics(label.font());
    const QMargins margins = label.contentsMargins();
    const int frame = 2 * label.margin();
    label.resize(metrics.horizontalAdvance(text) + margins.left() + margins.right() + frame,
                 metrics.height() + margins.top() + margins.bottom() + frame);
}

} // namespace orlenza::drawing
