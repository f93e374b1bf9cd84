// The port's voltage and current as openEMS writes them, and what they give at each frequency,
// computed as openEMS's own calcLumpedPort does.
#pragma once

#include "sim.h"

#include <complex>
#include <cstddef>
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

// A probe's file read as the engine writes it, the new whole lines at each update: a time and
// one value or more (a field probe's three components) on each.
class ProbeFile
{
public:
    explicit ProbeFile(std::string path);
    // Reads what has been written since the last update, up to the last whole line; false where
    // nothing was. Throws EngineFailed for a line that is not numbers.
    bool update();
    // One signal a value column, all on the same times.
    const std::vector<Signal> &signals() const { return m_signals; }

private:
    std::string m_path;
    std::size_t m_read = 0; // bytes of whole lines read
    std::vector<Signal> m_signals;
};

// A whole probe file of one value column. Throws EngineFailed where the file is missing or
// holds what is not a signal.
Signal readSignal(const std::string &path);

// The single-sided spectrum of a pulse at the frequencies (Hz): 2 dt sum v(t) exp(-j w t).
std::vector<std::complex<double>> spectrum(const Signal &signal,
                                           const std::vector<double> &frequencies);

// S11 against the reference resistance, and the impedance, from the spectra of the port's
// voltage and current at the frequencies (Hz).
std::vector<S11Point> responseOf(const std::vector<std::complex<double>> &voltage,
                                 const std::vector<std::complex<double>> &current,
                                 const std::vector<double> &frequencies,
                                 double reference);

// The same from the port's signals.
std::vector<S11Point> portResponse(const Signal &voltage,
                                   const Signal &current,
                                   const std::vector<double> &frequencies,
                                   double reference);

} // namespace sim
