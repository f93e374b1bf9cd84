// Where a ray meets a sphere, a cylinder, a box or the dish.

#include "shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <utility>

namespace pictures::photo {
namespace {

// How far a hit must lie ahead of a ray's origin: a ray leaving a surface must not meet it again.
constexpr double kClearance = 1e-4;

// Both comparisons are strict, so of two shapes at the same distance the one recorded first stays.
// A t that is infinite or not a number fails as well.
bool nearer(const Hit &best, double t)
{
    return t > kClearance && t < best.t;
}

} // namespace

// The callers may pass a t that lies behind the origin or beyond the best hit, since it is dropped
// here; the order in which shapes are tried then matters only for ties.
void record(Hit &best,
            const Ray &ray,
            double t,
            const Vec &normal,
            Material material,
            double u,
            double v)
{
    if (!nearer(best, t)) {
        return;
    }
    best.t = t;
    best.point = ray.origin + ray.direction * t;
    best.normal = normal;
    best.material = material;
    best.u = u;
    best.v = v;
}

Cylinder cylinder(const Vec &base, const Vec &axis, double radius, double length, Material material)
{
    Cylinder c;
    c.base = base;
    // The hint must not run along the axis, or it could not fix the sideways directions. An
    // upright axis has |y| = 1, above 0.9, and takes x as its hint; a level one takes y.
    c.frame = frameAlong(axis, std::abs(normalized(axis).y) > 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0});
    c.radius = radius;
    c.length = length;
    c.material = material;
    return c;
}

Box box(const Vec &centre, const Vec &axis, const Vec &hint, const Vec &half, Material material)
{
    // The axis becomes the box's local z, so half.z is half its extent along the axis.
    return {centre, frameAlong(axis, hint), half, material};
}

// Takes the ray's direction to be of unit length, which drops the quadratic's leading factor. From
// 10 away, straight at a radius of 2: b = -10, c = 96, disc = 4 and t = 8. Only the nearer root is
// tried, so a ray starting inside records nothing.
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
    record(best, ray, t, normalized(ray.origin + ray.direction * t - s.centre), s.material);
}

void hitCylinder(const Cylinder &c, const Ray &ray, Hit &best)
{
    const Vec o = c.frame.toLocal(ray.origin - c.base);
    const Vec d = c.frame.toLocal(ray.direction);
    const double a = d.x * d.x + d.y * d.y;
    // Half the usual linear coefficient, hence no 4 in the discriminant and no 2 in the roots.
    const double b = o.x * d.x + o.y * d.y;
    const double k = o.x * o.x + o.y * o.y - c.radius * c.radius;
    // A ray along the axis has a near 0 and never crosses the wall; only the caps can stop it.
    if (a > 1e-12) {
        const double disc = b * b - a * k;
        if (disc >= 0) {
            const double root = std::sqrt(disc);
            for (const double t : {(-b - root) / a, (-b + root) / a}) {
                const Vec p = o + d * t;
                // Where the near wall is cut away, the ray goes on to the far root and may show
                // the inside.
                if (p.z < 0 || p.z > c.length || (c.upperHalfOnly && p.y < 0)) {
                    continue;
                }
                const Vec n = normalized(Vec{p.x, p.y, 0});
                const double angle = std::atan2(p.y, p.x);
                // n points outwards, so a ray running against it meets the outer face. The inner
                // face counts only if it has a material of its own.
                if (dot(n, d) < 0) {
                    record(best, ray, t, c.frame.toWorld(n), c.material, angle, p.z);
                } else if (c.inside) {
                    record(best, ray, t, c.frame.toWorld(-n), *c.inside, angle, p.z);
                }
                // Once a root ahead of the origin has counted, the other lies farther.
                if (t > kClearance) {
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
                // The cap's normal is turned against the ray, so a cap shows from both sides.
                const double facing = nz * d.z < 0 ? nz : -nz;
                record(best,
                       ray,
                       t,
                       c.frame.toWorld({0, 0, facing}),
                       c.capMaterial.value_or(c.material),
                       std::hypot(p.x, p.y),
                       p.z);
            }
        }
    }
}

// Clips the ray against the three pairs of faces in turn: tNear is the last entry, tFar the first
// exit, and the box is missed once they cross.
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
        // Parallel to this pair of faces, the ray either misses the box or is not limited by them.
        if (std::abs(ds[i]) < 1e-12) {
            if (std::abs(os[i]) > hs[i]) {
                return;
            }
            continue;
        }
        double t1 = (-hs[i] - os[i]) / ds[i];
        double t2 = (hs[i] - os[i]) / ds[i];
        double sign = -1;
        // Going down the axis, the ray enters by the positive face. With half 2, origin 10 and
        // direction -1, t1 = 12 and t2 = 8 are swapped, and the normal gets +1.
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
    // From inside the box tNear is negative, and record drops it.
    const Vec p = o + d * tNear;
    record(best, ray, tNear, box.frame.toWorld(nearNormal), box.material, p.x, p.z);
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
    // The infinite second root is passed over by nearer when the equation has only one.
    std::array<double, 2> roots{kInfinity, kInfinity};
    // Along the dish's axis the quadratic term vanishes, leaving b t + c = 0.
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
        if (!nearer(best, t)) {
            continue;
        }
        const Vec p = o + d * t;
        // The dish is the part of the paraboloid within a circle round (0, -offset), as seen along
        // its axis; 1 is the rim. A near root outside it leaves the far one to be tried.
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
            // Undoes the flip made for the back, so the lip turns the same way from both sides;
            // material must still tell front from back here. Halfway through the lip, at 0.9775,
            // the turn is 0.725 radians.
            const Vec front = material == Material::DishFront ? n : -n;
            n = normalized(front * std::cos(turn) + outward * std::sin(turn));
            if (dot(n, d) > 0) {
                // Takes away slightly more than the part along the ray, so the normal just faces
                // the viewer: a dot product of 0.2 becomes -0.01 before normalizing.
                n = normalized(n - d * (dot(n, d) * 1.05));
            }
            material = Material::DishRim;
        }
        record(best, ray, t, dish.frame.toWorld(n), material, p.x, p.y);
        return;
    }
}

} // namespace pictures::photo
