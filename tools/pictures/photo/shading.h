// Shading: the light of the sun and the sky, and the colour a ray brings back from what it hit.
#pragma once

#include "scene.h"

#include <cstdint>

namespace pictures::photo {

// The sky seen in direction `d`.
Colour skyColour(const Vec &d);

// The light coming back along `ray` from `hit`; `seed` drives the soft shadows, `depth` counts
// the mirrorings so far.
Colour shade(const Scene &scene, const Ray &ray, const Hit &hit, std::uint32_t seed, int depth);

} // namespace pictures::photo
