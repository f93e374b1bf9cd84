// The shapes the scene is built of, what they are made of, and where a ray meets each of them.
#pragma once

#include "vec.h"

#include <optional>

namespace pictures::photo {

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
};

// Keeps the hit `t` along the ray in `best` if it lies ahead of the ray's origin and nearer than
// the hit `best` holds.
void record(Hit &best,
            const Ray &ray,
            double t,
            const Vec &normal,
            Material material,
            double u = 0,
            double v = 0);

// A cylinder from `base` along `axis` for `length`; `inside` makes the far wall visible through
// an open end (the can); `capBase` and `capTop` close its ends.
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

Cylinder cylinder(const Vec &base, const Vec &axis, double radius, double length, Material material);

struct Box
{
    Vec centre;
    Frame frame;
    Vec half;
    Material material;
};

Box box(const Vec &centre, const Vec &axis, const Vec &hint, const Vec &half, Material material);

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

// Each of these keeps in `best` the shape's hit if it is nearer.
void hitSphere(const Sphere &s, const Ray &ray, Hit &best);
void hitCylinder(const Cylinder &c, const Ray &ray, Hit &best);
void hitBox(const Box &box, const Ray &ray, Hit &best);
void hitDish(const Dish &dish, const Ray &ray, Hit &best);

} // namespace pictures::photo
