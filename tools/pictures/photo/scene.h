// The scene: the dish with its feed, the mast and the eaves, and where a ray first meets it.
#pragma once

#include "shapes.h"

#include <vector>

namespace pictures::photo {

constexpr double kEaveZ = -8;      // where the roof ends towards the camera
constexpr double kTilePitch = 12;  // cover and pan tiles alternate across the roof
constexpr double kTileLength = 42; // the rows of tiles up the roof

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

Scene buildScene();

// The nearest hit along the ray, or one at infinity.
Hit intersect(const Scene &scene, const Ray &ray);

} // namespace pictures::photo
