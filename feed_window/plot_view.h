// The feed window's plots, one panel to a view, with the readout of the point under the pointer.
#pragma once

#include "plot.h"

#include <QImage>
#include <QWidget>

#include <complex>
#include <optional>
#include <vector>

class QSvgRenderer;

namespace orlenza::feed {
enum class Panel { S11, Smith, Cuts, Dish };
// One panel of the feed's plot, drawn by the plot library as SVG and shown with Qt SVG; hovering
// on S11 or the Smith chart reads out the frequency, S11 and Z at the nearest point.
class PlotView : public QWidget
{
    Q_OBJECT
public:
    explicit PlotView(Panel panel, QWidget *parent = nullptr);
    ~PlotView() override;
    // The run's data, and another run's to compare with (the pinned one), or none.
    void setData(const plot::Data &data, const plot::Data *compared = nullptr);
    void clear();
    QString readout() const;        // what the hover reads out now, empty where nothing
    QByteArray svg() const;         // what is shown, for saving as SVG
    QImage image(QSize size) const; // for saving as PNG

    Panel panel() const { return m_panel; }
    // Why the panel could not be drawn from the data given, in the plot library's words; empty
    // where it was drawn or nothing was given.
    QString failure() const { return m_failure; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void readoutChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A point of a curve as it is drawn: where in the panel's world, and what it reads out.
    struct Sample
    {
        double x = 0.0; // MHz or Re S11
        double y = 0.0; // dB or Im S11
        double frequency = 0.0;
        double s11Db = 0.0;
        std::optional<std::complex<double>> s11;
        std::optional<std::complex<double>> impedance;
    };
    struct Curve
    {
        QString name;
        std::vector<Sample> samples;
    };
    struct Pick
    {
        std::size_t curve = 0;
        std::size_t sample = 0;
    };

    void buildCurves(const plot::Data &data, const plot::Data *compared);
    QRectF pageRect(QSizeF area) const;
    QPointF toWidget(double x, double y) const;
    bool readsAt(QPointF position) const;
    void pickNearest(QPointF position);
    void setPick(std::optional<Pick> pick);
    QString readoutOf(const Sample &sample, const QString &name) const;

    Panel m_panel;
    QSvgRenderer *m_renderer;
    QByteArray m_svg;
    plot::Frame m_frame;
    QString m_failure;
    std::vector<Curve> m_curves;
    std::optional<Pick> m_pick;
    QString m_readout;
    double m_markedFrequency = 0.0; // where the keys start
    mutable QImage m_cache;         // the page at the device's pixels, the marker aside
};
} // namespace orlenza::feed
