#include "ringdown.h"

#include "sim.h"

#include <dlfcn.h>
#include <harminv.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>
#include <optional>
#include <string>

namespace sim {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Fewer samples than this hold too few periods of the band to fit anything.
constexpr std::size_t kLeastSamples = 16;
// harminv's own program keeps modes whose error estimate is at most 0.1; larger ones are fits
// to noise or to what is not yet a ring-down.
constexpr double kWorstError = 0.1;
// Basis functions per Fourier resolution over the band, and at most so many: harminv's
// documentation advises a density of about 1.1, and no more than 300 functions.
constexpr double kDensity = 1.1;
constexpr int kLeastBasis = 20;
constexpr int kMostBasis = 300;

// harminv, loaded as the program starts rather than linked. OpenBLAS, the BLAS that Debian's
// alternatives most often give harminv's LAPACK, starts a thread for each processor as it loads:
// each maps a buffer of 128 MiB and spins while it waits for work. harminv's few hundred points
// need none of them; and where the address space cannot hold their buffers (ulimit -v), they
// retry for ever, and fork() and exit(), which wait for them, hang. OpenBLAS reads its count of
// threads from the environment once, as it loads (its OpenMP build OMP_NUM_THREADS): one, while
// harminv loads, before this program has threads of its own, and the user's settings put back
// after, for the engine.
class Harminv
{
public:
    Harminv()
    {
        struct Setting
        {
            const char *name;
            std::optional<std::string> given;
        };
        std::array<Setting, 2> settings = {{{"OPENBLAS_NUM_THREADS", {}}, {"OMP_NUM_THREADS", {}}}};
        for (Setting &setting : settings) {
            if (const char *given = std::getenv(setting.name))
                setting.given = given;
            ::setenv(setting.name, "1", 1);
        }
        m_library = ::dlopen(ORLENZA_HARMINV_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (m_library == nullptr)
            m_failure = std::string("cannot load harminv: ") + ::dlerror();
        for (const Setting &setting : settings) {
            if (setting.given)
                ::setenv(setting.name, setting.given->c_str(), 1);
            else
                ::unsetenv(setting.name);
        }
        find(create, "harminv_data_create");
        find(destroy, "harminv_data_destroy");
        find(solve, "harminv_solve");
        find(count, "harminv_get_num_freqs");
        find(decay, "harminv_get_decay");
        find(error, "harminv_get_freq_error");
        find(amplitude, "harminv_get_amplitude");
        find(omega, "harminv_get_omega");
        // OpenBLAS's own, in harminv's LAPACK or below it.
        openBlas = m_library != nullptr
                   && ::dlsym(m_library, "openblas_get_num_threads") != nullptr;
    }
    Harminv(const Harminv &) = delete;
    Harminv &operator=(const Harminv &) = delete;

    // Throws EngineFailed where it could not be loaded.
    void require() const
    {
        if (!m_failure.empty())
            throw EngineFailed(m_failure);
    }

    decltype(&harminv_data_create) create = nullptr;
    decltype(&harminv_data_destroy) destroy = nullptr;
    decltype(&harminv_solve) solve = nullptr;
    decltype(&harminv_get_num_freqs) count = nullptr;
    decltype(&harminv_get_decay) decay = nullptr;
    decltype(&harminv_get_freq_error) error = nullptr;
    decltype(&harminv_get_amplitude) amplitude = nullptr;
    decltype(&harminv_get_omega) omega = nullptr;
    bool openBlas = false;

private:
    template<class Function>
    void find(Function &function, const char *name)
    {
        if (m_library == nullptr)
            return;
        function = reinterpret_cast<Function>(::dlsym(m_library, name));
        if (function == nullptr && m_failure.empty())
            m_failure = std::string("cannot load harminv: no ") + name;
    }

    void *m_library = nullptr;
    std::string m_failure;
};

const Harminv harminv;

struct DataDeleter
{
    void operator()(harminv_data_struct *data) const { harminv.destroy(data); }
};

// One fit at a time, so that OpenBLAS's one thread needs one buffer for all the runs side by side.
std::mutex solving;

// OpenBLAS retries for ever where it cannot map the buffer of a thread that calls it (128 MiB and
// a page on x86-64), and harminv ends the process where it cannot allocate its matrices (a few
// MiB): where the address space cannot hold them, the fit fails here as an allocation does, and
// the process ends as it does for one. OpenBLAS keeps the buffer once it has it.
void requireRoomToSolve()
{
    constexpr std::size_t kMatrices = std::size_t{16} << 20;
    constexpr std::size_t kBuffer = (std::size_t{128} << 20) + 4096;
    thread_local bool bufferHeld = false;
    const std::size_t room = kMatrices + (harminv.openBlas && !bufferHeld ? kBuffer : 0);
    void *free = ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (free == MAP_FAILED)
        throw std::bad_alloc();
    ::munmap(free, room);
    bufferHeld = true;
}

} // namespace

Ringdown fitRingdown(const Signal &signal, std::size_t from, double highest)
{
    Ringdown ringdown;
    ringdown.from = from;
    ringdown.count = signal.value.size();
    if (from >= signal.value.size() || signal.value.size() - from < kLeastSamples
        || signal.time.size() < 2)
        return ringdown;
    const double dt = signal.time[1] - signal.time[0];
    // harminv ends the process where LAPACK refuses its matrices, as it does for a stretch of
    // zeros or of what is not a number; scaled to 1, the stretch keeps clear of both ends of the
    // floating-point range.
    double largest = 0.0;
    for (std::size_t i = from; i < signal.value.size(); ++i) {
        if (!std::isfinite(signal.value[i]))
            return ringdown;
        largest = std::max(largest, std::abs(signal.value[i]));
    }
    if (!(largest > 0.0))
        return ringdown;
    std::vector<harminv_complex> samples;
    samples.reserve(signal.value.size() - from);
    for (std::size_t i = from; i < signal.value.size(); ++i)
        samples.emplace_back(signal.value[i] / largest);
    const auto n = static_cast<int>(samples.size());
    // A real signal: each resonance with its twin of negative frequency, which harminv finds
    // as a resonance of its own.
    const double fmin = -highest * dt;
    const double fmax = highest * dt;
    const int basis = std::clamp(static_cast<int>((fmax - fmin) * n * kDensity),
                                 kLeastBasis,
                                 kMostBasis);
    harminv.require();
    const std::lock_guard<std::mutex> lock(solving);
    requireRoomToSolve();
    const std::unique_ptr<harminv_data_struct, DataDeleter> data(
            harminv.create(n, samples.data(), fmin, fmax, basis));
    harminv.solve(data.get());
    for (int k = 0; k < harminv.count(data.get()); ++k) {
        if (!(harminv.decay(data.get(), k) > 0.0) || !(harminv.error(data.get(), k) <= kWorstError))
            continue;
        harminv_complex amplitude;
        harminv_complex omega;
        harminv.amplitude(&amplitude, data.get(), k);
        harminv.omega(&omega, data.get(), k);
        // harminv's signal is the sum of amplitude * exp(-i omega n).
        const std::complex<double> rate = std::complex<double>(0.0, -1.0) * omega;
        if (std::isfinite(std::abs(amplitude)) && std::isfinite(std::abs(rate)))
            ringdown.resonances.push_back({amplitude * largest, rate});
    }
    return ringdown;
}

std::vector<std::complex<double>> continuationSpectrum(const Signal &signal,
                                                       const Ringdown &ringdown,
                                                       const std::vector<double> &frequencies)
{
    std::vector<std::complex<double>> result(frequencies.size());
    if (ringdown.resonances.empty() || ringdown.count < 2 || ringdown.count > signal.time.size())
        return result;
    const double dt = signal.time[1] - signal.time[0];
    const double next = signal.time[ringdown.count - 1] + dt; // the first continued sample
    const auto steps = static_cast<double>(ringdown.count - ringdown.from);
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const double omega = kTwoPi * frequencies[i];
        const std::complex<double> turn = std::polar(1.0, -omega * dt);
        const std::complex<double> start = std::polar(1.0, -omega * next);
        std::complex<double> sum;
        // Each resonance's geometric series from the first continued sample on.
        for (const Resonance &resonance : ringdown.resonances) {
            const std::complex<double> ratio = std::exp(resonance.rate) * turn;
            sum += resonance.amplitude * std::exp(resonance.rate * steps) * start / (1.0 - ratio);
        }
        result[i] = 2.0 * dt * sum;
    }
    return result;
}

} // namespace sim
