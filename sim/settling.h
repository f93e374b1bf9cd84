// When a run has its answer. openEMS's own criterion waits until the field's energy has fallen
// by 50 dB; in a can with a mode near its cut-off that takes ten times as long as the answer
// needs, for a resonance that harmonic inversion recognises in a few nanoseconds (ringdown.h).
// A run has its answer once S11 over the range, with each signal continued by its resonances,
// no longer depends on where the signals end, and once what the far field would still gain
// after the last step is small.
#pragma once

#include "port.h"
#include "sim.h"

#include <complex>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace sim {

// A window of simulated time over which a set of the far field's dumps sums the field's spectrum
// at the pattern's frequency, in s (model.h).
struct Tile
{
    double start = 0.0;
    double end = 0.0;
};

struct SettlingRule
{
    std::vector<double> frequencies; // Hz: S11's
    double patternFrequency = 0.0;   // Hz; 0 without the far field
    double reference = 0.0;          // ohm
    double pulseEnd = 0.0;           // s: the excitation is over
    double highest = 0.0;            // Hz: the resonances looked for lie below it
    // The answers at the signals' end and so much earlier, and earlier again, must agree.
    double lookBack = 0.0; // s
    // The stretch of signal, before its end, in which the resonances are fitted.
    double window = 0.0;         // s
    double s11Tolerance = 0.0;   // the largest change of S11 (a reflection coefficient)
    double fieldTolerance = 0.0; // the far field's share still to come
    std::vector<Tile> tiles;     // in time, each from the end of the one before; none without
                                 // the far field
};

// The far field at the run's end lacks the transform of what still rings on the box. Off the
// pattern's frequency, a resonance that rings for long leaves in the dumps the transform of its
// ringing cut off at the end, which swings with where the run ends and moves the directivity by
// some hundredths of a dB in cans that carry TM01. Where one resonance is all that still rings,
// its field on the box is the one the tiles late in the run have summed, and what the dumps
// lack follows from that sum by factors its rate gives (tailFactor).
struct FieldTail
{
    std::complex<double> rate; // 1/s: the field goes as exp(rate t)
    std::size_t first = 0;     // the tiles summed, first to last
    std::size_t last = 0;
};

// Where a run stands.
struct Settling
{
    bool settled = false;
    double s11Change = 0.0; // the largest over the range; infinity before there is enough signal
    double fieldShare = 0.0;
    std::vector<S11Point> s11; // at the rule's frequencies, continued from the signals' end
    std::optional<FieldTail> fieldTail;
};

// The signals as far as the engine has written them: the port's voltage and current (the
// current scaled to the whole wire), and the field probes' components near the far-field box.
struct RunSignals
{
    Signal voltage;
    Signal current;
    std::vector<Signal> fields;
};

Settling settling(const RunSignals &signals, const SettlingRule &rule);

// The signals' samples before the time.
RunSignals signalsBefore(const RunSignals &signals, double time);

// For a real signal sampled at n * interval (s) and summed as exp(-j omega t) times the signal,
// where it is a resonance of the rate (1/s) and its twin of the conjugate rate: its sum from the
// sample tail on, from its sum over the windows' samples (each its first and last, inclusive).
// The twin's share of a sum is as large as the two lie near each other against the frequency,
// some 6 % for TM01's ringing in the 110 mm can; both are worked out from the one sum and its
// conjugate. Nought where the windows cannot tell them apart.
struct TailFactor
{
    std::complex<double> direct;
    std::complex<double> twin;
    std::complex<double> operator()(std::complex<double> sum) const
    {
        return direct * sum + twin * std::conj(sum);
    }
};
TailFactor tailFactor(std::complex<double> rate,
                      double omega,
                      double interval,
                      const std::vector<std::pair<long long, long long>> &windows,
                      long long tail);

// S11 and the impedance at the rule's frequencies from the signals, each continued by its
// resonances past its end.
std::vector<S11Point> continuedResponse(const Signal &voltage,
                                        const Signal &current,
                                        const SettlingRule &rule);

} // namespace sim
