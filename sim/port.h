// The port's voltage and current as openEMS writes them, and what they give at each frequency,
// computed as openEMS's own calcLumpedPort does.
#pragma once

#include "sim.h"

#include <complex>
#include <string>
#include <vector>

namespace sim {

// A probe's time signal: openEMS writes the current half a time step after the voltage, in its
// own time column, so the transform below needs no correction of its own.
struct Signal
{
    std::vector<double> time; // s
    std::vector<double> value;
};

// Throws EngineFailed where the file is missing or holds what is not a signal.
Signal readSignal(const std::string &path);

// The single-sided spectrum of a pulse at the frequencies (Hz): 2 dt sum v(t) exp(-j w t).
std::vector<std::complex<double>> spectrum(const Signal &signal,
                                           const std::vector<double> &frequencies);

// S11 against the reference resistance, and the impedance, at the frequencies (Hz).
std::vector<S11Point> portResponse(const Signal &voltage,
                                   const Signal &current,
                                   const std::vector<double> &frequencies,
                                   double reference);

} // namespace sim
