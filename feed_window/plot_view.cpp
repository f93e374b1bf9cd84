/*
 * Draws one panel of the plot as SVG and lets the pointer or the keys pick a point on its curves.
 * New data is turned into a page for the SVG renderer and, for S11 and the Smith chart, into
 * curves of samples in the panel's own coordinates. The mouse and key handlers both end in
 * setPick, which updates the marker, the readout text and the accessible description together. A
 * pick is a pair of indices into the curves, so it has to be dropped before they are rebuilt. An
 * empty SVG means that nothing can be shown, and painting then falls back to the failure text.
 */
#include "plot_view.h"

#include "number_text.h"
#include "s11.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QSvgRenderer>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace orlenza::feed {

namespace {

// The switch has no default, so a compiler that checks switches can report a panel added to the
// enum but not here; the return after it only serves values outside the enum.
plot::Panel plotPanel(Panel panel)
{
    switch (panel) {
    case Panel::S11:
        return plot::Panel::s11;
    case Panel::Smith:
        return plot::Panel::smith;
    case Panel::Cuts:
        return plot::Panel::cuts;
    case Panel::Dish:
        return plot::Panel::dish;
    }
    return plot::Panel::s11;
}

QString accessibleNameOf(Panel panel)
{
    switch (panel) {
    case Panel::S11:
        return QStringLiteral("Reflection, |S11| against frequency");
    case Panel::Smith:
        return QStringLiteral("Impedance, Smith chart");
    case Panel::Cuts:
        return QStringLiteral("Pattern, E- and H-plane cuts");
    case Panel::Dish:
        return QStringLiteral("Aperture efficiency on a dish against f/D");
    }
    return {};
}

// Decides together whether a view tracks the mouse, takes the keyboard focus and builds curves;
// where it is false the curves stay empty and nothing can be picked.
bool readsOut(Panel panel)
{
    return panel == Panel::S11 || panel == Panel::Smith;
}

// Logical pixels: how far past the panel's frame, or the chart's rim, the pointer still reads
// out, and the marker's radius.
constexpr qreal kReach = 4.0;
constexpr qreal kMarkerRadius = 5.0;

// The window's numbers follow the user's regional settings, as the main window's do.
std::string separator()
{
    return QLocale::system().decimalPoint().toStdString();
}

std::string rounded(double value, int decimals, const std::string &separator)
{
    std::string text;
    calc::text::appendRounded(text, value, decimals, separator);
    return text;
}

// "0.105 - j0.087": the sign of the imaginary part as rounded, so that none reads "- j0.000".
std::string complexText(std::complex<double> value, int decimals, const std::string &separator)
{
    const std::string imaginary = rounded(std::abs(value.imag()), decimals, separator);
    // The sign is decided on the rounded digits: -0.0004 at 3 decimals gives "0.000", nothing but
    // zeros and the separator, so it reads "+ j0.000", while -0.087 keeps its minus.
    const bool negative = value.imag() < 0.0
                          && imaginary.find_first_not_of("0" + separator) != std::string::npos;
    return rounded(value.real(), decimals, separator) + (negative ? " - j" : " + j") + imaginary;
}

// The point of the curve at exactly the frequency; none where the curve has no such point.
const rf::S11Point *pointAt(const std::vector<rf::S11Point> &curve, double frequency)
{
    // The binary search needs the curve in ascending order of frequency. The pointer returned
    // leads into the caller's vector and holds only while that vector is unchanged.
    const auto found = std::lower_bound(curve.begin(),
                                        curve.end(),
                                        frequency,
                                        [](const rf::S11Point &point, double f) {
                                            return point.frequency < f;
                                        });
    return found != curve.end() && found->frequency == frequency ? &*found : nullptr;
}

// The SVG as Qt SVG reads it: its tiny profile has no text spans within spans, which PLplot
// writes for sub- and superscripts ("S11"), so the inner spans' text joins the outer span's.
QByteArray flatSpans(const QByteArray &svg)
{
    static const QByteArray open = QByteArrayLiteral("<tspan");
    static const QByteArray close = QByteArrayLiteral("</tspan>");
    QByteArray flat;
    flat.reserve(svg.size());
    // How many spans are open at this point of the input. Only the outermost one's tags are
    // copied: "<tspan>S<tspan>11</tspan></tspan>" goes to depth 2 and back, and comes out as
    // "<tspan>S11</tspan>".
    int depth = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype opening = svg.indexOf(open, from);
        const qsizetype closing = svg.indexOf(close, from);
        if (opening < 0 && closing < 0)
            break;
        if (opening >= 0 && (closing < 0 || opening < closing)) {
            const qsizetype end = svg.indexOf('>', opening);
            if (end < 0)
                break;
            // At depth 0 the text is copied up to and including the opening tag; deeper, it is
            // copied up to the tag, which is skipped with its attributes, so the inner text takes
            // the outer span's style.
            flat.append(svg.mid(from, (depth == 0 ? end + 1 : opening) - from));
            ++depth;
            from = end + 1;
        } else {
            flat.append(svg.mid(from, (depth <= 1 ? closing + close.size() : closing) - from));
            // The floor of 0 keeps a closing tag without an opening one from making the depth
            // negative, which would upset the test for the outermost span later on.
            depth = std::max(depth - 1, 0);
            from = closing + close.size();
        }
    }
    // Whatever follows the last span tag, or the whole input where there is none, is copied
    // unchanged.
    flat.append(svg.mid(from));
    return flat;
}

} // namespace

// The renderer is a child of the widget, so Qt deletes it with the view.
PlotView::PlotView(Panel panel, QWidget *parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_renderer(new QSvgRenderer(this))
{
    setAccessibleName(accessibleNameOf(panel));
    // Qt no longer erases the background before painting, so paintEvent has to cover the whole
    // widget on each of its paths.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (readsOut(panel)) {
        setMouseTracking(true);
        // The arrow keys walk the curves: the readout without a pointer.
        setFocusPolicy(Qt::StrongFocus);
    }
}

PlotView::~PlotView() = default;

void PlotView::setData(const plot::Data &data, const plot::Data *compared)
{
    // The pick goes first: its indices refer to the curves cleared next, and paintEvent would
    // follow them. This also empties the readout and tells the listeners so.
    setPick(std::nullopt);
    m_curves.clear();
    m_failure.clear();
    m_svg.clear();
    // paintEvent redraws the cache only when its size or pixel ratio differs, so new data at an
    // unchanged size would still show the old page without this reset.
    m_cache = QImage();
    try {
        const plot::PanelSvg drawn = plot::panelSvg(data, plotPanel(m_panel), compared);
        // The library's own SVG is kept for saving, nested spans included; the flattened text goes
        // to the renderer only.
        m_svg = QByteArray(drawn.svg.data(), qsizetype(drawn.svg.size()));
        m_frame = drawn.frame;
    } catch (const std::runtime_error &error) {
        m_failure = QString::fromUtf8(error.what());
    }
    if (!m_svg.isEmpty() && !m_renderer->load(flatSpans(m_svg))) {
        // Clearing the SVG is what marks the failure: painting and image() test it, not the
        // renderer.
        m_svg.clear();
        m_failure = QStringLiteral("cannot show the plot: Qt SVG cannot read it");
    }
    if (!m_svg.isEmpty() && readsOut(m_panel))
        buildCurves(data, compared);
    m_markedFrequency = data.markedFrequency;
    // Set again here because setPick, called at the start, may have used the failure text of the
    // data before.
    setAccessibleDescription(m_failure);
    update();
}

void PlotView::clear()
{
    setPick(std::nullopt);
    m_curves.clear();
    m_failure.clear();
    m_svg.clear();
    m_cache = QImage();
    m_renderer->load(QByteArray());
    setAccessibleDescription(QString());
    update();
}

QString PlotView::readout() const
{
    return m_readout;
}

QByteArray PlotView::svg() const
{
    return m_svg;
}

QImage PlotView::image(QSize size) const
{
    // Without a page or an area the result is a null image, which the caller can test with
    // isNull().
    if (m_svg.isEmpty() || size.isEmpty())
        return {};
    QImage result(size, QImage::Format_RGB32);
    result.fill(Qt::white);
    QPainter painter(&result);
    // The page is rendered afresh from its vectors at the size asked, not scaled from the screen's
    // cache, and what its aspect leaves over stays white. The marker is not drawn.
    m_renderer->render(&painter, pageRect(QSizeF(size)));
    return result;
}

QSize PlotView::sizeHint() const
{
    // Three quarters of the page's points: its letters at about the desktop's size.
    const plot::PageSize page = plot::pageSize(plotPanel(m_panel));
    return QSizeF(0.75 * page.width, 0.75 * page.height).toSize();
}

// Small enough that the window fits a small screen; the page keeps its aspect within.
QSize PlotView::minimumSizeHint() const
{
    return {200, 160};
}

// The curves as the plot draws them, with the names its legend gives them, and only their points
// that lie within the panel's frame.
void PlotView::buildCurves(const plot::Data &data, const plot::Data *compared)
{
    const bool smith = m_panel == Panel::Smith;
    // A compared run with no data for this panel counts as none, and the main curve is then called
    // "simulated" instead of by its run's name.
    if (compared != nullptr && (smith ? compared->s11.empty() : compared->frequency.empty()))
        compared = nullptr;
    const auto nameOf = [](const plot::Data &run, const char *otherwise) {
        return run.name.empty() ? QString::fromUtf8(otherwise) : QString::fromStdString(run.name);
    };
    const auto within = [this](double x, double y) {
        // A NaN coordinate fails these comparisons too, so such a point never becomes a sample.
        return x >= m_frame.xMin && x <= m_frame.xMax && y >= m_frame.yMin && y <= m_frame.yMax;
    };
    const auto add = [this](Curve curve) {
        // Empty curves are left out, so each curve in the list has at least one sample. The key
        // handling relies on this when it takes the last index or searches for the nearest
        // frequency.
        if (!curve.samples.empty())
            m_curves.push_back(std::move(curve));
    };
    const auto complexCurve = [&](const std::vector<rf::S11Point> &points, QString name) {
        Curve curve{std::move(name), {}};
        for (const rf::S11Point &point : points) {
            Sample sample;
            sample.frequency = point.frequency;
            sample.s11Db = rf::s11Db(point.s11);
            sample.s11 = point.s11;
            sample.impedance = point.impedance;
            // The Smith chart places a point by the real and imaginary parts of S11, the other
            // panel by frequency and dB; the values read out are the same in both.
            sample.x = smith ? point.s11.real() : point.frequency;
            sample.y = smith ? point.s11.imag() : sample.s11Db;
            if (within(sample.x, sample.y))
                curve.samples.push_back(sample);
        }
        return curve;
    };
    // |S11| as drawn, in dB, with S11 and Z where the run's chart has the same frequency.
    const auto dbCurve = [&](const plot::Data &run, QString name) {
        Curve curve{std::move(name), {}};
        for (std::size_t i = 0; i < run.frequency.size(); ++i) {
            Sample sample;
            // The frequency and dB lists are walked by one index, so the dB list must be at least
            // as long as the frequency list.
            sample.frequency = sample.x = run.frequency[i];
            sample.s11Db = sample.y = run.s11Db[i];
            if (const rf::S11Point *point = pointAt(run.s11, run.frequency[i])) {
                sample.s11 = point->s11;
                sample.impedance = point->impedance;
            }
            if (within(sample.x, sample.y))
                curve.samples.push_back(sample);
        }
        return curve;
    };
    const QString simulated = compared != nullptr ? nameOf(data, "simulated")
                                                  : QStringLiteral("simulated");
    // The order of adding matters: the first curve wins where two points are equally near, and the
    // keys start on it.
    add(smith ? complexCurve(data.s11, simulated) : dbCurve(data, simulated));
    add(complexCurve(data.measured, QStringLiteral("measured")));
    if (compared != nullptr) {
        const QString name = nameOf(*compared, "compared");
        add(smith ? complexCurve(compared->s11, name) : dbCurve(*compared, name));
    }
}

// The page, its aspect kept, in the middle of the area.
QRectF PlotView::pageRect(QSizeF area) const
{
    const plot::PageSize page = plot::pageSize(plotPanel(m_panel));
    // Scaling to fit leaves a margin on one axis at most: a 4:3 page in an area of 1000 by 600
    // becomes 800 by 600, with 100 on the left and right.
    const QSizeF fitted = QSizeF(page.width, page.height).scaled(area, Qt::KeepAspectRatio);
    return {QPointF((area.width() - fitted.width()) / 2.0, (area.height() - fitted.height()) / 2.0),
            fitted};
}

QPointF PlotView::toWidget(double x, double y) const
{
    const QRectF page = pageRect(QSizeF(size()));
    // The frame's edges are fractions of the page, the vertical ones counted from the top, so y is
    // turned over. With yMax 0, yMin -40, top 0.1 and bottom 0.9, -10 dB lies at 0.1 + 10/40 * 0.8
    // = 0.3 of the page's height.
    const plot::Frame &f = m_frame;
    const double across = f.left + (x - f.xMin) / (f.xMax - f.xMin) * (f.right - f.left);
    const double down = f.top + (f.yMax - y) / (f.yMax - f.yMin) * (f.bottom - f.top);
    return {page.left() + across * page.width(), page.top() + down * page.height()};
}

// Within the frame of |S11|, or the Smith chart's rim, where the curves are.
bool PlotView::readsAt(QPointF position) const
{
    if (m_curves.empty())
        return false;
    if (m_panel == Panel::Smith) {
        // The rim is the circle |S11| = 1. Its radius is measured along the horizontal axis alone,
        // which relies on both axes having the same scale.
        const QPointF centre = toWidget(0.0, 0.0);
        const double radius = toWidget(1.0, 0.0).x() - centre.x();
        return std::hypot(position.x() - centre.x(), position.y() - centre.y()) <= radius + kReach;
    }
    const QRectF frame(toWidget(m_frame.xMin, m_frame.yMax), toWidget(m_frame.xMax, m_frame.yMin));
    return frame.adjusted(-kReach, -kReach, kReach, kReach).contains(position);
}

// The nearest point on the screen, of whichever curve; the first curve's where two are as near.
void PlotView::pickNearest(QPointF position)
{
    if (!readsAt(position)) {
        setPick(std::nullopt);
        return;
    }
    std::optional<Pick> nearest;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t c = 0; c < m_curves.size(); ++c) {
        const std::vector<Sample> &samples = m_curves[c].samples;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Distances are taken in widget pixels, since MHz and dB have no common measure; the
            // nearest point is then the one that looks nearest at the present size.
            const QPointF at = toWidget(samples[i].x, samples[i].y);
            const double distance = std::hypot(at.x() - position.x(), at.y() - position.y());
            // The strict comparison keeps the earlier point on a tie.
            if (distance < best) {
                best = distance;
                nearest = Pick{c, i};
            }
        }
    }
    setPick(nearest);
}

void PlotView::setPick(std::optional<Pick> pick)
{
    // The old pick is read only when both picks hold a value: if just one does, the first test
    // already settles it, and if neither does, the second stops at the empty new pick.
    const bool moved = pick.has_value() != m_pick.has_value()
                       || (pick && (pick->curve != m_pick->curve || pick->sample != m_pick->sample));
    m_pick = pick;
    // A pick passed in must index the present curves; it is not checked here.
    const QString text = pick ? readoutOf(m_curves[pick->curve].samples[pick->sample],
                                          m_curves[pick->curve].name)
                              : QString();
    if (moved)
        update();
    // Two neighbouring samples can round to the same text. The marker then moves, but no signal is
    // sent and the accessible description stays.
    if (text == m_readout)
        return;
    m_readout = text;
    // With no point picked, the description goes back to the failure text, which is empty where
    // the plot was drawn.
    setAccessibleDescription(text.isEmpty() ? m_failure : text);
    emit readoutChanged(text);
}

// "simulated, 2450 MHz: S11 -17.3 dB (0.105 - j0.087), VSWR 1.31, Z 55.1 - j9.6 ohm", in the
// command line's words and decimals.
QString PlotView::readoutOf(const Sample &sample, const QString &name) const
{
    const std::string point = separator();
    std::string text = ", ";
    calc::text::appendTrimmed(text, sample.frequency, 3, point);
    text += " MHz: S11";
    // Figures that are not finite or not known are left out, so the text may shrink to the name
    // and frequency.
    if (std::isfinite(sample.s11Db))
        text += " " + rounded(sample.s11Db, 1, point) + " dB";
    if (sample.s11) {
        text += " (" + complexText(*sample.s11, 3, point) + ")";
        const double vswr = rf::vswr(*sample.s11);
        if (std::isfinite(vswr))
            text += ", VSWR " + rounded(vswr, 2, point);
    }
    if (sample.impedance && std::isfinite(sample.impedance->real())
        && std::isfinite(sample.impedance->imag()))
        text += ", Z " + complexText(*sample.impedance, 1, point) + " ohm";
    return name + QString::fromStdString(text);
}

void PlotView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_svg.isEmpty()) {
        painter.fillRect(rect(), palette().window());
        if (!m_failure.isEmpty()) {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(rect().adjusted(8, 8, -8, -8),
                             Qt::AlignCenter | Qt::TextWordWrap,
                             m_failure);
        }
        return;
    }
    // The page drawn once at the screen's own pixels, so that it stays sharp at any scale.
    const qreal ratio = devicePixelRatioF();
    // Rounded up so that the image covers the last part of a pixel: a width of 301 at a ratio of
    // 1.5 needs 451.5 pixels and gets 452.
    const QSize pixels(qCeil(width() * ratio), qCeil(height() * ratio));
    if (m_cache.size() != pixels || m_cache.devicePixelRatio() != ratio) {
        m_cache = QImage(pixels, QImage::Format_RGB32);
        // Set before the painter opens, so that the page is laid out in the widget's logical
        // units, the same ones toWidget uses for the marker.
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(Qt::white);
        QPainter page(&m_cache);
        m_renderer->render(&page, pageRect(QSizeF(size())));
    }
    painter.drawImage(QPointF(0.0, 0.0), m_cache);

    // The marker is drawn over the cached page, not into it, so moving it does not render the SVG
    // again.
    if (m_pick) {
        const Sample &sample = m_curves[m_pick->curve].samples[m_pick->sample];
        const QPointF at = toWidget(sample.x, sample.y);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        // The wider white ring lies under the black one and shows a pixel on each side of it,
        // which keeps the marker visible on dark lines.
        painter.setPen(QPen(Qt::white, 4.0));
        painter.drawEllipse(at, kMarkerRadius, kMarkerRadius);
        painter.setPen(QPen(Qt::black, 2.0));
        painter.drawEllipse(at, kMarkerRadius, kMarkerRadius);
    }
    if (hasFocus()) {
        // Only one painter may be active on a widget, so this one ends before the style painter
        // begins.
        painter.end();
        QStylePainter focus(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(1, 1, -1, -1);
        focus.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

void PlotView::mouseMoveEvent(QMouseEvent *event)
{
    pickNearest(event->position());
    QWidget::mouseMoveEvent(event);
}

void PlotView::leaveEvent(QEvent *event)
{
    // This also drops a point chosen with the keys.
    setPick(std::nullopt);
    QWidget::leaveEvent(event);
}

// Left and right step along the curve, Home and End go to its ends, up and down to the other
// curves at the nearest frequency; the first step starts at the frequency marked.
void PlotView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool walks = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home
                       || key == Qt::Key_End || key == Qt::Key_Up || key == Qt::Key_Down;
    // Keys without a use here go to the base class, which lets them reach the parent widget.
    // Escape is kept while there are curves, even with nothing picked.
    if (m_curves.empty() || (!walks && key != Qt::Key_Escape)) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Escape) {
        setPick(std::nullopt);
        return;
    }
    const auto nearestIn = [this](std::size_t curve, double frequency) {
        const std::vector<Sample> &samples = m_curves[curve].samples;
        const auto closest = std::min_element(samples.begin(),
                                              samples.end(),
                                              [frequency](const Sample &a, const Sample &b) {
                                                  return std::abs(a.frequency - frequency)
                                                         < std::abs(b.frequency - frequency);
                                              });
        return static_cast<std::size_t>(closest - samples.begin());
    };
    // With nothing picked, whichever walking key is pressed only places the marker, on the first
    // curve near the marked frequency; End does not jump to the end yet.
    if (!m_pick) {
        setPick(Pick{0, nearestIn(0, m_markedFrequency)});
        return;
    }
    Pick pick = *m_pick;
    const std::size_t count = m_curves[pick.curve].samples.size();
    switch (key) {
    case Qt::Key_Left:
        // The index is unsigned, so 0 is tested before subtracting; stepping past either end stays
        // on the last point there.
        pick.sample = pick.sample > 0 ? pick.sample - 1 : 0;
        break;
    case Qt::Key_Right:
        pick.sample = std::min(pick.sample + 1, count - 1);
        break;
    case Qt::Key_Home:
        pick.sample = 0;
        break;
    case Qt::Key_End:
        pick.sample = count - 1;
        break;
    default: {
        // Curves may have different frequencies and lengths, so the frequency is carried over to
        // the other curve, not the index.
        const double frequency = m_curves[pick.curve].samples[pick.sample].frequency;
        const std::size_t curves = m_curves.size();
        // Up and Down wrap around. Adding the count before subtracting 1 keeps the unsigned sum
        // from going below zero: with 3 curves, Up from 0 gives (0 + 3 - 1) % 3 = 2.
        pick.curve = key == Qt::Key_Down ? (pick.curve + 1) % curves
                                         : (pick.curve + curves - 1) % curves;
        pick.sample = nearestIn(pick.curve, frequency);
    }
    }
    setPick(pick);
}

} // namespace orlenza::feed
