// The aperture-field method of physical optics for paraboloids: S. Silver, Microwave Antenna
// Theory and Design (MIT Radiation Laboratory Series 12, 1949), ch. 12, "Pencil-beam and simple
// fanned-beam antennas"; for offset sections, A. W. Rudge and N. A. Adatia, "Offset-parabolic-
// reflector antennas: a review", Proc. IEEE 66 (1978), pp. 1592-1618, and T. S. Chu and R. H.
// Turrin, "Depolarization properties of offset reflector antennas", IEEE Trans. AP-21 (1973),
// pp. 339-345. Each ray from the focus is reflected by geometrical optics (E_r = 2 (n.E) n - E)
// and crosses the aperture plane parallel to the axis with the amplitude it had at the surface:
// every path from the focus to that plane is 2f long, and the area it crosses is rho^2 dOmega.
// The boresight gain is then (4 pi / lambda^2) |int E_co dA|^2 / int |E|^2 dOmega, which splits
// into factors after Kildal's (P.-S. Kildal, IEEE Trans. AP-33, 1985, pp. 903-908; dish.h says
// where the split differs): spillover int_dish |E|^2 / int_sphere |E|^2, cross-polar
// int |E_co|^2 / int |E|^2, illumination (int |E_co|)^2 / (A int |E_co|^2) and phase
// |int E_co|^2 / (int |E_co|)^2, over the whole aperture; the blockage by the feed's shadow is
// |1 - int_shadow E_co / int E_co|^2 (Kildal, Foundations of Antenna Engineering, 2015, on
// blockage efficiency). With one quadrature for all, the factors multiply to the whole.
#include "aperture.h"

#include <algorithm>
#include <cmath>

namespace dish::detail {

namespace {

// Gauss-Legendre across the radius and the trapezoid rule round it, which converges fastest on a
// smooth periodic integrand: on the closed forms of the tests the efficiency is right to 1e-5.
// The curve's and the search's grids agree with the full one to 5e-5 on those and on a can's
// simulated pattern, on prime-focus and offset dishes, with and without a shadow.
constexpr int kRadialNodes = 32;
constexpr int kAzimuthNodes = 64;
constexpr int kCurveRadialNodes = 12;
constexpr int kCurveAzimuthNodes = 24;
constexpr int kSearchRadialNodes = 8;
constexpr int kSearchAzimuthNodes = 16;
// The shadow is a small share of the aperture, and its bounds where the rim cuts it are kinks:
// these hold its integral to about 1e-3 of itself, the blockage to 1e-4, on every grid.
constexpr int kShadowAcrossNodes = 12;
constexpr int kShadowAlongNodes = 8;

struct Node
{
    double position; // on [0, 1]
    double weight;
};

// The nodes and weights of an n-point Gauss-Legendre rule (Abramowitz and Stegun, 25.4.29) on
// [0, 1], by Newton's method on P_n from its three-term recurrence.
template<int N>
std::array<Node, N> gaussLegendre()
{
    std::array<Node, N> nodes{};
    for (int i = 0; i < N; ++i) {
        double x = std::cos(kPi * (i + 0.75) / (N + 0.5));
        double derivative = 1.0;
        for (int iteration = 0; iteration < 100; ++iteration) {
            double p0 = 1.0;
            double p1 = x;
            for (int n = 2; n <= N; ++n) {
                const double p2 = ((2.0 * n - 1.0) * x * p1 - (n - 1.0) * p0) / n;
                p0 = p1;
                p1 = p2;
            }
            derivative = N * (x * p1 - p0) / (x * x - 1.0);
            const double step = p1 / derivative;
            x -= step;
            if (std::abs(step) < 1e-16)
                break;
        }
        nodes[static_cast<std::size_t>(i)] = {0.5 * (1.0 - x),
                                              1.0 / ((1.0 - x * x) * derivative * derivative)};
    }
    return nodes;
}

// The aperture's grid: the radial nodes on [0, 1] and the turns round it. The dish and the feed's
// model are symmetric about the plane x = 0, which holds the feed's E- or H-plane: the co-polar
// field and the power at (-x, y) are those at (x, y). So only the turns with x >= 0 are taken,
// those with x > 0 counted twice; the rest are their mirror images.
struct Turn
{
    double cosine;
    double sine;
    bool mirrored; // its mirror image, x < 0, counted with it
};
struct Nodes
{
    std::vector<Node> radial;
    std::vector<Turn> turns;
    int count = 0; // of the turns round the whole circle
};

template<int Radial, int Azimuth>
Nodes nodes()
{
    static_assert(Azimuth % 4 == 0, "the turns at x = 0 lie on the grid");
    Nodes grid;
    const auto radial = gaussLegendre<Radial>();
    grid.radial.assign(radial.begin(), radial.end());
    grid.count = Azimuth;
    for (int j = 0; j < Azimuth; ++j) {
        const bool onTheMirror = j == Azimuth / 4 || j == 3 * Azimuth / 4;
        if (!onTheMirror && j > Azimuth / 4 && j < 3 * Azimuth / 4)
            continue; // x < 0
        const double t = 2.0 * kPi * j / Azimuth;
        grid.turns.push_back({std::cos(t), std::sin(t), !onTheMirror});
    }
    return grid;
}

double dot(const Vector &a, const Vector &b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// a u + b v + c w
Vector combine(double a, double b, double c, const Vector &u, const Vector &v, const Vector &w)
{
    return {a * u[0] + b * v[0] + c * w[0],
            a * u[1] + b * v[1] + c * w[1],
            a * u[2] + b * v[2] + c * w[2]};
}

// The product without the checks for infinities that std::complex's operator makes: the fields
// here are finite.
std::complex<double> times(std::complex<double> a, std::complex<double> b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// A point of the quadrature for the beam's widths, with its mirror image where its weight holds
// both's.
void addSample(std::vector<ApertureSample> &samples,
               double x,
               double y,
               double weight,
               bool mirrored,
               std::complex<double> co)
{
    if (!mirrored) {
        samples.push_back({x, y, weight, co});
        return;
    }
    samples.push_back({x, y, 0.5 * weight, co});
    samples.push_back({-x, y, 0.5 * weight, co});
}

} // namespace

FeedFrame::FeedFrame(double focal, double aim, EPlane ePlane)
    : m_focal(focal)
{
    // The axis points from the focus at the dish (-z for a prime-focus dish), turned by the aim
    // towards +y; across the plane of symmetry lies x, and x, the third and the axis are a
    // right-handed frame.
    const double c = std::cos(aim);
    const double s = std::sin(aim);
    m_axis = {0.0, s, -c};
    const Vector across = {1.0, 0.0, 0.0};
    const Vector along = {0.0, -c, -s};
    // The frame turned so that its first direction is the E-plane's, still right-handed.
    if (ePlane == EPlane::AlongHeight) {
        m_e = along;
        m_cross = {-1.0, 0.0, 0.0};
        m_apertureCo = {0.0, -1.0, 0.0};
    } else {
        m_e = across;
        m_cross = along;
        m_apertureCo = {1.0, 0.0, 0.0};
    }
}

FeedFrame::Direction FeedFrame::direction(double x, double y) const
{
    const ApertureGrid::Point point = ApertureGrid::at(m_focal, x, y, 0.0);
    const Vector &unit = point.unit;
    return {dot(unit, m_e), dot(unit, m_cross), dot(unit, m_axis), point.distance};
}

std::complex<double> coPolar(const ModelField &field, const FeedFrame::Direction &direction)
{
    // co = E cos^2 phi + H sin^2 phi, with phi from the E-plane.
    const double across = direction.alongE * direction.alongE
                          + direction.acrossE * direction.acrossE;
    const double cos2 = across > 0.0 ? direction.alongE * direction.alongE / across : 1.0;
    return field.e * cos2 + field.h * (1.0 - cos2);
}

ApertureGrid::Point ApertureGrid::at(double focal, double x, double y, double weight)
{
    Point point;
    point.x = x;
    point.y = y;
    point.weight = weight;
    const double z = (x * x + y * y) / (4.0 * focal);
    // A point of a paraboloid lies as far from the focus as from the directrix.
    const double distance = z + focal;
    point.unit = {x / distance, y / distance, (z - focal) / distance};
    point.distance = distance;
    point.inverseDistance = 1.0 / distance;
    const double nx = -x / (2.0 * focal);
    const double ny = -y / (2.0 * focal);
    const double norm = 1.0 / std::sqrt(nx * nx + ny * ny + 1.0);
    point.normal = {nx * norm, ny * norm, norm};
    return point;
}

ApertureGrid::ApertureGrid(double focal, const Placement &placement, Precision precision)
{
    static const Nodes full = nodes<kRadialNodes, kAzimuthNodes>();
    static const Nodes curve = nodes<kCurveRadialNodes, kCurveAzimuthNodes>();
    static const Nodes search = nodes<kSearchRadialNodes, kSearchAzimuthNodes>();
    const Nodes &grid = precision == Precision::Full    ? full
                        : precision == Precision::Curve ? curve
                                                        : search;
    m_points.reserve(grid.radial.size() * grid.turns.size());
    for (const Node &node : grid.radial) {
        const double r = node.position * placement.radius;
        const double weight = node.weight * placement.radius * r * 2.0 * kPi
                              / static_cast<double>(grid.count);
        for (const Turn &turn : grid.turns) {
            Point point = at(focal,
                             r * turn.cosine,
                             placement.centre + r * turn.sine,
                             turn.mirrored ? 2.0 * weight : weight);
            point.mirrored = turn.mirrored;
            m_points.push_back(point);
        }
    }
}

Integral integrate(const FeedTable &table,
                   const FeedFrame &frame,
                   const Placement &placement,
                   Precision precision,
                   std::vector<ApertureSample> *samples)
{
    return integrate(table,
                     frame,
                     ApertureGrid(frame.focal(), placement, precision),
                     placement,
                     samples);
}

Integral integrate(const FeedTable &table,
                   const FeedFrame &frame,
                   const ApertureGrid &grid,
                   const Placement &placement,
                   std::vector<ApertureSample> *samples)
{
    static_assert(kShadowAcrossNodes % 2 == 0, "the shadow's nodes lie in mirror pairs");
    static const auto across = gaussLegendre<kShadowAcrossNodes>();
    static const auto along = gaussLegendre<kShadowAlongNodes>();
    const Vector &e = frame.eDirection();
    const Vector &cross = frame.crossDirection();
    const Vector &axis = frame.axis();
    const Vector &apertureCo = frame.apertureCo();
    const double k = placement.wavenumber;

    // The aperture's co-polar field at a point of the paraboloid, and the feed's power there
    // (|co|^2 + |cross|^2 per unit of the aperture's area).
    struct Field
    {
        std::complex<double> apertureCo;
        double power;
    };
    const auto field = [&](const ApertureGrid::Point &point) -> Field {
        // The direction in the feed's frame (FeedFrame::direction).
        const double ux = dot(point.unit, e);
        const double uy = dot(point.unit, cross);
        const double uz = dot(point.unit, axis);
        const ModelField model = table.atCosine(uz);
        // Kildal's model (feed_pattern.h): co = A + B cos 2phi, cross = X sin 2phi.
        const double s2 = ux * ux + uy * uy;
        const double cos2phi = s2 > 0.0 ? (ux * ux - uy * uy) / s2 : 1.0;
        const double sin2phi = s2 > 0.0 ? 2.0 * ux * uy / s2 : 0.0;
        // The feed's phase centre, shift in front of its reference, sits at the focus.
        const std::complex<double> turn = std::polar(point.inverseDistance,
                                                     -k * placement.shift * uz);
        const std::complex<double> co = times(0.5 * (model.e + model.h)
                                                      + 0.5 * (model.e - model.h) * cos2phi,
                                              turn);
        const std::complex<double> xp = times(model.x * sin2phi, turn);
        // Ludwig's third unit vectors in the feed's frame, written with the direction's
        // components: co = (1 - ux^2/(1+uz), -ux uy/(1+uz), -ux), cross = (-ux uy/(1+uz),
        // 1 - uy^2/(1+uz), -uy); in the dish's coordinates, and reflected (a real, linear map
        // that keeps their lengths and right angle): only their images' co-polar components are
        // wanted.
        const double q = 1.0 / (1.0 + uz);
        const Vector coUnit = combine(1.0 - ux * ux * q, -ux * uy * q, -ux, e, cross, axis);
        const Vector crossUnit = combine(-ux * uy * q, 1.0 - uy * uy * q, -uy, e, cross, axis);
        const Vector &normal = point.normal;
        const double normalCo = dot(normal, apertureCo);
        const auto reflectedCo = [&](const Vector &v) {
            return 2.0 * dot(normal, v) * normalCo - dot(v, apertureCo);
        };
        return {co * reflectedCo(coUnit) + xp * reflectedCo(crossUnit),
                std::norm(co) + std::norm(xp)};
    };

    std::complex<double> coSum;
    double coAbsolute = 0.0;
    double coPower = 0.0;
    double power = 0.0;
    for (const ApertureGrid::Point &point : grid.points()) {
        const Field f = field(point);
        coSum += point.weight * f.apertureCo;
        coAbsolute += point.weight * std::sqrt(std::norm(f.apertureCo));
        coPower += point.weight * std::norm(f.apertureCo);
        power += point.weight * f.power;
        if (samples)
            addSample(*samples,
                      point.x,
                      point.y - placement.centre,
                      point.weight,
                      point.mirrored,
                      f.apertureCo);
    }

    // The shadow within the aperture: across it by x = radius sin t, which makes the hull's
    // height smooth at its sides, and along it between the hull's and the rim's bounds; its
    // half at x < 0, with its mirror image.
    Integral integral;
    std::complex<double> shadowSum;
    const Shadow &shadow = placement.shadow;
    if (shadow.radius > 0.0) {
        const double mouth = -placement.shift * axis[1];
        const double back = mouth - shadow.length * axis[1];
        const double squash = std::abs(axis[2]);
        for (std::size_t i = 0; i < across.size() / 2; ++i) {
            const Node &t = across[i];
            const double angle = kPi * (t.position - 0.5);
            const double x = shadow.radius * std::sin(angle);
            const double height = squash * shadow.radius * std::cos(angle);
            const double rim = std::sqrt(std::max(0.0, placement.radius * placement.radius - x * x));
            const double low = std::max(std::min(mouth, back) - height, placement.centre - rim);
            const double high = std::min(std::max(mouth, back) + height, placement.centre + rim);
            if (!(high > low))
                continue;
            integral.shadowed = true;
            const double widthWeight = 2.0 * t.weight * kPi * shadow.radius * std::cos(angle);
            for (const Node &s : along) {
                const double y = low + s.position * (high - low);
                const double weight = widthWeight * s.weight * (high - low);
                const std::complex<double> co = field(ApertureGrid::at(frame.focal(), x, y, weight))
                                                        .apertureCo;
                shadowSum += weight * co;
                if (samples)
                    addSample(*samples, x, y - placement.centre, -weight, true, co);
            }
        }
    }

    Efficiency &efficiency = integral.efficiency;
    efficiency.spillover = power / table.totalPower();
    if (!(coPower > 0.0)) {
        // Nothing co-polar reaches the aperture.
        efficiency.taper = efficiency.phase = efficiency.crossPolar = efficiency.blockage = 0.0;
        return integral;
    }
    const double area = kPi * placement.radius * placement.radius;
    efficiency.crossPolar = coPower / power;
    efficiency.taper = coAbsolute * coAbsolute / (area * coPower);
    efficiency.phase = std::norm(coSum) / (coAbsolute * coAbsolute);
    efficiency.blockage = std::norm(coSum) > 0.0 ? std::norm(coSum - shadowSum) / std::norm(coSum)
                                                 : 0.0;
    return integral;
}

double halfPowerWidth(const std::vector<ApertureSample> &samples,
                      double wavenumber,
                      double phi,
                      double width)
{
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    // |E|^2 at u = sin theta (negative: the other side), against the axis; the obliquity factor
    // (1 + cos theta) / 2 of an aperture with E and H both (Silver, ch. 5).
    const auto level = [&](double u) {
        std::complex<double> sum;
        for (const ApertureSample &sample : samples)
            sum += sample.weight * sample.co
                   * std::polar(1.0, wavenumber * u * (sample.x * c + sample.y * s));
        const double obliquity = 0.5 * (1.0 + std::sqrt(std::max(0.0, 1.0 - u * u)));
        return std::norm(sum * obliquity);
    };
    const double axis = level(0.0);
    const double half = 0.5 * axis;
    const double step = 0.1 * 2.0 * kPi / (wavenumber * width); // a tenth of lambda / width
    double total = 0.0;
    for (const double side : {1.0, -1.0}) {
        double inside = 0.0;
        double outside = step;
        while (outside < 1.0 && level(side * outside) > half) {
            inside = outside;
            outside += step;
        }
        if (outside >= 1.0) {
            total += 90.0;
            continue;
        }
        // The regula falsi in its Illinois form, on the level in dB against -3.
        const auto g = [&](double u) { return std::log(level(side * u) / half); };
        double gInside = std::log(axis / half);
        if (inside > 0.0)
            gInside = g(inside);
        double gOutside = g(outside);
        int lastSide = 0;
        double u = 0.5 * (inside + outside);
        for (int iteration = 0; iteration < 40 && outside - inside > 1e-9; ++iteration) {
            u = (inside * gOutside - outside * gInside) / (gOutside - gInside);
            const double gu = g(u);
            if (std::abs(gu) < 1e-9)
                break;
            if (gu > 0.0) {
                inside = u;
                gInside = gu;
                if (lastSide == 1)
                    gOutside *= 0.5;
                lastSide = 1;
            } else {
                outside = u;
                gOutside = gu;
                if (lastSide == -1)
                    gInside *= 0.5;
                lastSide = -1;
            }
        }
        total += std::asin(u) / kDegree;
    }
    return total;
}

} // namespace dish::detail
