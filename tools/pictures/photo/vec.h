// Vector maths for the ray tracer: points, directions, linear colours and orthonormal frames.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace pictures::photo {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kPi = std::numbers::pi;

struct Vec
{
    double x = 0;
    double y = 0;
    double z = 0;

    Vec operator+(const Vec &o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec operator-(const Vec &o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator-() const { return {-x, -y, -z}; }
    Vec operator*(double s) const { return {x * s, y * s, z * s}; }
    Vec operator/(double s) const { return {x / s, y / s, z / s}; }
    Vec &operator+=(const Vec &o) { return *this = *this + o; }
};

using Colour = Vec; // linear light, red green blue

inline double dot(const Vec &a, const Vec &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec cross(const Vec &a, const Vec &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const Vec &v)
{
    return std::sqrt(dot(v, v));
}
inline Vec normalized(const Vec &v)
{
    return v / length(v);
}
inline Colour mul(const Colour &a, const Colour &b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline Vec mix(const Vec &a, const Vec &b, double t)
{
    return a * (1 - t) + b * t;
}
inline Vec reflect(const Vec &d, const Vec &n)
{
    return d - n * (2 * dot(d, n));
}
inline double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
// Inline and in the header, so that the compiler still works out the constant colours itself:
// for some of them its correctly rounded pow differs in the last bit from the C library's, and
// the photograph's bits follow.
inline Colour fromSrgb(int r, int g, int b)
{
    const auto linear = [](int c) { return std::pow(c / 255.0, 2.2); };
    return {linear(r), linear(g), linear(b)};
}

// An orthonormal frame.
struct Frame
{
    Vec x, y, z;
    Vec toLocal(const Vec &v) const { return {dot(v, x), dot(v, y), dot(v, z)}; }
    Vec toWorld(const Vec &v) const { return x * v.x + y * v.y + z * v.z; }
};

inline Frame frameAlong(const Vec &axis, const Vec &hint)
{
    const Vec z = normalized(axis);
    const Vec x = normalized(cross(hint, z));
    return {x, cross(z, x), z};
}

} // namespace pictures::photo
