#include "port.h"

#include "number_io.h"

#include <cmath>
#include <cstddef>
#include <fstream>
#include <string_view>

namespace sim {

Signal readSignal(const std::string &path)
{
    std::ifstream file(path);
    if (!file)
        throw EngineFailed("the engine wrote no " + path);
    Signal signal;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line.front() == '%')
            continue;
        const std::string_view text = line;
        const auto tab = text.find_first_of("\t ");
        const auto time = readNumber(text.substr(0, tab));
        const auto value = tab == std::string_view::npos ? std::nullopt
                                                         : readNumber(text.substr(tab + 1));
        if (!time || !value)
            throw EngineFailed(std::string("cannot read the line \"")
                                       .append(line)
                                       .append("\" of ")
                                       .append(path));
        signal.time.push_back(*time);
        signal.value.push_back(*value);
    }
    if (signal.time.size() < 2)
        throw EngineFailed("the engine wrote no signal to " + path);
    return signal;
}

std::vector<std::complex<double>> spectrum(const Signal &signal,
                                           const std::vector<double> &frequencies)
{
    constexpr double kTwoPi = 6.28318530717958647692;
    const double dt = signal.time[1] - signal.time[0];
    std::vector<std::complex<double>> result;
    result.reserve(frequencies.size());
    for (const double frequency : frequencies) {
        // exp(-j w t) advanced by one sample's rotation, renewed now and then against drift.
        const std::complex<double> step = std::polar(1.0, -kTwoPi * frequency * dt);
        std::complex<double> sum;
        std::complex<double> rotation;
        for (std::size_t i = 0; i < signal.time.size(); ++i) {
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
    const auto u = spectrum(voltage, frequencies);
    const auto i = spectrum(current, frequencies);
    std::vector<S11Point> points;
    points.reserve(frequencies.size());
    for (std::size_t n = 0; n < frequencies.size(); ++n) {
        const std::complex<double> incident = 0.5 * (u[n] + i[n] * reference);
        const std::complex<double> reflected = u[n] - incident;
        points.push_back({frequencies[n] * 1e-6, reflected / incident, u[n] / i[n]});
    }
    return points;
}

} // namespace sim
