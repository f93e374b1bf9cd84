/*
 * Turns what the engine programs print and write into the program's own results. Progress text is
 * parsed line by line into EngineFigures, and Log holds on to the latest lines so that failed can
 * quote them when a run ends badly. The field files are read separately: readPattern and
 * readAxisField check the array shapes first, throw EngineFailed on a mismatch, and only then
 * append to the Result. Both append without clearing, so each expects a Result whose cuts and
 * fields are still empty.
 */
#include "engine_output.h"

#include "engine_xml.h"
#include "hdf5_file.h"
#include "model.h"
#include "number_io.h"
#include "process.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace sim {
namespace {

// The number after the label up to the next blank, or nothing.
std::optional<double> numberAfter(std::string_view line, std::string_view label)
{
    // The first occurrence of the label counts, so a label has to be specific enough not to match
    // earlier in the line.
    const auto at = line.find(label);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = line.substr(at + label.size());
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    // The 'd' ends a number that has its unit attached: "12.34dB)" gives "12.34". If no stop
    // character follows, end is npos and substr takes the whole rest.
    const auto end = rest.find_first_of(" (|d");
    return readEngineNumber(rest.substr(0, end));
}

} // namespace

// Returns true only for a progress line from which both step and energy were read, so a caller can
// treat true as new progress. The other recognised lines update the figures but return false, and
// a number that can't be read leaves its figure as it was.
bool readEngineLine(std::string_view line, EngineFigures &figures)
{
    // "[@ 4s] Timestep: 148 || Speed: 3.8 MC/s (2.771e-02 s/TS) || Energy: ~2.1e-09 (-12.34dB)"
    if (line.rfind("[@", 0) == 0) {
        const auto timestep = numberAfter(line, "Timestep:");
        // The label swallows the minus sign, so "(-12.34dB)" reads as 12.34 and is negated below.
        // The earlier "(2.771e-02 s/TS)" doesn't match, because a digit follows its bracket.
        const auto energy = numberAfter(line, "(-");
        if (!timestep || !energy)
            return false;
        figures.timesteps = static_cast<std::int64_t>(*timestep);
        figures.energyDb = -*energy;
        return true;
    }
    // "FDTD simulation size: 71x73x84 --> 435372 FDTD cells"
    if (line.rfind("FDTD simulation size:", 0) == 0) {
        if (const auto cells = numberAfter(line, "-->"))
            figures.cells = static_cast<std::int64_t>(*cells);
        return false;
    }
    // "FDTD timestep is: 3.38237e-12 s; Nyquist rate: 59 timesteps @2.50551e+09 Hz"
    if (line.rfind("FDTD timestep is:", 0) == 0) {
        const auto timestep = numberAfter(line, "timestep is:");
        const auto nyquist = numberAfter(line, "Nyquist rate:");
        // Stored as a pair or not at all, so the two figures come from the same line.
        if (timestep && nyquist) {
            figures.timestep = *timestep;
            figures.nyquist = static_cast<std::int64_t>(*nyquist);
        }
        return false;
    }
    // "Time for 3000 iterations with 105903.00 cells : 61.44 sec", then "Speed: 5.17 MCells/s"
    if (line.rfind("Time for ", 0) == 0) {
        // Replaces the count from the last progress line with the total of the finished run.
        if (const auto steps = numberAfter(line, "Time for "))
            figures.timesteps = static_cast<std::int64_t>(*steps);
        return false;
    }
    // Matches only at the start of a line; the "Speed:" inside a progress line never gets here,
    // since that branch has already returned.
    if (line.rfind("Speed: ", 0) == 0) {
        if (const auto speed = numberAfter(line, "Speed:"))
            figures.speed = *speed;
        return false;
    }
    if (line.find("Max. number of timesteps was reached") != std::string_view::npos)
        figures.limitReached = true;
    return false;
}

// Appends before trimming, so after each call at most kKept lines remain, the newest last.
void Log::add(std::string_view line)
{
    m_lines.emplace_back(line);
    if (m_lines.size() > kKept)
        m_lines.pop_front();
}

std::string Log::tail() const
{
    // Every line brings its own leading line break, so callers append the result straight after a
    // colon; an empty log adds nothing.
    std::string text;
    for (const std::string &line : m_lines)
        text += "\n  " + line;
    return text;
}

// Never returns normally: an ending by signal throws EngineCrashed, anything else EngineFailed,
// even status 0. Call it only once the run is known to have failed.
void failed(std::string_view program, const Ending &ending, const Log &log)
{
    const std::string name(program);
    if (const auto signal = endingSignal(ending.status)) {
        const std::string tail = log.tail();
        // Killed, not crashed.
        if (*signal == SIGKILL)
            throw EngineCrashed(
                    name + (ending.outOfMemory ? " ran out of memory and was " : " was ")
                    + signalName(*signal, ending.outOfMemory) + "; its last lines:" + tail);
        // What the C++ runtime prints before it aborts on an allocation that failed.
        const bool memory = tail.find("bad_alloc") != std::string::npos;
        throw EngineCrashed(name + (memory ? " ran out of memory and crashed (" : " crashed (")
                            + signalName(*signal) + "); its last lines:" + tail);
    }
    throw EngineFailed(name + " ended with status " + std::to_string(ending.status) + ":"
                       + log.tail());
}

std::string engineMissing(std::string_view program)
{
    const std::string name = program == "openEMS" ? "openEMS" : "openEMS's " + std::string(program);
    return name + " is not installed (or not on PATH): install the package openems";
}

// The radiation intensity at radius 1 m over the power through the box is the directivity over
// 4 pi, in the cuts at phi = 0 and 90 degrees; the fields in all the cuts asked for, theta over
// the model's angles.
void readPattern(const std::string &path, const std::vector<double> &angles, Result &result)
{
    const Hdf5File file(path);
    const double radiated = file.attribute("/nf2ff", "Prad").at(0);
    const Array intensity = file.dataset("/nf2ff/P_rad/FD/f0");
    const std::array<Array, 4> parts = {file.dataset("/nf2ff/E_theta/FD/f0_real"),
                                        file.dataset("/nf2ff/E_theta/FD/f0_imag"),
                                        file.dataset("/nf2ff/E_phi/FD/f0_real"),
                                        file.dataset("/nf2ff/E_phi/FD/f0_imag")};
    const std::size_t planes = kFarFieldPhi.size();
    const std::size_t count = angles.size();
    const auto isCuts = [&](const Array &array) {
        return array.dimensions.size() == 2 && array.dimensions[0] == planes
               && array.dimensions[1] == count;
    };
    // Checked before the result is touched, because the loops below index the flat arrays without
    // bounds checks. Writing !(radiated > 0.0) also rejects NaN, which radiated <= 0.0 would let
    // through.
    if (!isCuts(intensity) || !std::all_of(parts.begin(), parts.end(), isCuts) || !(radiated > 0.0))
        throw EngineFailed("the far field in " + path + " is not the cuts asked for");
    // Starts below any real value so that the first sample replaces it. Only the two principal
    // planes take part in the maximum, not the other cuts.
    result.directivityDbi = -std::numeric_limits<double>::infinity();
    for (std::size_t plane = 0; plane < planes; ++plane) {
        FieldCut field;
        field.phi = kFarFieldPhi[plane];
        field.theta = angles;
        // The principal planes' directivity too.
        Cut *cut = field.phi == kHPlanePhi   ? &result.hPlane
                   : field.phi == kEPlanePhi ? &result.ePlane
                                             : nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            // The arrays are flat, one plane after another: with 181 angles, plane 1 starts at
            // index 181.
            const std::size_t at = plane * count + i;
            field.eTheta.emplace_back(parts[0].values[at], parts[1].values[at]);
            field.ePhi.emplace_back(parts[2].values[at], parts[3].values[at]);
            if (cut == nullptr)
                continue;
            // An intensity of radiated / (4 pi) gives a ratio of 1, hence 0 dBi. The floor of
            // 1e-30 turns a zero intensity into -300 dBi instead of minus infinity, which would
            // spoil later interpolation between samples.
            const double dbi = 10.0
                               * std::log10(std::max(4.0 * std::numbers::pi * intensity.values[at]
                                                             / radiated,
                                                     1e-30));
            // Keeps the order of angles, which must ascend, since directivityAt searches the cut
            // with upper_bound.
            cut->angle.push_back(angles[i]);
            cut->directivity.push_back(dbi);
            result.directivityDbi = std::max(result.directivityDbi, dbi);
        }
        result.fields.push_back(std::move(field));
    }
}

void readAxisField(const std::string &path, Result &result)
{
    const Hdf5File file(path);
    const Array z = file.dataset("/Mesh/z");
    const Array real = file.dataset(std::string(kDumpField[0]));
    const Array imag = file.dataset(std::string(kDumpField[1]));
    const std::size_t count = z.values.size();
    // Three components for each z; this guards the count + i indexing below.
    if (real.values.size() != 3 * count || imag.values.size() != 3 * count)
        throw EngineFailed("the field in " + path + " is not a line along the axis");
    // The dump's mesh is in metres; [component][z] with x and y one line each.
    for (std::size_t i = 0; i < count; ++i)
        result.axisField.push_back(
                {z.values[i] * 1e3, {real.values[count + i], imag.values[count + i]}});
}

} // namespace sim
