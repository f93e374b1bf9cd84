// The physics of one draft simulation, shared by the checks below: a 90 mm can, longer than the
// textbook's so that a stretch of it lies clear of the probe's and the opening's near fields,
// with the textbook's probe for 2450 MHz, over a range from below TE11's cut-off to above
// TM01's.
#include "sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
constexpr double kC = 299792.458; // mm * MHz
constexpr double kDiameter = 90.0;
constexpr double kLength = 250.0;
constexpr double kProbeDistance = 50.8;
constexpr double kFrequency = 2450.0;
constexpr double kLower = 1700.0;
constexpr double kUpper = 2600.0;

// TE11's cut-off: the first zero of J1', 1.841184 (Abramowitz and Stegun, table 9.5):
// fc = 1.841184 c / (pi D) = 1.841184 * 299792.458 / (pi * 90) = 1952.2 MHz, lambda_c = 153.57 mm.
constexpr double kTe11Zero = 1.841184;
constexpr double kTe11CutOff = kTe11Zero * kC / (kPi * kDiameter);
// TM01's, with J0's first zero 2.404826: 2549.6 MHz.
constexpr double kTm01CutOff = 2.404826 * kC / (kPi * kDiameter);

struct Shared
{
    sim::Result result;
    std::string failure;
    fs::path kept;
};

Shared &shared()
{
    static Shared instance;
    return instance;
}

// Runs the simulation once for all the checks, keeping its folder for the check of what is kept.
class Simulation : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "orlenza-sim-kept-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            shared().failure = "no folder to keep the run in";
            return;
        }
        shared().kept = pattern;
        sim::Setup setup;
        // The textbook's probe for 2450 MHz: lambda0 / 4 = 30.6 mm, at lambda_g / 4 = 50.8 mm.
        setup.geometry = {kDiameter, 0.2, kLength, 30.6, kProbeDistance, 2.0};
        setup.s11Range = {kLower, kUpper};
        setup.patternFrequency = kFrequency;
        setup.quality = sim::Quality::Draft;
        setup.axisField = true;
        setup.keepFolder = (shared().kept / "run").string();
        try {
            shared().result = sim::simulate(setup);
        } catch (const std::exception &error) {
            shared().failure = error.what();
        }
    }
    void TearDown() override
    {
        if (!shared().kept.empty())
            fs::remove_all(shared().kept);
    }
};

const ::testing::Environment *const kSimulation = ::testing::AddGlobalTestEnvironment(
        new Simulation); // NOLINT(cppcoreguidelines-owning-memory): gtest owns it

const sim::Result &result()
{
    EXPECT_EQ(shared().failure, "");
    return shared().result;
}

double decibels(std::complex<double> value)
{
    return 20.0 * std::log10(std::abs(value));
}

TEST(Run, EndsOnceItsAnswerHasSettledWithItsFiguresAndItsFolderKept)
{
    const sim::Result &r = result();
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(r.end, sim::Result::End::Settled);
    EXPECT_LE(r.s11Change, 0.002);
    EXPECT_GT(r.timesteps, 0);
    EXPECT_GT(r.cells, 0);
    EXPECT_GE(r.threads, 1);
    EXPECT_GT(r.engineSeconds, 0.0);
    for (const char *file :
         {"can.xml", "openEMS.log", "port_ut1", "port_it1", "nf2ff.xml", "nf2ff.h5"})
        EXPECT_TRUE(fs::exists(shared().kept / "run" / file)) << file;
}

// The range reaches past TM01's cut-off, whose ringing the run follows to its end: S11 over the
// whole range, and no warning.
TEST(Run, S11CoversTheRangeThroughTm01sCutOff)
{
    const sim::Result &r = result();
    ASSERT_EQ(r.s11.size(), 201u);
    EXPECT_DOUBLE_EQ(r.s11.front().frequency, kLower);
    EXPECT_DOUBLE_EQ(r.s11.back().frequency, kUpper);
    ASSERT_LT(kTm01CutOff, kUpper);
    EXPECT_TRUE(std::is_sorted(r.s11.begin(), r.s11.end(), [](const auto &l, const auto &r) {
        return l.frequency < r.frequency;
    }));
    EXPECT_TRUE(r.warnings.empty());
}

// Below TE11's cut-off no mode carries power to the opening: the probe's field dies away
// along the can as exp(-alpha z), alpha = k0 sqrt((fc / f)^2 - 1). At 0.95 fc (1854.6 MHz,
// lambda0 = 161.65 mm, k0 = 0.03887 / mm) alpha = 0.03887 * sqrt(1.1080 - 1) = 0.01278 / mm,
// and over the 199 mm from the probe to the opening the power falls by exp(-2 * 0.01278 * 199)
// = 0.006: all but a trace comes back, |S11| within 1 dB of 0 dB there and below.
TEST(Physics, BelowCutOffNothingRadiates)
{
    int below = 0;
    for (const sim::S11Point &point : result().s11) {
        if (point.frequency > 0.95 * kTe11CutOff)
            continue;
        ++below;
        EXPECT_NEAR(decibels(point.s11), 0.0, 1.0) << point.frequency << " MHz";
    }
    EXPECT_GE(below, 35); // 1700 to 1854.6 MHz of 1700 to 2600 MHz in 201 points: 35
}

// TE11's guide wavelength at 2450 MHz: lambda0 = 299792.458 / 2450 = 122.364 mm, lambda_c =
// pi * 90 / 1.841184 = 153.567 mm, lambda_g = lambda0 / sqrt(1 - (lambda0 / lambda_c)^2) =
// 122.364 / sqrt(1 - 0.63492) = 202.52 mm (any waveguide text, e.g. Pozar, Microwave
// Engineering, 4th ed., eq. 3.126).
TEST(Physics, GuideWavelengthOnTheAxis)
{
    const double lambda0 = kC / kFrequency;
    const double lambdaC = kPi * kDiameter / kTe11Zero;
    const double expected = lambda0 / std::sqrt(1.0 - (lambda0 / lambdaC) * (lambda0 / lambdaC));
    ASSERT_NEAR(expected, 202.52, 0.01);

    // Between the probe and the opening the field on the axis is TE11's wave towards the opening
    // and the one it reflects, E = B exp(-j b z) + C exp(j b z), once the higher modes of the
    // probe and the opening have died away (TM11, the slowest, by e every 15 mm: 25 mm off
    // both). For each b, B and C by least squares; the b that leaves the least is the guide's.
    std::vector<std::pair<double, std::complex<double>>> stretch;
    for (const sim::AxisPoint &point : result().axisField)
        if (point.z > kProbeDistance + 25.0 && point.z < kLength - 25.0)
            stretch.emplace_back(point.z, point.field);
    ASSERT_GE(stretch.size(), 20u);
    double best = 0.0;
    double least = INFINITY;
    for (int step = 0; step <= 6000; ++step) { // 100 to 400 mm in 0.05 mm
        const double lambda = 100.0 + 0.05 * step;
        const double b = 2.0 * kPi / lambda;
        std::complex<double> s12;
        std::complex<double> r1;
        std::complex<double> r2;
        const double n = static_cast<double>(stretch.size());
        for (const auto &[z, field] : stretch) {
            s12 += std::polar(1.0, 2.0 * b * z);
            r1 += std::polar(1.0, b * z) * field;
            r2 += std::polar(1.0, -b * z) * field;
        }
        const std::complex<double> determinant = n * n - s12 * std::conj(s12);
        const std::complex<double> forward = (r1 * n - s12 * r2) / determinant;
        const std::complex<double> backward = (n * r2 - std::conj(s12) * r1) / determinant;
        double residual = 0.0;
        for (const auto &[z, field] : stretch)
            residual += std::norm(field - forward * std::polar(1.0, -b * z)
                                  - backward * std::polar(1.0, b * z));
        if (residual < least) {
            least = residual;
            best = lambda;
        }
    }
    std::printf("guide wavelength on the axis %.2f mm, the formula's %.2f mm\n", best, expected);
    EXPECT_NEAR(best, expected, 0.03 * expected);
}

// The directivity of an open circular guide carrying TE11, by the Huygens-Kirchhoff aperture
// field of L. J. Chu, "Calculation of the radiation properties of hollow pipes and horns",
// J. Appl. Phys. 11, 603 (1940), as S. Silver gives it for the open guide (Microwave Antenna
// Theory and Design, 1949): with u = ka sin(theta) and b = beta / k,
//   E_theta = (1 + b cos theta) J1(u) / u sin phi,
//   E_phi = (b + cos theta) J1'(u) / (1 - (u / 1.841184)^2) cos phi,
// integrated over the sphere here. For ka = 2.3107 and b = 0.6042 it gives 7.38 dBi; the front
// to back ratio is ((1 + b) / (1 - b))^2, 12.2 dB.
double chuDirectivityDbi(double ka, double b)
{
    const auto fields = [ka, b](double theta, double phi) {
        const double u = ka * std::sin(theta);
        const double e = u < 1e-9 ? 0.5 : std::cyl_bessel_j(1.0, u) / u;
        double ratio = u / kTe11Zero;
        if (std::abs(1.0 - ratio * ratio) < 1e-6)
            ratio *= 1.0 + 1e-5; // J1'(u) / (1 - ...) is finite at its zero
        const double derivative = 0.5 * (std::cyl_bessel_j(0.0, u) - std::cyl_bessel_j(2.0, u));
        const double h = derivative / (1.0 - ratio * ratio);
        const double eTheta = (1.0 + b * std::cos(theta)) * e * std::sin(phi);
        const double ePhi = (b + std::cos(theta)) * h * std::cos(phi);
        return eTheta * eTheta + ePhi * ePhi;
    };
    constexpr int kTheta = 360;
    constexpr int kPhi = 72;
    double total = 0.0;
    for (int i = 0; i < kTheta; ++i) {
        const double theta = (i + 0.5) * kPi / kTheta;
        for (int j = 0; j < kPhi; ++j)
            total += fields(theta, (j + 0.5) * 2.0 * kPi / kPhi) * std::sin(theta);
    }
    total *= (kPi / kTheta) * (2.0 * kPi / kPhi);
    return 10.0 * std::log10(4.0 * kPi * fields(0.0, 0.5 * kPi) / total);
}

double at(const sim::Cut &cut, double angle)
{
    const auto it = std::min_element(cut.angle.begin(),
                                     cut.angle.end(),
                                     [angle](double l, double r) {
                                         return std::abs(l - angle) < std::abs(r - angle);
                                     });
    return cut.directivity[static_cast<std::size_t>(it - cut.angle.begin())];
}

TEST(Physics, PatternOfAnOpenCircularGuide)
{
    const sim::Result &r = result();
    const double lambda0 = kC / kFrequency;
    const double ka = kPi * kDiameter / lambda0;
    const double b = std::sqrt(1.0 - (kTe11CutOff / kFrequency) * (kTe11CutOff / kFrequency));
    const double chu = chuDirectivityDbi(ka, b);
    ASSERT_NEAR(chu, 7.38, 0.02);
    // Chu's aperture field leaves out the currents on the outside of the pipe and the rim; it
    // holds to a dB or so for an opening this size.
    std::printf("directivity %.2f dBi, Chu's %.2f dBi; front to back %.1f dB, Chu's 12.2 dB\n",
                r.directivityDbi,
                chu,
                at(r.ePlane, 0.0) - at(r.ePlane, 180.0));
    EXPECT_NEAR(r.directivityDbi, chu, 1.5);

    for (const sim::Cut *cut : {&r.ePlane, &r.hPlane}) {
        ASSERT_EQ(cut->angle.size(), 361u);
        EXPECT_DOUBLE_EQ(cut->angle.front(), -180.0);
        EXPECT_DOUBLE_EQ(cut->angle.back(), 180.0);
        // The main beam out of the open end, its peak the directivity.
        const auto peak = std::max_element(cut->directivity.begin(), cut->directivity.end());
        const double peakAngle
                = cut->angle[static_cast<std::size_t>(peak - cut->directivity.begin())];
        EXPECT_LE(std::abs(peakAngle), 5.0);
        EXPECT_LE(*peak, r.directivityDbi + 1e-9);
        EXPECT_GE(*peak, r.directivityDbi - 0.1);
        // Front to back: Chu's 12.2 dB, clearly positive.
        EXPECT_GE(at(*cut, 0.0) - at(*cut, 180.0), 6.0);
        // Both planes agree on the axis, where they cross.
        EXPECT_NEAR(at(*cut, 0.0), at(r.ePlane, 0.0), 0.01);
    }
}

} // namespace
