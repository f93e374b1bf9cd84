// The camera and its film: the rays it sends, and what its lens and sensor do to the picture.

#include "pictures.h"

#include "noise.h"
#include "scene.h"
#include "shading.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pictures {

using namespace photo;

namespace {

constexpr int kWidth = 288;
constexpr int kHeight = 352;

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

} // namespace

// The photograph is rendered, not painted: a small ray tracer looks up from below at a dish, its
// feed arm, the can, the mast and the eaves of a roof, under a low sun and a hazy sky. Shadows are
// soft (the sun is sampled as a disc), metals mirror the sky, and the result goes through what a
// small camera would do to it: lens softness, vignetting and sensor noise. Every "random" number
// comes from a hash of the pixel and a fixed seed, so the picture is the same on every run.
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
