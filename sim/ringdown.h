// A signal's ring-down continued past the engine's last step. Once the excitation is over, what
// a probe sees is the can's resonances dying away: a sum of decaying exponentials. Harmonic
// inversion (libharminv, filter diagonalisation: Mandelshtam and Taylor, J. Chem. Phys. 107,
// 6756, 1997) finds them in the last stretch of samples, and their sum is the signal's future.
// A resonance near a mode's cut-off, which would hold the engine for ten times as long, then
// costs only the few nanoseconds that it takes to recognise it.
#pragma once

#include "port.h"

#include <complex>
#include <cstddef>
#include <vector>

namespace sim {

// One decaying exponential of a sampled signal: amplitude * exp(rate * n) at the sample n,
// counted from the stretch's first. Re(rate) < 0.
struct Resonance
{
    std::complex<double> amplitude;
    std::complex<double> rate; // per sample
};

// The resonances of the samples [from, signal's end) up to the frequency (Hz), each decaying
// and well fitted; a real signal's come in pairs of opposite frequencies. Nothing where the
// stretch is too short to fit.
struct Ringdown
{
    std::vector<Resonance> resonances;
    std::size_t from = 0;  // the stretch's first sample, where n = 0
    std::size_t count = 0; // the samples the signal had: the continuation starts there
};
Ringdown fitRingdown(const Signal &signal, std::size_t from, double highest);

// The single-sided spectrum (as spectrum() computes it) of the signal continued by its
// resonances from its last sample on, to infinite time.
std::vector<std::complex<double>> continuationSpectrum(const Signal &signal,
                                                       const Ringdown &ringdown,
                                                       const std::vector<double> &frequencies);

} // namespace sim
