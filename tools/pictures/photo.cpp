// The photograph is rendered, not painted: a small ray tracer looks up from below at a dish, its
// feed arm, the can, the mast and the eaves of a roof, under a low sun and a hazy sky. Shadows are
// soft (the sun is sampled as a disc), metals mirror the sky, and the result goes through what a
// small camera would do to it: lens softness, vignetting and sensor noise. Every "random" number
// comes from a hash of the pixel and a fixed seed, so the picture is the same on every run.

#include "pictures.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

namespace pictures {
namespace {

constexpr int kWidth = 288;
constexpr int kHeight = 352;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kPi = std::numbers::pi;
constexpr double kEaveZ = -8;      // where the roof ends towards the camera
constexpr double kTilePitch = 12;  // cover and pan tiles alternate across the roof
constexpr double kTileLength = 42; // the rows of tiles up the roof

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

double dot(const Vec &a, const Vec &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec cross(const Vec &a, const Vec &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(const Vec &v)
{
    return std::sqrt(dot(v, v));
}
Vec normalized(const Vec &v)
{
    return v / length(v);
}
Colour mul(const Colour &a, const Colour &b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
Vec mix(const Vec &a, const Vec &b, double t)
{
    return a * (1 - t) + b * t;
}
Vec reflect(const Vec &d, const Vec &n)
{
    return d - n * (2 * dot(d, n));
}
double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
Colour fromSrgb(int r, int g, int b)
{
    const auto linear = [](int c) { return std::pow(c / 255.0, 2.2); };
    return {linear(r), linear(g), linear(b)};
}

// ---- Deterministic noise -------------------------------------------------------------------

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

// Uniform in [0, 1).
double random01(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    return hash(a, b, c) / 4294967296.0;
}

// Smooth value noise in [0, 1], on a unit lattice.
double valueNoise(double x, double y, std::uint32_t seed)
{
    const double fx = std::floor(x);
    const double fy = std::floor(y);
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

// Fractal noise in about [0, 1].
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
    return sum / total;
}

// ---- Scene ---------------------------------------------------------------------------------

enum class Material {
    DishFront,
    DishBack,
    DishRim,
    Paint,
    Can,
    CanInside,
    CanEnd,
    Brass,
    Cable,
    Galvanised,
    Bolt,
    Gutter,
    Tile,
    Mortar,
    Fascia,
    Soffit,
    Wall,
};

struct Ray
{
    Vec origin;
    Vec direction;
};

struct Hit
{
    double t = kInfinity;
    Vec normal;
    Material material = Material::Wall;
    Vec point;
    double u = 0; // material coordinates, where a material needs them
    double v = 0;
    Vec axis; // of a cylinder
};

// An orthonormal frame.
struct Frame
{
    Vec x, y, z;
    Vec toLocal(const Vec &v) const { return {dot(v, x), dot(v, y), dot(v, z)}; }
    Vec toWorld(const Vec &v) const { return x * v.x + y * v.y + z * v.z; }
};

Frame frameAlong(const Vec &axis, const Vec &hint)
{
    const Vec z = normalized(axis);
    const Vec x = normalized(cross(hint, z));
    return {x, cross(z, x), z};
}

// A cylinder from `base` along `axis` for `length`; `inside` makes the far wall visible through
// an open end (the can), `caps` closes the ends.
struct Cylinder
{
    Vec base;
    Frame frame; // z is the axis
    double radius = 1;
    double length = 1;
    Material material = Material::Paint;
    bool capBase = true;
    bool capTop = true;
    std::optional<Material> inside;
    std::optional<Material> capMaterial;
    bool upperHalfOnly = false; // only the half on the side of frame.y (a roof tile)
};

Cylinder cylinder(const Vec &base, const Vec &axis, double radius, double length, Material material)
{
    Cylinder c;
    c.base = base;
    c.frame = frameAlong(axis, std::abs(normalized(axis).y) > 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0});
    c.radius = radius;
    c.length = length;
    c.material = material;
    return c;
}

struct Box
{
    Vec centre;
    Frame frame;
    Vec half;
    Material material;
};

struct Sphere
{
    Vec centre;
    double radius;
    Material material;
};

// The offset dish: a piece of the paraboloid z = (x^2 + y^2) / 4F whose outline, seen along the
// axis, is a circle of radius `radius` centred `offset` below the axis. Mounted upside down, the
// piece lies below the axis and the focus above it.
struct Dish
{
    Vec vertex;
    Frame frame; // z is the beam direction, y the side of the focus
    double focalLength = 34;
    double radius = 30;
    double offset = 35;

    Vec focus() const { return vertex + frame.z * focalLength; }
    Vec surface(double x, double y) const
    {
        return vertex + frame.toWorld({x, y, (x * x + y * y) / (4 * focalLength)});
    }
};

void hitSphere(const Sphere &s, const Ray &ray, Hit &best)
{
    const Vec oc = ray.origin - s.centre;
    const double b = dot(oc, ray.direction);
    const double c = dot(oc, oc) - s.radius * s.radius;
    const double disc = b * b - c;
    if (disc < 0) {
        return;
    }
    const double t = -b - std::sqrt(disc);
    if (t > 1e-4 && t < best.t) {
        best.t = t;
        best.point = ray.origin + ray.direction * t;
        best.normal = normalized(best.point - s.centre);
        best.material = s.material;
    }
}

void hitCylinder(const Cylinder &c, const Ray &ray, Hit &best)
{
    const Vec o = c.frame.toLocal(ray.origin - c.base);
    const Vec d = c.frame.toLocal(ray.direction);
    const double a = d.x * d.x + d.y * d.y;
    const double b = o.x * d.x + o.y * d.y;
    const double k = o.x * o.x + o.y * o.y - c.radius * c.radius;
    const auto accept = [&](double t, Vec localNormal, Material material, double u) {
        if (t > 1e-4 && t < best.t) {
            best.t = t;
            best.point = ray.origin + ray.direction * t;
            best.normal = c.frame.toWorld(localNormal);
            best.material = material;
            best.u = u;
            best.v = (o + d * t).z;
            best.axis = c.frame.z;
        }
    };
    if (a > 1e-12) {
        const double disc = b * b - a * k;
        if (disc >= 0) {
            const double root = std::sqrt(disc);
            for (const double t : {(-b - root) / a, (-b + root) / a}) {
                const Vec p = o + d * t;
                if (p.z < 0 || p.z > c.length || (c.upperHalfOnly && p.y < 0)) {
                    continue;
                }
                const Vec n = normalized(Vec{p.x, p.y, 0});
                const double angle = std::atan2(p.y, p.x);
                if (dot(n, d) < 0) {
                    accept(t, n, c.material, angle);
                } else if (c.inside) {
                    accept(t, -n, *c.inside, angle);
                }
                if (t > 1e-4) {
                    break;
                }
            }
        }
    }
    if (std::abs(d.z) > 1e-12) {
        for (const auto &[z, capped, nz] :
             {std::tuple(0.0, c.capBase, -1.0), std::tuple(c.length, c.capTop, 1.0)}) {
            if (!capped) {
                continue;
            }
            const double t = (z - o.z) / d.z;
            const Vec p = o + d * t;
            if (p.x * p.x + p.y * p.y <= c.radius * c.radius && !(c.upperHalfOnly && p.y < 0)) {
                const double facing = nz * d.z < 0 ? nz : -nz;
                accept(t, {0, 0, facing}, c.capMaterial.value_or(c.material), std::hypot(p.x, p.y));
            }
        }
    }
}

void hitBox(const Box &box, const Ray &ray, Hit &best)
{
    const Vec o = box.frame.toLocal(ray.origin - box.centre);
    const Vec d = box.frame.toLocal(ray.direction);
    double tNear = -kInfinity;
    double tFar = kInfinity;
    Vec nearNormal;
    const std::array<double, 3> os{o.x, o.y, o.z};
    const std::array<double, 3> ds{d.x, d.y, d.z};
    const std::array<double, 3> hs{box.half.x, box.half.y, box.half.z};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(ds[i]) < 1e-12) {
            if (std::abs(os[i]) > hs[i]) {
                return;
            }
            continue;
        }
        double t1 = (-hs[i] - os[i]) / ds[i];
        double t2 = (hs[i] - os[i]) / ds[i];
        double sign = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        if (t1 > tNear) {
            tNear = t1;
            nearNormal = {};
            (i == 0 ? nearNormal.x : i == 1 ? nearNormal.y : nearNormal.z) = sign;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) {
            return;
        }
    }
    if (tNear > 1e-4 && tNear < best.t) {
        best.t = tNear;
        best.point = ray.origin + ray.direction * tNear;
        best.normal = box.frame.toWorld(nearNormal);
        best.material = box.material;
        const Vec p = o + d * tNear;
        best.u = p.x;
        best.v = p.z;
    }
}

void hitDish(const Dish &dish, const Ray &ray, Hit &best)
{
    const Vec o = dish.frame.toLocal(ray.origin - dish.vertex);
    const Vec d = dish.frame.toLocal(ray.direction);
    const double f4 = 4 * dish.focalLength;
    // (ox + t dx)^2 + (oy + t dy)^2 = 4F (oz + t dz)
    const double a = d.x * d.x + d.y * d.y;
    const double b = 2 * (o.x * d.x + o.y * d.y) - f4 * d.z;
    const double c = o.x * o.x + o.y * o.y - f4 * o.z;
    std::array<double, 2> roots{kInfinity, kInfinity};
    if (std::abs(a) < 1e-12) {
        roots[0] = -c / b;
    } else {
        const double disc = b * b - 4 * a * c;
        if (disc < 0) {
            return;
        }
        const double root = std::sqrt(disc);
        roots = {(-b - root) / (2 * a), (-b + root) / (2 * a)};
        std::sort(roots.begin(), roots.end());
    }
    for (const double t : roots) {
        if (t <= 1e-4 || t >= best.t) {
            continue;
        }
        const Vec p = o + d * t;
        const double rimDistance = std::hypot(p.x, p.y + dish.offset) / dish.radius;
        if (rimDistance > 1) {
            continue;
        }
        Vec n = normalized(Vec{-p.x / (2 * dish.focalLength), -p.y / (2 * dish.focalLength), 1});
        Material material = Material::DishFront;
        if (dot(n, d) > 0) {
            n = -n;
            material = Material::DishBack;
        }
        // The rolled lip: its normal turns outwards and back over the last few centimetres.
        constexpr double lip = 0.955;
        if (rimDistance > lip) {
            const Vec outward = normalized(Vec{p.x, p.y + dish.offset, 0});
            const double turn = (rimDistance - lip) / (1 - lip) * 1.45;
            const Vec front = material == Material::DishFront ? n : -n;
            n = normalized(front * std::cos(turn) + outward * std::sin(turn));
            if (dot(n, d) > 0) {
                n = normalized(n - d * (dot(n, d) * 1.05));
            }
            material = Material::DishRim;
        }
        best.t = t;
        best.point = ray.origin + ray.direction * t;
        best.normal = dish.frame.toWorld(n);
        best.material = material;
        best.u = p.x;
        best.v = p.y;
        return;
    }
}

struct Scene
{
    Dish dish;
    std::vector<Cylinder> cylinders;
    std::vector<Box> boxes;
    std::vector<Sphere> spheres;

    // The roof: the eaves run along x; the tiles rise away from the camera.
    double eaveY = -86;
    double eaveZ = kEaveZ;
    double roofSlope = 0.30; // rise per run
    double fasciaZ = -17;
    double soffitY = -103;
    double wallZ = -62;
    double tilePitch = kTilePitch;
    double roofDepth = 420;
    double gutterY = -91;
    double gutterZ = -8;
    double gutterRadius = 6.5;
};

// The roof surface, the fascia, the soffit and the wall: planes bounded by one another.
void hitRoof(const Scene &scene, const Ray &ray, Hit &best)
{
    const auto accept = [&](double t, Vec n, Material m, double u, double v) {
        if (t > 1e-4 && t < best.t) {
            best.t = t;
            best.point = ray.origin + ray.direction * t;
            best.normal = dot(n, ray.direction) > 0 ? -n : n;
            best.material = m;
            best.u = u;
            best.v = v;
        }
    };
    // Tiles: y - eaveY = slope * (eaveZ - z), for z < eaveZ.
    {
        const Vec n = normalized(Vec{0, 1, scene.roofSlope});
        const double denom = ray.direction.y + scene.roofSlope * ray.direction.z;
        if (std::abs(denom) > 1e-9) {
            const double t = (scene.eaveY + scene.roofSlope * scene.eaveZ - ray.origin.y
                              - scene.roofSlope * ray.origin.z)
                             / denom;
            const Vec p = ray.origin + ray.direction * t;
            if (p.z < scene.eaveZ && p.z > scene.eaveZ - scene.roofDepth) {
                // Between the cover tiles lie the pans, shallow channels.
                const double pitch = scene.tilePitch;
                const double inPan = p.x / pitch - 2 * std::floor(p.x / (2 * pitch)) - 1.5;
                const Vec channel = normalized(n + Vec{-inPan * 1.2, 0, 0});
                accept(t, channel, Material::Tile, p.x, scene.eaveZ - p.z);
            }
        }
    }
    // Fascia board under the tiles, facing the camera.
    if (std::abs(ray.direction.z) > 1e-9) {
        const double t = (scene.fasciaZ - ray.origin.z) / ray.direction.z;
        const Vec p = ray.origin + ray.direction * t;
        if (p.y < scene.eaveY - 3 && p.y > scene.soffitY) {
            accept(t, {0, 0, 1}, Material::Fascia, p.x, p.y);
        }
    }
    // Soffit, the underside of the eaves.
    if (std::abs(ray.direction.y) > 1e-9) {
        const double t = (scene.soffitY - ray.origin.y) / ray.direction.y;
        const Vec p = ray.origin + ray.direction * t;
        if (p.z < scene.fasciaZ && p.z > scene.wallZ) {
            accept(t, {0, -1, 0}, Material::Soffit, p.x, p.z);
        }
    }
    // Wall.
    if (std::abs(ray.direction.z) > 1e-9) {
        const double t = (scene.wallZ - ray.origin.z) / ray.direction.z;
        const Vec p = ray.origin + ray.direction * t;
        if (p.y < scene.soffitY) {
            accept(t, {0, 0, 1}, Material::Wall, p.x, p.y);
        }
    }
}

Hit intersect(const Scene &scene, const Ray &ray)
{
    Hit best;
    hitDish(scene.dish, ray, best);
    for (const Cylinder &c : scene.cylinders) {
        hitCylinder(c, ray, best);
    }
    for (const Box &b : scene.boxes) {
        hitBox(b, ray, best);
    }
    for (const Sphere &s : scene.spheres) {
        hitSphere(s, ray, best);
    }
    hitRoof(scene, ray, best);
    return best;
}

// A tube along a smooth path: short cylinders joined by spheres.
void addTube(Scene &scene, const std::vector<Vec> &points, double radius, Material material)
{
    const auto catmullRom =
            [](const Vec &p0, const Vec &p1, const Vec &p2, const Vec &p3, double t) {
                const double t2 = t * t;
                const double t3 = t2 * t;
                return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2
                        + (p1 * 3 - p0 - p2 * 3 + p3) * t3)
                       * 0.5;
            };
    std::vector<Vec> samples;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec &p0 = points[i == 0 ? 0 : i - 1];
        const Vec &p3 = points[std::min(i + 2, points.size() - 1)];
        for (int s = 0; s < 5; ++s) {
            samples.push_back(catmullRom(p0, points[i], points[i + 1], p3, s / 5.0));
        }
    }
    samples.push_back(points.back());
    for (size_t i = 0; i + 1 < samples.size(); ++i) {
        const Vec axis = samples[i + 1] - samples[i];
        Cylinder piece = cylinder(samples[i], axis, radius, length(axis), material);
        piece.capBase = piece.capTop = false;
        scene.cylinders.push_back(piece);
        scene.spheres.push_back({samples[i + 1], radius, material});
    }
}

// A nut on its washer, with the end of the bolt standing out of it.
void addBolt(Scene &scene, const Vec &at, const Vec &axis, double size)
{
    const Vec n = normalized(axis);
    scene.cylinders.push_back(cylinder(at, n, size * 1.25, size * 0.25, Material::Bolt));
    scene.cylinders.push_back(cylinder(at, n, size, size * 0.95, Material::Bolt));
    scene.cylinders.push_back(
            cylinder(at + n * (size * 0.95), n, size * 0.55, size * 0.8, Material::Bolt));
}

Box box(const Vec &centre, const Vec &axis, const Vec &hint, const Vec &half, Material material)
{
    return {centre, frameAlong(axis, hint), half, material};
}

Scene buildScene()
{
    Scene scene;
    // The beam looks along +z, towards the camera's side and a little down; the focus side of the
    // dish is up because the dish hangs upside down.
    const double tilt = 4 * kPi / 180;
    const double yaw = -8 * kPi / 180;
    scene.dish.vertex = {0, 0, 0};
    scene.dish.frame = frameAlong({std::sin(yaw) * std::cos(tilt),
                                   -std::sin(tilt),
                                   std::cos(yaw) * std::cos(tilt)},
                                  {0, 1, 0});
    const Dish &dish = scene.dish;
    const Frame &df = dish.frame;
    const Vec focus = dish.focus();

    // The can: open towards the middle of the dish, its mouth just past the focus.
    const Vec middle = dish.surface(0, -dish.offset);
    const Vec towardsDish = normalized(middle - focus);
    const auto across = [&](const Vec &v) {
        return normalized(v - towardsDish * dot(v, towardsDish));
    };
    const double canRadius = 5.5;
    const double canLength = 15.0;
    const Vec closedEnd = focus + towardsDish * (1.5 - canLength);
    Cylinder can = cylinder(closedEnd, towardsDish, canRadius, canLength, Material::Can);
    can.frame = frameAlong(towardsDish, df.y);
    can.capTop = false;
    can.inside = Material::CanInside;
    can.capMaterial = Material::CanEnd;
    scene.cylinders.push_back(can);
    const Frame &canFrame = can.frame;
    // Its rim, rolled over at the mouth, and the bead round its closed end.
    for (const double at : {canLength - 0.5, 0.0}) {
        Cylinder bead = cylinder(closedEnd + towardsDish * at,
                                 towardsDish,
                                 canRadius + 0.2,
                                 0.5,
                                 Material::Can);
        bead.frame = canFrame;
        bead.capBase = bead.capTop = false;
        scene.cylinders.push_back(bead);
    }
    // The connector on its side, facing the camera, about a quarter guide wavelength from the
    // closed end.
    const Vec outwards = across(df.x + df.z * 0.6);
    const Vec connectorBase = closedEnd + towardsDish * 4.4 + outwards * canRadius;
    scene.cylinders.push_back(
            cylinder(connectorBase - outwards * 0.3, outwards, 1.4, 0.6, Material::Brass));
    scene.cylinders.push_back(
            cylinder(connectorBase + outwards * 0.3, outwards, 0.95, 2.4, Material::Brass));

    // The feed arm, a square steel tube from the upper rim of the dish to a band round the can.
    const Vec armRoot = dish.surface(0, -dish.offset + dish.radius - 2.5) - df.z * 1.2;
    const Vec canMiddle = closedEnd + towardsDish * (canLength * 0.42);
    const Vec side = across(armRoot - canMiddle);
    const Vec armTip = canMiddle + side * (canRadius + 1.0);
    const Vec armAxis = armTip - armRoot;
    const Frame armFrame = frameAlong(armAxis, df.y); // x runs across the dish, towards the camera
    scene.boxes.push_back(box((armRoot + armTip) * 0.5,
                              armAxis,
                              df.y,
                              {1.2, 1.1, length(armAxis) / 2},
                              Material::Paint));
    // The band holding the can, and its bolt.
    Cylinder band = cylinder(canMiddle - towardsDish * 1.1,
                             towardsDish,
                             canRadius + 0.3,
                             2.2,
                             Material::Galvanised);
    band.frame = canFrame;
    band.capBase = band.capTop = false;
    scene.cylinders.push_back(band);
    scene.boxes.push_back(
            box(armTip - side * 0.2, side, towardsDish, {1.3, 1.9, 1.1}, Material::Galvanised));
    addBolt(scene, armTip + side * 0.9, side, 0.7);
    // The clamp of the arm on the rim.
    scene.boxes.push_back(box(armRoot + df.z * 0.3, df.z, df.y, {2.8, 2.4, 2.0}, Material::Paint));
    addBolt(scene, armRoot + df.z * 2.3 + df.x * 1.4, df.z, 0.6);
    addBolt(scene, armRoot + df.z * 2.3 - df.x * 1.4, df.z, 0.6);

    // The coax: from the connector in a loose loop to the arm, down the arm on the side that faces
    // the camera, and over the rim to the back of the dish.
    const Vec connectorEnd = connectorBase + outwards * 2.7;
    const Vec armSide = armFrame.x * 1.65;
    addTube(scene,
            {connectorEnd,
             connectorEnd + outwards * 2.0 - towardsDish * 0.5,
             connectorEnd + outwards * 2.5 + side * 4.0 + armAxis * -0.05,
             armTip + armSide - armAxis * 0.22,
             armRoot + armSide + armAxis * 0.55,
             armRoot + armSide + armAxis * 0.15,
             armRoot + armSide * 1.3 - df.z * 1.5 + df.y * 2.0,
             armRoot + armSide * 1.4 - df.z * 7.0 - df.y * 5.0},
            0.45,
            Material::Cable);
    // Two cable ties.
    for (const double at : {0.3, 0.7}) {
        scene.boxes.push_back(box(armRoot + armAxis * at + armFrame.x * 0.3,
                                  armAxis,
                                  df.y,
                                  {2.2, 1.3, 0.25},
                                  Material::Cable));
    }

    // The mast, behind the middle of the dish, down to the bracket on the fascia.
    const Vec mount = dish.surface(0, -dish.offset) - df.z * 9.0;
    const double mastRadius = 2.4;
    const Vec up{0, 1, 0};
    const Vec mastTop{mount.x, mount.y + 6, mount.z};
    const Vec mastBottom{mount.x, scene.soffitY + 2, mount.z};
    scene.cylinders.push_back(
            cylinder(mastBottom, up, mastRadius, mastTop.y - mastBottom.y, Material::Galvanised));
    scene.cylinders.push_back(cylinder(mastTop, up, mastRadius + 0.2, 0.6, Material::Bolt));
    // The dish's own mount plate, hidden behind it, and its clamp round the mast.
    scene.boxes.push_back(
            box(mount + df.z * 0.5, df.z, df.x, {6.0, 8.0, 1.8}, Material::Galvanised));
    // Below the dish, its mount's channel runs down the mast to a clamp of two U-bolts.
    const double clampY = dish.surface(0, -dish.offset - dish.radius).y - 7;
    const double channelTop = mount.y + 6;
    const double channelBottom = clampY - 3;
    scene.boxes.push_back(
            box({mount.x, (channelTop + channelBottom) / 2, mount.z - mastRadius - 0.5},
                {0, 0, 1},
                up,
                {3.4, (channelTop - channelBottom) / 2, 0.5},
                Material::Galvanised));
    for (const double sideX : {-3.2, 3.2}) {
        scene.boxes.push_back(
                box({mount.x + sideX, (channelTop + channelBottom) / 2, mount.z - mastRadius + 1.2},
                    {0, 0, 1},
                    up,
                    {0.3, (channelTop - channelBottom) / 2, 1.5},
                    Material::Galvanised));
    }
    for (const double dy : {0.0, 5.5}) {
        scene.boxes.push_back(box({mount.x, clampY + dy, mount.z + mastRadius + 0.5},
                                  {0, 0, 1},
                                  up,
                                  {4.6, 1.3, 0.45},
                                  Material::Galvanised));
        for (const double dx : {-3.4, 3.4}) {
            addBolt(scene, {mount.x + dx, clampY + dy, mount.z + mastRadius + 0.95}, {0, 0, 1}, 0.6);
        }
    }
    // The bracket: a plate on the fascia and a square arm out to the mast.
    const double bracketY = scene.soffitY + 7;
    scene.boxes.push_back(box({mount.x, bracketY, scene.fasciaZ + 0.4},
                              {0, 0, 1},
                              up,
                              {6.5, 5.5, 0.4},
                              Material::Galvanised));
    for (const double dx : {-4.6, 4.6}) {
        for (const double dy : {-3.5, 3.5}) {
            addBolt(scene, {mount.x + dx, bracketY + dy, scene.fasciaZ + 0.8}, {0, 0, 1}, 0.75);
        }
    }
    const double standOff = mount.z - scene.fasciaZ;
    scene.boxes.push_back(box({mount.x, bracketY, scene.fasciaZ + standOff / 2},
                              {0, 0, 1},
                              up,
                              {1.7, 1.7, standOff / 2},
                              Material::Galvanised));
    scene.boxes.push_back(box({mount.x, bracketY + 0.5, mount.z},
                              up,
                              {1, 0, 0},
                              {mastRadius + 0.9, mastRadius + 0.9, 3.0},
                              Material::Galvanised));
    addBolt(scene, {mount.x + mastRadius + 0.9, bracketY + 0.5, mount.z}, {1, 0, 0}, 0.75);
    // Upper strut from the bracket plate to the mast.
    {
        const Vec from{mount.x, bracketY - 4.5, scene.fasciaZ + 0.5};
        const Vec to{mount.x, bracketY + 14, mount.z - mastRadius};
        const Vec axis = to - from;
        scene.boxes.push_back(box((from + to) * 0.5,
                                  axis,
                                  {1, 0, 0},
                                  {1.1, 0.35, length(axis) / 2},
                                  Material::Galvanised));
    }

    // The eaves: a half round gutter with its bead, and the cover tiles, each a half pipe of
    // clay running up the roof, their ends at the eaves filled with mortar.
    const Vec acrossRoof{1, 0, 0};
    Cylinder gutter = cylinder({-600, scene.gutterY, scene.gutterZ},
                               acrossRoof,
                               scene.gutterRadius,
                               1200,
                               Material::Gutter);
    gutter.frame = {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}};
    gutter.upperHalfOnly = true; // the half below the gutter's axis
    gutter.inside = Material::Gutter;
    gutter.capBase = gutter.capTop = false;
    scene.cylinders.push_back(gutter);
    Cylinder bead = cylinder({-600, scene.gutterY, scene.gutterZ + scene.gutterRadius},
                             acrossRoof,
                             0.7,
                             1200,
                             Material::Gutter);
    bead.capBase = bead.capTop = false;
    scene.cylinders.push_back(bead);
    // Its hangers, straps round the gutter's belly.
    for (int i = -3; i <= 4; ++i) {
        Cylinder strap = gutter;
        strap.base = {i * 55.0 - 20, scene.gutterY, scene.gutterZ};
        strap.radius = scene.gutterRadius + 0.3;
        strap.length = 2.5;
        strap.material = Material::Bolt;
        strap.inside.reset();
        scene.cylinders.push_back(strap);
    }
    const Vec upRoof = normalized(Vec{0, scene.roofSlope, -1});
    const Vec roofNormal = normalized(Vec{0, 1, scene.roofSlope});
    for (int i = -16; i <= 22; ++i) {
        const double x = i * 2 * scene.tilePitch + scene.tilePitch * 0.5;
        Cylinder cover = cylinder({x, scene.eaveY, scene.eaveZ + 2},
                                  upRoof,
                                  scene.tilePitch * 0.5,
                                  scene.roofDepth,
                                  Material::Tile);
        cover.frame = {cross(roofNormal, upRoof), roofNormal, upRoof};
        cover.upperHalfOnly = true;
        cover.capTop = false;
        cover.capMaterial = Material::Mortar;
        scene.cylinders.push_back(cover);
    }
    return scene;
}

// ---- Light ---------------------------------------------------------------------------------

const Vec kSun = normalized(Vec{0.80, 0.46, 0.40});
const Colour kSunLight = Colour{1.0, 0.93, 0.82} * 2.3;

Colour skyColour(const Vec &d)
{
    const double up = std::clamp(d.y, -0.2, 1.0);
    const Colour zenith = fromSrgb(136, 170, 212);
    const Colour horizon = fromSrgb(214, 222, 230);
    Colour sky = mix(horizon, zenith, std::pow(std::max(up, 0.0), 0.7));
    // The glow round the sun, which stands behind the camera, and haze towards it.
    const double towardsSun = std::max(dot(d, kSun), 0.0);
    sky += Colour{1.0, 0.95, 0.85}
           * (0.25 * std::pow(towardsSun, 6) + 0.10 * towardsSun * towardsSun);
    // Thin high cloud: noise on a plane far above.
    if (d.y > 0.02) {
        const double u = d.x / d.y * 0.9;
        const double v = d.z / d.y * 0.9;
        const double wisps = fbm(u * 1.3 + v * 0.6, v * 3.2 - u * 0.4, 6, 71);
        const double cover = smoothstep(0.50, 0.78, wisps) * smoothstep(0.02, 0.3, d.y);
        sky = mix(sky, fromSrgb(236, 238, 240), cover * 0.75);
    }
    return sky;
}

// What lies below the horizon, as a metal mirrors it: the sunlit street and the houses across it.
Colour groundColour(const Vec &d)
{
    const double down = std::clamp(-d.y, 0.0, 1.0);
    const double houses = fbm(std::atan2(d.x, d.z) * 2, 0.5, 2, 61);
    const Colour near = fromSrgb(112, 110, 106);
    const Colour far = mix(fromSrgb(176, 174, 168), fromSrgb(132, 124, 114), houses);
    return mix(far, near, std::pow(down, 0.5));
}

Colour ambient(const Vec &n)
{
    // The sky's light from above, the roof's and the street's warmer bounce from below.
    const Colour fromSky = fromSrgb(168, 186, 210) * 0.95;
    const Colour fromGround = fromSrgb(120, 104, 92) * 0.55;
    return mix(fromGround, fromSky, 0.5 + 0.5 * n.y);
}

// Fraction of the sun's disc seen from `point`.
double sunlight(const Scene &scene, const Vec &point, const Vec &normal, std::uint32_t seed)
{
    constexpr int samples = 5;
    const Frame frame = frameAlong(kSun, {0, 1, 0});
    int lit = 0;
    for (int i = 0; i < samples; ++i) {
        const double angle = 2 * kPi * (i + random01(seed, i, 5)) / samples;
        const double r = 0.035 * std::sqrt(random01(seed, i, 6));
        const Vec direction = normalized(kSun + frame.x * (r * std::cos(angle))
                                         + frame.y * (r * std::sin(angle)));
        const Ray shadowRay{point + normal * 0.05, direction};
        if (intersect(scene, shadowRay).t == kInfinity) {
            ++lit;
        }
    }
    return static_cast<double>(lit) / samples;
}

struct Surface
{
    Colour albedo;
    double specular = 0;   // strength of the sun's highlight
    double shininess = 20; // its tightness
    double mirror = 0;     // share of the environment reflected
    Colour mirrorTint{1, 1, 1};
    double occlusion = 1; // the ambient light that reaches in
};

Surface surfaceOf(const Hit &hit)
{
    const Vec &p = hit.point;
    const double grain = fbm(p.x * 0.9, p.y * 0.9 + p.z * 0.7, 3, 11) - 0.5;
    switch (hit.material) {
    case Material::DishFront:
    case Material::DishBack:
    case Material::DishRim: {
        // Matt grey paint with faint weathering streaks running down.
        const double streak = fbm(hit.u * 0.25, hit.v * 0.03, 4, 21) - 0.5;
        const Colour paint = fromSrgb(160, 162, 160) * (1 + 0.08 * streak + 0.015 * grain);
        return {paint, 0.3, 9, 0.03, {1, 1, 1}, hit.material == Material::DishBack ? 0.8 : 1.0};
    }
    case Material::Paint:
        return {fromSrgb(188, 190, 188) * (1 + 0.05 * grain), 0.2, 18, 0.05};
    case Material::Can: {
        // Tinplate: more mirror than paint, with a broad sheen where the sun strikes.
        return {fromSrgb(176, 176, 170) * 0.3, 3.0, 40, 0.62, fromSrgb(236, 234, 228)};
    }
    case Material::CanEnd:
        return {fromSrgb(150, 150, 146) * 0.35, 1.2, 60, 0.6, fromSrgb(220, 218, 210)};
    case Material::CanInside:
        return {fromSrgb(120, 118, 110) * 0.35, 0.6, 40, 0.35, fromSrgb(200, 196, 186), 0.35};
    case Material::Brass:
        return {fromSrgb(170, 150, 100) * 0.4, 1.2, 50, 0.5, fromSrgb(230, 205, 150)};
    case Material::Cable:
        return {fromSrgb(28, 28, 30), 0.35, 30, 0.04};
    case Material::Galvanised: {
        const double spangle = fbm(p.x * 0.6 + p.z * 0.6, p.y * 0.6, 3, 31) - 0.5;
        return {fromSrgb(150, 154, 156) * (0.55 + 0.15 * spangle),
                0.6,
                25,
                0.32,
                fromSrgb(200, 204, 206)};
    }
    case Material::Bolt:
        return {fromSrgb(140, 142, 142) * 0.5, 0.8, 40, 0.3, fromSrgb(190, 190, 188)};
    case Material::Gutter:
        // Copper, darkened by the weather.
        return {fromSrgb(150, 96, 66) * (0.75 + 0.2 * grain), 0.8, 30, 0.10, fromSrgb(226, 170, 132)};
    case Material::Tile: {
        // Each tile its own shade of fired clay, some with lichen and soot; each row's lower
        // edge casts a thin shadow on the row below.
        const double upRoof = kEaveZ - p.z;
        const auto column = static_cast<std::uint32_t>(
                static_cast<std::int64_t>(std::floor(p.x / kTilePitch)));
        const auto row = static_cast<std::uint32_t>(
                static_cast<std::int64_t>(std::floor(upRoof / kTileLength)));
        const double variation = random01(column, row, 41) - 0.5;
        const double dirt = fbm(p.x * 0.25, p.z * 0.25, 4, 43);
        Colour clay = fromSrgb(172, 98, 66) * (1 + 0.35 * variation + 0.25 * grain);
        clay = mix(clay, fromSrgb(96, 90, 74), smoothstep(0.55, 0.85, dirt) * 0.7);
        const double inRow = upRoof - kTileLength * std::floor(upRoof / kTileLength);
        const double overlap = upRoof > kTileLength ? 1 - 0.55 * (1 - smoothstep(0, 3, inRow)) : 1;
        return {clay * overlap, 0.05, 8, 0.0};
    }
    case Material::Mortar:
        return {fromSrgb(180, 172, 158) * (1 + 0.2 * grain), 0, 1, 0};
    case Material::Fascia:
        return {fromSrgb(110, 74, 48) * (1 + 0.3 * (fbm(p.x * 0.05, p.y * 1.5, 4, 51) - 0.5)),
                0.1,
                10,
                0,
                {1, 1, 1},
                0.6};
    case Material::Soffit:
        return {fromSrgb(120, 84, 56) * (1 + 0.3 * (fbm(p.x * 0.05, p.z * 1.2, 4, 53) - 0.5)),
                0.05,
                8,
                0,
                {1, 1, 1},
                0.45};
    case Material::Wall:
        return {fromSrgb(214, 200, 176) * (1 + 0.12 * grain), 0, 1, 0, {1, 1, 1}, 0.6};
    }
    return {};
}

Colour shade(const Scene &scene, const Ray &ray, const Hit &hit, std::uint32_t seed, int depth)
{
    const Surface surface = surfaceOf(hit);
    const Vec n = hit.normal;
    const double cosSun = dot(n, kSun);
    const double sun = cosSun > 0 ? sunlight(scene, hit.point, n, seed) : 0;
    Colour light = kSunLight * (std::max(cosSun, 0.0) * sun) + ambient(n) * surface.occlusion;
    Colour colour = mul(surface.albedo, light);
    // The sun's highlight.
    const Vec halfway = normalized(kSun - ray.direction);
    const double highlight = std::pow(std::max(dot(n, halfway), 0.0), surface.shininess)
                             * surface.specular * sun;
    colour += mul(surface.mirrorTint, kSunLight * (highlight * 0.25));
    // What a metal mirrors: the sky, the roof below, or the parts nearby.
    if (surface.mirror > 0) {
        const Vec r = reflect(ray.direction, n);
        Colour environment;
        if (depth > 0) {
            environment = r.y > 0 ? skyColour(r) : groundColour(r);
        } else {
            const Hit mirrored = intersect(scene, {hit.point + n * 0.05, r});
            environment = mirrored.t == kInfinity ? (r.y > 0 ? skyColour(r) : groundColour(r))
                                                  : shade(scene,
                                                          {hit.point + n * 0.05, r},
                                                          mirrored,
                                                          seed + 1,
                                                          depth + 1);
        }
        const double fresnel = 1 - dot(-ray.direction, n);
        // Rough metals mirror little more at grazing angles, polished ones much more.
        const double grazing = std::pow(std::max(fresnel, 0.0), 5)
                               * std::min(1.0, surface.mirror * 2);
        const double share = std::clamp(surface.mirror + (1 - surface.mirror) * grazing, 0.0, 1.0);
        colour = colour * (1 - share * 0.5) + mul(environment, surface.mirrorTint) * share;
    }
    return colour;
}

// ---- Camera and film ----------------------------------------------------------------------

struct Camera
{
    Vec position;
    Frame frame; // z points backwards, as in a right-handed camera
    double tanHalf;
};

Camera makeCamera()
{
    const Vec position{62, -128, 176};
    const Vec target{2, -34, 8};
    const Vec forward = normalized(target - position);
    // A hand-held camera: a slight roll.
    const double roll = 1.6 * kPi / 180;
    const Vec upHint{std::sin(roll), std::cos(roll), 0};
    const Vec right = normalized(cross(forward, upHint));
    const Vec up = cross(right, forward);
    return {position, {right, up, -forward}, std::tan(40.0 / 2 * kPi / 180)};
}

Colour tonemap(const Colour &c)
{
    // A gentle shoulder, as a camera's picture style has.
    const auto curve = [](double x) {
        x = std::max(x, 0.0) * 1.05;
        return x / (1 + 0.22 * x);
    };
    return {curve(c.x), curve(c.y), curve(c.z)};
}

// What the lens does: a slight blur (a separable Gaussian) and darker corners.
std::vector<Colour> throughLens(const std::vector<Colour> &film)
{
    constexpr double sigma = 0.6;
    std::array<double, 5> weights{};
    double total = 0;
    for (int i = 0; i < 5; ++i) {
        weights[i] = std::exp(-((i - 2) * (i - 2)) / (2 * sigma * sigma));
        total += weights[i];
    }
    for (double &w : weights) {
        w /= total;
    }
    const auto at = [](const std::vector<Colour> &image, int x, int y) {
        return image[std::clamp(y, 0, kHeight - 1) * kWidth + std::clamp(x, 0, kWidth - 1)];
    };
    std::vector<Colour> across(film.size());
    std::vector<Colour> result(film.size());
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Colour sum;
            for (int i = 0; i < 5; ++i) {
                sum += at(film, x + i - 2, y) * weights[i];
            }
            across[y * kWidth + x] = sum;
        }
    }
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Colour sum;
            for (int i = 0; i < 5; ++i) {
                sum += at(across, x, y + i - 2) * weights[i];
            }
            const double dx = (x + 0.5) / kWidth * 2 - 1;
            const double dy = (y + 0.5) / kHeight * 2 - 1;
            const double r2 = (dx * dx + dy * dy) / 2;
            result[y * kWidth + x] = sum * (1 - 0.30 * std::pow(r2, 1.1));
        }
    }
    return result;
}

// A standard normal number from two uniform ones.
double gaussian(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    const double u1 = std::max(random01(a, b, c), 1e-12);
    const double u2 = random01(a, b, c + 7919);
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * kPi * u2);
}

} // namespace

QImage drawPhoto()
{
    const Scene scene = buildScene();
    const Camera camera = makeCamera();
    constexpr int samples = 3; // per side of a pixel

    std::vector<Colour> film(std::size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Colour sum;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const std::uint32_t seed = hash(x, y, sy * samples + sx);
                    const double px = x + (sx + random01(seed, 1, 1)) / samples;
                    const double py = y + (sy + random01(seed, 2, 1)) / samples;
                    const double aspect = static_cast<double>(kWidth) / kHeight;
                    const double u = (2 * px / kWidth - 1) * camera.tanHalf * aspect;
                    const double v = (1 - 2 * py / kHeight) * camera.tanHalf;
                    const Vec direction = normalized(camera.frame.x * u + camera.frame.y * v
                                                     - camera.frame.z);
                    const Ray ray{camera.position, direction};
                    const Hit hit = intersect(scene, ray);
                    sum += hit.t == kInfinity ? skyColour(direction)
                                              : shade(scene, ray, hit, seed, 0);
                }
            }
            film[y * kWidth + x] = sum / (samples * samples);
        }
    }
    // The sensor's noise, partly in colour and strongest in the shadows, before the lens and the
    // camera's processing soften it.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Colour &c = film[y * kWidth + x];
            const double level = std::sqrt(std::max((c.x + c.y + c.z) / 3, 0.0));
            const double luma = gaussian(x, y, 901) * 0.05 * level;
            c.x *= 1 + luma / std::max(level * level, 0.05) * level + gaussian(x, y, 911) * 0.02;
            c.y *= 1 + luma / std::max(level * level, 0.05) * level + gaussian(x, y, 921) * 0.02;
            c.z *= 1 + luma / std::max(level * level, 0.05) * level + gaussian(x, y, 931) * 0.02;
        }
    }
    film = throughLens(film);

    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Colour c = tonemap(film[y * kWidth + x]);
            const auto encode = [](double v) {
                return std::clamp(static_cast<int>(std::lround(
                                          255 * std::pow(std::clamp(v, 0.0, 1.0), 1 / 2.2))),
                                  0,
                                  255);
            };
            image.setPixel(x, y, qRgb(encode(c.x), encode(c.y), encode(c.z)));
        }
    }
    return image;
}

} // namespace pictures
