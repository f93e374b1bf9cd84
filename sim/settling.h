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
#include <vector>

namespace sim {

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
};

// Where a run stands.
struct Settling
{
    bool settled = false;
    double s11Change = 0.0; // the largest over the range; infinity before there is enough signal
    double fieldShare = 0.0;
    std::vector<S11Point> s11; // at the rule's frequencies, continued from the signals' end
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

// S11 and the impedance at the rule's frequencies from the signals, each continued by its
// resonances past its end.
std::vector<S11Point> continuedResponse(const Signal &voltage,
                                        const Signal &current,
                                        const SettlingRule &rule);

} // namespace sim
