// Shading: the sun, the sky and what metals mirror of them, and the surface of each material.

#include "shading.h"

#include "noise.h"

#include <algorithm>
#include <cmath>

namespace pictures::photo {
namespace {

const Vec kSun = normalized(Vec{0.80, 0.46, 0.40});
const Colour kSunLight = Colour{1.0, 0.93, 0.82} * 2.3;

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

} // namespace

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

} // namespace pictures::photo