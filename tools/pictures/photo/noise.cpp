// Deterministic noise: every "random" number is a hash of its coordinates and a fixed seed.

#include "noise.h"

#include "vec.h"

#include <algorithm>
#include <cmath>

namespace pictures::photo {

// Turns integer coordinates and a seed into repeatable numbers: three integers are mixed into one
// hash, which is scaled to a uniform value that feeds both the lattice noise and the normal
// numbers. No state is kept, so calls may come in any order.
std::uint32_t hash(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u
                      ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

double random01(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    return hash(a, b, c) / 4294967296.0;
}

double valueNoise(double x, double y, std::uint32_t seed)
{
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    // The signed step makes negative cells wrap: -1 becomes 4294967295 and ix + 1 becomes 0, so
    // cells on either side of zero still share corners. Converting a negative double straight to
    // unsigned is undefined.
    const auto ix = static_cast<std::uint32_t>(static_cast<std::int64_t>(fx));
    const auto iy = static_cast<std::uint32_t>(static_cast<std::int64_t>(fy));
    const double tx = smoothstep(0, 1, x - fx);
    const double ty = smoothstep(0, 1, y - fy);
    const double a = random01(ix, iy, seed);
    const double b = random01(ix + 1, iy, seed);
    const double c = random01(ix, iy + 1, seed);
    const double d = random01(ix + 1, iy + 1, seed);
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

double fbm(double x, double y, int octaves, std::uint32_t seed)
{
    double sum = 0;
    double amplitude = 0.5;
    double total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += valueNoise(x, y, seed + i * 101) * amplitude;
        total += amplitude;
        x = x * 2.03 + 17.1;
        y = y * 2.03 + 5.3;
        amplitude *= 0.5;
    }
    // Three octaves total 0.875, so dividing restores the range; octaves must be at least 1, or
    // this is 0/0.
    return sum / total;
}

double gaussian(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // A hash of 0 would make the logarithm infinite.
    const double u1 = std::max(random01(a, b, c), 1e-12);
    const double u2 = random01(a, b, c + 7919);
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * kPi * u2);
}

} // namespace pictures::photo
