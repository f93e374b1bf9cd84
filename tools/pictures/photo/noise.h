// Deterministic noise: hashes of integers, and the smooth and random numbers made from them.
#pragma once

#include <cstdint>

namespace pictures::photo {

std::uint32_t hash(std::uint32_t a, std::uint32_t b, std::uint32_t c);

// Uniform in [0, 1).
double random01(std::uint32_t a, std::uint32_t b, std::uint32_t c);

// Smooth value noise in [0, 1], on a unit lattice.
double valueNoise(double x, double y, std::uint32_t seed);

// Fractal noise in about [0, 1].
double fbm(double x, double y, int octaves, std::uint32_t seed);

// A standard normal number from two uniform ones.
double gaussian(std::uint32_t a, std::uint32_t b, std::uint32_t c);

} // namespace pictures::photo
