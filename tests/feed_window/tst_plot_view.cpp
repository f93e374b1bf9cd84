// The feed window's plot panels: the SVG shown, the readout under the pointer and from the keys,
// the compared run, and the pixels at the screen's scale. Run at scales 1, 1.5 and 2.
#include "plot_view.h"

#include <QAccessible>
#include <QApplication>
#include <QLocale>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>

using orlenza::feed::Panel;
using orlenza::feed::PlotView;

namespace {

// A resonance that turns through the chart: z = r + j (f - centre) / width, over 50 ohm, every
// 10 MHz from the first frequency to the last.
std::vector<rf::S11Point> resonance(double r, double centre, double width, double from, double to)
{
    std::vector<rf::S11Point> points;
    for (int step = 0; from + 10.0 * step <= to; ++step) {
        const double f = from + 10.0 * step;
        const std::complex<double> z(r, (f - centre) / width);
        points.push_back({f, (z - 1.0) / (z + 1.0), 50.0 * z});
    }
    return points;
}

// A run with its S11 from 2300 to 2600 MHz, z = 1.1 + j (f - 2380 MHz) / 60 MHz; measured from
// 2250 to 2550 MHz, z = 0.8 + j (f - 2330 MHz) / 50 MHz; a round beam and a dish.
plot::Data run(const char *name)
{
    plot::Data data;
    data.name = name;
    data.s11 = resonance(1.1, 2380.0, 60.0, 2300.0, 2600.0);
    for (const rf::S11Point &point : data.s11) {
        data.frequency.push_back(point.frequency);
        data.s11Db.push_back(rf::s11Db(point.s11));
    }
    data.measured = resonance(0.8, 2330.0, 50.0, 2250.0, 2550.0);
    data.bandLower = 2401.0;
    data.bandUpper = 2495.0;
    data.markedFrequency = 2450.0;
    data.patternFrequency = 2450.0;
    for (int degrees = -180; degrees <= 180; degrees += 5) {
        const double c = std::cos(degrees * std::numbers::pi / 180.0);
        data.angle.push_back(degrees);
        data.ePlaneDbi.push_back(8.0 + 10.0 * std::log10(0.01 + 0.99 * c * c * (c > 0)));
        data.hPlaneDbi.push_back(data.ePlaneDbi.back() - 0.5);
    }
    for (int i = 0; i <= 10; ++i) {
        data.dish.fOverD.push_back(0.3 + 0.05 * i);
        data.dish.efficiency.push_back(70.0 - 2.0 * i);
        data.dish.spillover.push_back(90.0);
        data.dish.illumination.push_back(80.0);
        data.dish.rest.push_back(97.0);
    }
    data.dish.chosenFOverD = 0.45;
    data.dish.chosenEfficiency = 64.0;
    return data;
}

// The pinned run: z = 1.5 + j (f - 2420 MHz) / 80 MHz, measured as the run is.
plot::Data pinned()
{
    plot::Data data = run("run 1 (pinned)");
    data.s11 = resonance(1.5, 2420.0, 80.0, 2300.0, 2600.0);
    for (std::size_t i = 0; i < data.s11.size(); ++i)
        data.s11Db[i] = rf::s11Db(data.s11[i].s11);
    return data;
}

plot::Panel plotPanel(Panel panel)
{
    return panel == Panel::S11 ? plot::Panel::s11 : plot::Panel::smith;
}

// The pages, 560 by 448 points each, a point to a pixel: the page fills the view.
QSize viewSize(Panel /*panel*/)
{
    return {560, 448};
}

// Where the plot library's frame puts a point of the panel's world, on a page drawn over the
// area given from its left edge.
QPointF where(const plot::Frame &f, QSizeF page, double x, double y, double left = 0.0)
{
    return {left + (f.left + (x - f.xMin) / (f.xMax - f.xMin) * (f.right - f.left)) * page.width(),
            (f.top + (f.yMax - y) / (f.yMax - f.yMin) * (f.bottom - f.top)) * page.height()};
}

// A point on the curve, at its frequency: on |S11| at (MHz, dB), on the chart at S11.
QPointF pointOf(Panel panel,
                const plot::Frame &frame,
                QSizeF page,
                const std::vector<rf::S11Point> &curve,
                double mhz,
                double left = 0.0)
{
    for (const rf::S11Point &point : curve) {
        if (point.frequency == mhz) {
            return panel == Panel::S11
                           ? where(frame, page, mhz, rf::s11Db(point.s11), left)
                           : where(frame, page, point.s11.real(), point.s11.imag(), left);
        }
    }
    return {};
}

// The texts with the locale's decimal separator.
QString regional(QString text)
{
    return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// Whether a pixel within two of the point has about the colour.
bool colourNear(const QImage &image, QPointF point, QColor colour)
{
    const qreal ratio = image.devicePixelRatio();
    const QPoint centre = (point * ratio).toPoint();
    const int reach = qCeil(2 * ratio);
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const QColor pixel = image.pixelColor(centre + QPoint(dx, dy));
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                        + std::abs(pixel.blue() - colour.blue())
                < 45)
                return true;
        }
    }
    return false;
}

const QColor simulatedBlue(0x1F, 0x5C, 0xA8);
const QColor comparedGrey(0x73, 0x73, 0x73);

QString descriptionOf(QWidget &widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&widget);
    return accessible ? accessible->text(QAccessible::Description) : QString();
}

} // namespace

class TestPlotView : public QObject
{
    Q_OBJECT

private slots:
    void runsAtTheScaleAsked();
    void readsOutTheNearestPointOfTheNearestCurve_data();
    void readsOutTheNearestPointOfTheNearestCurve();
    void readsOutNothingOffTheCurvesOrTheReadingPanels();
    void walksTheCurvesWithTheKeys();
    void drawsTheCurvesWhereTheReadoutFindsThem();
    void staysSharpAtTheScreensScale();
    void savesWhatItShowsAndClears();
    void namesEachPanelAndSaysWhatItCannotDraw();
};

// Each run of the test is at a scale of its own; a scale not applied would test nothing new.
void TestPlotView::runsAtTheScaleAsked()
{
    PlotView view(Panel::S11);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    QCOMPARE(view.devicePixelRatioF(), scale.toDouble());
    // The pointer reaches the whole of the largest view, a page with room beside it.
    QVERIFY(view.screen()->geometry().contains(QRect(0, 0, 760, 660)));
}

void TestPlotView::readsOutTheNearestPointOfTheNearestCurve_data()
{
    QTest::addColumn<Panel>("panel");
    QTest::addColumn<bool>("compared");
    QTest::addColumn<QString>("curve"); // run, measured, pinned
    QTest::addColumn<double>("mhz");
    QTest::addColumn<QString>("readout");

    // z = 1.1: S11 = 0.1 / 2.1, VSWR 1.1; at 2450 MHz z = 1.1 + j7/6, S11 = 0.2722 + j0.4043,
    // |S11| -6.24 dB, VSWR 2.902. Measured z = 0.8: S11 = -1/9, VSWR 1.25. Pinned z = 1.5: S11 =
    // 0.2, VSWR 1.5; at 2340 MHz z = 1.5 - j1, S11 = 0.3103 - j0.2759, -7.63 dB, VSWR 2.420.
    QTest::newRow("|S11| alone, the minimum")
            << Panel::S11 << false << "run" << 2380.0
            << "simulated, 2380 MHz: S11 -26.4 dB (0.048 + j0.000), VSWR 1.10, Z 55.0 + j0.0 ohm";
    QTest::newRow("|S11|, the run")
            << Panel::S11 << true << "run" << 2450.0
            << "run 3, 2450 MHz: S11 -6.2 dB (0.272 + j0.404), VSWR 2.90, Z 55.0 + j58.3 ohm";
    QTest::newRow("|S11|, measured")
            << Panel::S11 << true << "measured" << 2330.0
            << "measured, 2330 MHz: S11 -19.1 dB (-0.111 + j0.000), VSWR 1.25, Z 40.0 + j0.0 ohm";
    QTest::newRow("|S11|, pinned")
            << Panel::S11 << true << "pinned" << 2420.0
            << "run 1 (pinned), 2420 MHz: S11 -14.0 dB (0.200 + j0.000), VSWR 1.50, Z 75.0 + "
               "j0.0 ohm";
    QTest::newRow("chart, the run")
            << Panel::Smith << true << "run" << 2460.0
            << "run 3, 2460 MHz: S11 -5.4 dB (0.321 + j0.431), VSWR 3.32, Z 55.0 + j66.7 ohm";
    QTest::newRow("chart, measured")
            << Panel::Smith << true << "measured" << 2460.0
            << "measured, 2460 MHz: S11 -1.7 dB (0.640 + j0.520), VSWR 10.40, Z 40.0 + j130.0 ohm";
    QTest::newRow("chart, pinned, below the axis")
            << Panel::Smith << true << "pinned" << 2340.0
            << "run 1 (pinned), 2340 MHz: S11 -7.6 dB (0.310 - j0.276), VSWR 2.42, Z 75.0 - "
               "j50.0 ohm";
}

// The pointer a little off a point reads out that point, in the command line's words: to the
// signal, the accessible description and readout(), with a marker drawn on it.
void TestPlotView::readsOutTheNearestPointOfTheNearestCurve()
{
    QFETCH(Panel, panel);
    QFETCH(bool, compared);
    QFETCH(QString, curve);
    QFETCH(double, mhz);
    QFETCH(QString, readout);

    const plot::Data data = run(compared ? "run 3" : "");
    const plot::Data other = pinned();
    PlotView view(panel);
    view.resize(viewSize(panel));
    view.setData(data, compared ? &other : nullptr);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage before = view.grab().toImage();

    const plot::Frame frame = plot::panelSvg(data, plotPanel(panel), compared ? &other : nullptr)
                                      .frame;
    const std::vector<rf::S11Point> &points = curve == "run"        ? data.s11
                                              : curve == "measured" ? data.measured
                                                                    : other.s11;
    const QPointF point = pointOf(panel, frame, QSizeF(view.size()), points, mhz);
    QSignalSpy spy(&view, &PlotView::readoutChanged);
    QTest::mouseMove(&view, (point + QPointF(1.0, -1.0)).toPoint());
    QCOMPARE(view.readout(), regional(readout));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.front().front().toString(), regional(readout));
    QCOMPARE(descriptionOf(view), regional(readout));

    // The marker's black ring, five pixels round the point, where the page had none.
    const QImage after = view.grab().toImage();
    const QPointF ring = point + QPointF(0.0, 5.0);
    QVERIFY(!colourNear(before, ring, Qt::black));
    QVERIFY(colourNear(after, ring, Qt::black));

    // Leaving reads out nothing.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
    QCOMPARE(view.readout(), QString());
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.back().front().toString(), QString());
}

void TestPlotView::readsOutNothingOffTheCurvesOrTheReadingPanels()
{
    const plot::Data data = run("");
    PlotView s11(Panel::S11);
    s11.resize(viewSize(Panel::S11));
    s11.setData(data);
    s11.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s11));
    const plot::Frame frame = plot::panelSvg(data, plot::Panel::s11).frame;
    QTest::mouseMove(&s11, where(frame, QSizeF(s11.size()), 2452.0, -7.0).toPoint());
    QVERIFY(s11.readout().startsWith(QStringLiteral("simulated, 2450 MHz")));
    // Over the title, above the frame; over the legend, below it.
    QTest::mouseMove(&s11, QPoint(s11.width() / 2, 8));
    QCOMPARE(s11.readout(), QString());
    QTest::mouseMove(&s11, QPoint(s11.width() / 2, s11.height() - 30));
    QCOMPARE(s11.readout(), QString());
    // The measurement below 2300 MHz lies beyond the run's range, left of the frame, and is not
    // read out: just left of the frame's edge at the level of its 2290 MHz point, -7.56 dB,
    // its 2300 MHz point, at -9.5 dB, is the nearest one drawn.
    QTest::mouseMove(&s11,
                     (where(frame, QSizeF(s11.size()), 2300.0, -7.56) - QPointF(3.0, 0.0)).toPoint());
    QVERIFY2(s11.readout().startsWith(QStringLiteral("measured, 2300 MHz")),
             qPrintable(s11.readout()));
    // The pointer moves as the desktop's does, to the window on top: one at a time.
    s11.hide();

    // Outside the chart's rim.
    PlotView smith(Panel::Smith);
    smith.resize(viewSize(Panel::Smith));
    smith.setData(data);
    smith.show();
    QVERIFY(QTest::qWaitForWindowExposed(&smith));
    const plot::Frame chart = plot::panelSvg(data, plot::Panel::smith).frame;
    QTest::mouseMove(&smith, where(chart, QSizeF(smith.size()), 0.5, 0.3).toPoint());
    QVERIFY(!smith.readout().isEmpty());
    QTest::mouseMove(&smith, where(chart, QSizeF(smith.size()), 0.9, 0.9).toPoint());
    QCOMPARE(smith.readout(), QString());
    smith.hide();

    for (const Panel panel : {Panel::Cuts, Panel::Dish}) {
        PlotView view(panel);
        view.resize(400, 400);
        view.setData(data);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy spy(&view, &PlotView::readoutChanged);
        for (int y = 50; y < 400; y += 50)
            QTest::mouseMove(&view, QPoint(200, y));
        QCOMPARE(view.readout(), QString());
        QCOMPARE(spy.size(), 0);
    }
}

// A screen reader's user, without a pointer: the first key reads the run at the frequency
// marked, the arrows step along the curve and across to the next, Escape ends.
void TestPlotView::walksTheCurvesWithTheKeys()
{
    const plot::Data data = run("");
    PlotView view(Panel::Smith);
    view.resize(viewSize(Panel::Smith));
    view.setData(data);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(&view, Qt::Key_Right);
    QCOMPARE(view.readout(),
             regional("simulated, 2450 MHz: S11 -6.2 dB (0.272 + j0.404), VSWR 2.90, Z 55.0 + "
                      "j58.3 ohm"));
    QTest::keyClick(&view, Qt::Key_Right);
    QVERIFY(view.readout().startsWith(QStringLiteral("simulated, 2460 MHz")));
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.readout(),
             regional("measured, 2460 MHz: S11 -1.7 dB (0.640 + j0.520), VSWR 10.40, Z 40.0 + "
                      "j130.0 ohm"));
    QTest::keyClick(&view, Qt::Key_Home);
    QVERIFY(view.readout().startsWith(QStringLiteral("measured, 2250 MHz")));
    QTest::keyClick(&view, Qt::Key_Left);
    QVERIFY(view.readout().startsWith(QStringLiteral("measured, 2250 MHz")));
    QTest::keyClick(&view, Qt::Key_Up);
    QVERIFY(view.readout().startsWith(QStringLiteral("simulated, 2300 MHz")));
    QTest::keyClick(&view, Qt::Key_End);
    QVERIFY(view.readout().startsWith(QStringLiteral("simulated, 2600 MHz")));
    QTest::keyClick(&view, Qt::Key_Escape);
    QCOMPARE(view.readout(), QString());
}

// The run's curve in its blue and the pinned run's in grey, where the frame puts their points;
// in a view wider than the page, the page in the middle, white beside it, and read out there.
void TestPlotView::drawsTheCurvesWhereTheReadoutFindsThem()
{
    const plot::Data data = run("run 3");
    const plot::Data other = pinned();
    for (const Panel panel : {Panel::S11, Panel::Smith}) {
        const QSize page = viewSize(panel);
        PlotView view(panel);
        view.resize(page.width() + 120, page.height());
        view.setData(data, &other);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage shown = view.grab().toImage();
        const plot::Frame frame = plot::panelSvg(data, plotPanel(panel), &other).frame;
        const QSizeF size(page);
        // Away from the other curves: the run at 2450 MHz, the pinned run at 2340 MHz.
        const QPointF run2450 = pointOf(panel, frame, size, data.s11, 2450.0, 60.0);
        const QPointF pinned2340 = pointOf(panel, frame, size, other.s11, 2340.0, 60.0);
        QVERIFY2(colourNear(shown, run2450, simulatedBlue), qPrintable(view.accessibleName()));
        QVERIFY2(colourNear(shown, pinned2340, comparedGrey), qPrintable(view.accessibleName()));
        QCOMPARE(shown.pixelColor(QPoint(30, page.height() / 2) * shown.devicePixelRatio()),
                 QColor(Qt::white));
        QTest::mouseMove(&view, pinned2340.toPoint());
        QVERIFY(view.readout().startsWith(QStringLiteral("run 1 (pinned), 2340 MHz")));

        // Without the pinned run, no grey there.
        view.setData(data);
        QVERIFY(!colourNear(view.grab().toImage(), pinned2340, comparedGrey));
        QCOMPARE(view.readout(), QString());
    }
}

// The page drawn at the screen's pixels: the view's own picture is the page rendered at that
// many pixels, not a smaller one enlarged, which would blur each line over two pixels.
void TestPlotView::staysSharpAtTheScreensScale()
{
    const plot::Data data = run("");
    for (const Panel panel : {Panel::S11, Panel::Smith}) {
        PlotView view(panel);
        view.resize(viewSize(panel));
        view.setData(data);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = view.devicePixelRatioF();
        QCOMPARE(shown.size(), (QSizeF(view.size()) * ratio).toSize());
        const QImage sharp = view.image(shown.size());
        const QImage enlarged = view.image(view.size())
                                        .scaled(shown.size(),
                                                Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation);
        const auto differing = [&shown](const QImage &other) {
            qsizetype count = 0;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    const QRgb a = shown.pixel(x, y);
                    const QRgb b = other.pixel(x, y);
                    count += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                                                     + std::abs(qBlue(a) - qBlue(b))
                                             > 60
                                     ? 1
                                     : 0;
                }
            }
            return double(count) / double(shown.width() * shown.height());
        };
        QVERIFY2(differing(sharp) < 0.002, qPrintable(QString::number(differing(sharp))));
        if (ratio > 1.0) {
            QVERIFY2(differing(enlarged) > 0.01, qPrintable(QString::number(differing(enlarged))));
        }
    }
}

void TestPlotView::savesWhatItShowsAndClears()
{
    const plot::Data data = run("");
    PlotView view(Panel::S11);
    view.resize(viewSize(Panel::S11));
    view.setData(data);
    const std::string svg = plot::panelSvg(data, plot::Panel::s11).svg;
    QCOMPARE(view.svg(), QByteArray(svg.data(), qsizetype(svg.size())));

    // Twice the page's points: the run's curve at 2450 MHz where the frame puts it.
    const QImage png = view.image(QSize(1120, 896));
    QCOMPARE(png.size(), QSize(1120, 896));
    const plot::Frame frame = plot::panelSvg(data, plot::Panel::s11).frame;
    QVERIFY(colourNear(png,
                       pointOf(Panel::S11, frame, QSizeF(1120, 896), data.s11, 2450.0),
                       simulatedBlue));

    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::mouseMove(&view,
                     pointOf(Panel::S11, frame, QSizeF(view.size()), data.s11, 2450.0).toPoint());
    QVERIFY(!view.readout().isEmpty());
    QSignalSpy spy(&view, &PlotView::readoutChanged);
    view.clear();
    QCOMPARE(view.svg(), QByteArray());
    QVERIFY(view.image(QSize(640, 580)).isNull());
    QCOMPARE(view.readout(), QString());
    QCOMPARE(spy.size(), 1);
    QVERIFY(!colourNear(view.grab().toImage(),
                        pointOf(Panel::S11, frame, QSizeF(view.size()), data.s11, 2450.0),
                        simulatedBlue));
}

void TestPlotView::namesEachPanelAndSaysWhatItCannotDraw()
{
    const std::pair<Panel, QString> names[] = {
            {Panel::S11, "Reflection, |S11| against frequency"},
            {Panel::Smith, "Impedance, Smith chart"},
            {Panel::Cuts, "Pattern, E- and H-plane cuts"},
            {Panel::Dish, "Aperture efficiency on a dish against f/D"},
    };
    for (const auto &[panel, name] : names) {
        PlotView view(panel);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    // A run without a dish: the dish's panel says so, shows nothing to save, and crashes not.
    plot::Data data = run("");
    data.dish = {};
    PlotView dish(Panel::Dish);
    dish.resize(400, 300);
    dish.setData(data);
    dish.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dish));
    const QString failure = QStringLiteral("cannot plot the dish: it needs two or more f/D, each "
                                           "with its efficiency, spillover, illumination and "
                                           "the rest");
    QCOMPARE(dish.failure(), failure);
    QCOMPARE(descriptionOf(dish), failure);
    QCOMPARE(dish.svg(), QByteArray());
    QVERIFY(dish.image(QSize(940, 480)).isNull());
    QVERIFY(!dish.grab().isNull());
    // And draws once given one.
    dish.setData(run(""));
    QCOMPARE(dish.failure(), QString());
    QVERIFY(!dish.svg().isEmpty());
}

QTEST_MAIN(TestPlotView)
#include "tst_plot_view.moc"
