/*
 * Probe files are parsed into time signals, and a pair of signals is turned into S11 and
 * impedance. ProbeFile keeps its place between updates and appends to its signals, so a file can
 * be followed while it grows; readSignal uses a single update for a file that is complete. From
 * there portResponse sends voltage and current through spectrum and hands both results to
 * responseOf.
 */
#include "port.h"

#include "number_io.h"

#include <cmath>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>

namespace sim {

ProbeFile::ProbeFile(std::string path)
    : m_path(std::move(path))
{ }

bool ProbeFile::update()
{
    std::ifstream file(m_path, std::ios::binary);
    if (!file)
        return false;
    file.seekg(static_cast<std::streamoff>(m_read));
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Text after the last newline may be a line half written, so it is left for the next update.
    // With "1 2\n3 4" new in the file, four bytes are taken and "3 4" is read again later.
    const auto whole = text.rfind('\n');
    if (whole == std::string::npos)
        return false;
    bool added = false;
    std::string_view rest = std::string_view(text).substr(0, whole + 1);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '%')
            continue;
        std::vector<double> numbers;
        while (!line.empty()) {
            const auto blank = line.find_first_of("\t ");
            // A blank at the front is a repeated separator and yields no number.
            if (blank != 0) {
                const auto number = readEngineNumber(line.substr(0, blank));
                if (!number)
                    throw EngineFailed(std::string("cannot read a line of ") + m_path);
                numbers.push_back(*number);
            }
            line.remove_prefix(blank == std::string_view::npos ? line.size() : blank + 1);
        }
        // The first data line fixes the number of columns, and each later one must match it, which
        // keeps the signals equally long.
        if (numbers.size() < 2 || (!m_signals.empty() && numbers.size() != m_signals.size() + 1))
            throw EngineFailed("a line of " + m_path + " is not a time and its values");
        if (m_signals.empty())
            m_signals.resize(numbers.size() - 1);
        for (std::size_t i = 0; i < m_signals.size(); ++i) {
            m_signals[i].time.push_back(numbers[0]);
            m_signals[i].value.push_back(numbers[i + 1]);
        }
        added = true;
    }
    m_read += whole + 1;
    // Comment lines alone move the position on but still give false.
    return added;
}

Signal readSignal(const std::string &path)
{
    if (!std::ifstream(path))
        throw EngineFailed("the engine wrote no " + path);
    ProbeFile file(path);
    file.update();
    // Two samples are the least that spectrum can take its time step from.
    if (file.signals().size() != 1 || file.signals().front().time.size() < 2)
        throw EngineFailed("the engine wrote no signal to " + path);
    return file.signals().front();
}

std::vector<std::complex<double>> spectrum(const Signal &signal,
                                           const std::vector<double> &frequencies)
{
    constexpr double kTwoPi = 6.28318530717958647692;
    // The first step stands for all of them, so the samples must be evenly spaced.
    const double dt = signal.time[1] - signal.time[0];
    std::vector<std::complex<double>> result;
    result.reserve(frequencies.size());
    for (const double frequency : frequencies) {
        // exp(-j w t) advanced by one sample's rotation, renewed now and then against drift.
        const std::complex<double> step = std::polar(1.0, -kTwoPi * frequency * dt);
        std::complex<double> sum;
        std::complex<double> rotation;
        for (std::size_t i = 0; i < signal.time.size(); ++i) {
            // This also sets the rotation at the first sample. It uses the sample's own time, so a
            // signal that starts late keeps its phase.
            if (i % 256 == 0)
                rotation = std::polar(1.0, -kTwoPi * frequency * signal.time[i]);
            sum += signal.value[i] * rotation;
            rotation *= step;
        }
        result.push_back(2.0 * dt * sum);
    }
    return result;
}

std::vector<S11Point> portResponse(const Signal &voltage,
                                   const Signal &current,
                                   const std::vector<double> &frequencies,
                                   double reference)
{
    return responseOf(spectrum(voltage, frequencies),
                      spectrum(current, frequencies),
                      frequencies,
                      reference);
}

std::vector<S11Point> responseOf(const std::vector<std::complex<double>> &u,
                                 const std::vector<std::complex<double>> &i,
                                 const std::vector<double> &frequencies,
                                 double reference)
{
    std::vector<S11Point> points;
    points.reserve(frequencies.size());
    for (std::size_t n = 0; n < frequencies.size(); ++n) {
        // The wave towards the load is half of u + i R, which leaves half of u - i R as the
        // reflected one. With 1 V, 0.01 A and 50 ohm they are 0.75 and 0.25: S11 is 1/3 and the
        // impedance 100 ohm.
        const std::complex<double> incident = 0.5 * (u[n] + i[n] * reference);
        const std::complex<double> reflected = u[n] - incident;
        // The point holds its frequency in MHz, so 2.45e9 Hz is stored as 2450.
        points.push_back({frequencies[n] * 1e-6, reflected / incident, u[n] / i[n]});
    }
    return points;
}

} // namespace sim
