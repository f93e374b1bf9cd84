// The scene built part by part, its roof, and the search for the nearest hit.

#include "scene.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace pictures::photo {
namespace {

// The roof surface, the fascia, the soffit and the wall: planes bounded by one another.
void hitRoof(const Scene &scene, const Ray &ray, Hit &best)
{
    // A plane is seen from either side.
    const auto accept = [&](double t, Vec n, Material m, double u, double v) {
        record(best, ray, t, dot(n, ray.direction) > 0 ? -n : n, m, u, v);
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

// Where the can sits, for the parts fixed to it.
struct Can
{
    Vec closedEnd;
    Vec towardsDish; // its axis, from the closed end to the mouth
    Frame frame;
    double radius = 0;
    double length = 0;
    Vec connectorBase;
    Vec outwards; // the connector's axis

    // The part of `v` square to the can's axis, as a direction.
    Vec across(const Vec &v) const { return normalized(v - towardsDish * dot(v, towardsDish)); }

    // A ring round the can from `base` along its axis, standing `outset` off its wall; open, as
    // only its outside shows.
    Cylinder ring(const Vec &base, double outset, double width, Material material) const
    {
        Cylinder c = cylinder(base, towardsDish, radius + outset, width, material);
        c.frame = frame;
        c.capBase = c.capTop = false;
        return c;
    }
};

void addDish(Scene &scene)
{
    // The beam looks along +z, towards the camera's side and a little down; the focus side of the
    // dish is up because the dish hangs upside down.
    const double tilt = 4 * kPi / 180;
    const double yaw = -8 * kPi / 180;
    scene.dish.vertex = {0, 0, 0};
    scene.dish.frame = frameAlong({std::sin(yaw) * std::cos(tilt),
                                   -std::sin(tilt),
                                   std::cos(yaw) * std::cos(tilt)},
                                  {0, 1, 0});
}

Can addCan(Scene &scene)
{
    const Dish &dish = scene.dish;
    const Vec focus = dish.focus();

    // Open towards the middle of the dish, its mouth just past the focus.
    Can can;
    const Vec middle = dish.surface(0, -dish.offset);
    can.towardsDish = normalized(middle - focus);
    can.radius = 5.5;
    can.length = 15.0;
    can.closedEnd = focus + can.towardsDish * (1.5 - can.length);
    can.frame = frameAlong(can.towardsDish, dish.frame.y);
    Cylinder body = cylinder(can.closedEnd, can.towardsDish, can.radius, can.length, Material::Can);
    body.frame = can.frame;
    body.capTop = false;
    body.inside = Material::CanInside;
    body.capMaterial = Material::CanEnd;
    scene.cylinders.push_back(body);
    // Its rim, rolled over at the mouth, and the bead round its closed end.
    for (const double at : {can.length - 0.5, 0.0}) {
        scene.cylinders.push_back(
                can.ring(can.closedEnd + can.towardsDish * at, 0.2, 0.5, Material::Can));
    }
    // The connector on its side, facing the camera, about a quarter guide wavelength from the
    // closed end.
    can.outwards = can.across(dish.frame.x + dish.frame.z * 0.6);
    can.connectorBase = can.closedEnd + can.towardsDish * 4.4 + can.outwards * can.radius;
    scene.cylinders.push_back(cylinder(can.connectorBase - can.outwards * 0.3,
                                       can.outwards,
                                       1.4,
                                       0.6,
                                       Material::Brass));
    scene.cylinders.push_back(cylinder(can.connectorBase + can.outwards * 0.3,
                                       can.outwards,
                                       0.95,
                                       2.4,
                                       Material::Brass));
    return can;
}

// The feed arm, with the band round the can, and the coax from the can's connector along it.
void addArm(Scene &scene, const Can &can)
{
    const Dish &dish = scene.dish;
    const Frame &df = dish.frame;

    // A square steel tube from the upper rim of the dish to a band round the can.
    const Vec armRoot = dish.surface(0, -dish.offset + dish.radius - 2.5) - df.z * 1.2;
    const Vec canMiddle = can.closedEnd + can.towardsDish * (can.length * 0.42);
    const Vec side = can.across(armRoot - canMiddle);
    const Vec armTip = canMiddle + side * (can.radius + 1.0);
    const Vec armAxis = armTip - armRoot;
    const Frame armFrame = frameAlong(armAxis, df.y); // x runs across the dish, towards the camera
    scene.boxes.push_back(box((armRoot + armTip) * 0.5,
                              armAxis,
                              df.y,
                              {1.2, 1.1, length(armAxis) / 2},
                              Material::Paint));
    // The band holding the can, and its bolt.
    scene.cylinders.push_back(
            can.ring(canMiddle - can.towardsDish * 1.1, 0.3, 2.2, Material::Galvanised));
    scene.boxes.push_back(
            box(armTip - side * 0.2, side, can.towardsDish, {1.3, 1.9, 1.1}, Material::Galvanised));
    addBolt(scene, armTip + side * 0.9, side, 0.7);
    // The clamp of the arm on the rim.
    scene.boxes.push_back(box(armRoot + df.z * 0.3, df.z, df.y, {2.8, 2.4, 2.0}, Material::Paint));
    addBolt(scene, armRoot + df.z * 2.3 + df.x * 1.4, df.z, 0.6);
    addBolt(scene, armRoot + df.z * 2.3 - df.x * 1.4, df.z, 0.6);

    // The coax: from the connector in a loose loop to the arm, down the arm on the side that faces
    // the camera, and over the rim to the back of the dish.
    const Vec connectorEnd = can.connectorBase + can.outwards * 2.7;
    const Vec armSide = armFrame.x * 1.65;
    addTube(scene,
            {connectorEnd,
             connectorEnd + can.outwards * 2.0 - can.towardsDish * 0.5,
             connectorEnd + can.outwards * 2.5 + side * 4.0 + armAxis * -0.05,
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
}

// The mast, behind the middle of the dish, down to the bracket on the fascia.
void addMast(Scene &scene)
{
    const Dish &dish = scene.dish;
    const Frame &df = dish.frame;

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
}

// The eaves: a half round gutter with its bead, and the cover tiles, each a half pipe of clay
// running up the roof, their ends at the eaves filled with mortar. The planes of the roof are
// hitRoof's.
void addRoof(Scene &scene)
{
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
}

} // namespace

Scene buildScene()
{
    Scene scene;
    // The order counts: of two shapes at the very same distance along a ray, the first added wins.
    addDish(scene);
    const Can can = addCan(scene);
    addArm(scene, can);
    addMast(scene);
    addRoof(scene);
    return scene;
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

} // namespace pictures::photo
