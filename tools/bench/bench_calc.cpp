// Prints what ComputeDimensions costs beside the floor of its work: two from_chars, the
// arithmetic and four to_chars at 15 significant digits, on the same inputs. Both run in
// alternating rounds of one process; the best round of each counts, and the ratio is the goal.
//
//   bench_calc [rounds]     (default 15, a few seconds in all)
#include "figures.h"
#include "waveguide.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <string_view>

namespace {

std::atomic<long long> allocations{0};

struct Input
{
    std::string_view frequency;
    std::string_view diameter;
};

// Typical texts: Wi-Fi and ISM bands, cans across the range, one with decimals.
constexpr std::array<Input, 8> kDotInputs = {{
        {"2450", "100"},
        {"2456", "100"},
        {"2445", "100"},
        {"5800", "95.5"},
        {"1954", "90"},
        {"1759", "100"},
        {"12000", "100"},
        {"-2450", "110"},
}};
constexpr std::array<Input, 8> kCommaInputs = {{
        {"2450", "100"},
        {"2456", "100"},
        {"2445", "100"},
        {"5800", "95,5"},
        {"1954", "90"},
        {"1759", "100"},
        {"12000", "100"},
        {"-2450", "110"},
}};

constexpr int kCallsPerRound = 200'000;

// Keeps the optimiser from dropping work whose result nobody reads.
template<class T>
void keep(const T &value)
{
    asm volatile("" : : "r,m"(value) : "memory");
}

double read(std::string_view text)
{
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void write(std::array<char, 32> &buffer, double value)
{
    const char *end = std::to_chars(buffer.data(),
                                    buffer.data() + buffer.size(),
                                    value,
                                    std::chars_format::scientific,
                                    14)
                              .ptr;
    keep(end);
    keep(buffer);
}

// The floor: the conversions and the arithmetic alone, no checks and no strings.
void floorOfTheWork(const Input &input)
{
    const double frequency = read(input.frequency);
    const double diameter = read(input.diameter);
    const double freeSpace = 300000.0 / frequency;
    const double cutOff = diameter * 1.706;
    const double a = 1.0 / freeSpace;
    const double b = 1.0 / cutOff;
    const double guide = 1.0 / std::sqrt(a * a - b * b);
    std::array<char, 32> buffer; // NOLINT(*-member-init): written by to_chars
    write(buffer, freeSpace / 4.0);
    write(buffer, guide);
    write(buffer, guide / 4.0 * 3.0);
    write(buffer, guide / 4.0);
}

template<class Work>
double nanosecondsPerCall(const Work &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now()
                                                             - start;
    return elapsed.count() / kCallsPerRound;
}

using figures::fixed;
using figures::line;

template<std::size_t N>
void computeAll(const std::array<Input, N> &inputs, const calc::RegionalSettings &regional)
{
    for (int i = 0; i < kCallsPerRound; ++i) {
        const Input &input = inputs[static_cast<std::size_t>(i) % N];
        auto outcome = calc::ComputeDimensions(input.frequency, input.diameter, regional);
        keep(outcome);
    }
}

} // namespace

// Counts allocations, so the figures can show that only the result strings would allocate.
void *operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void *memory) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    std::free(memory);
}

int main(int argc, char **argv)
{
    int rounds = 15;
    if (argc > 1) {
        const std::string_view argument = argv[1];
        std::from_chars(argument.data(), argument.data() + argument.size(), rounds);
        rounds = std::max(rounds, 1);
    }
    const calc::RegionalSettings dot;
    const calc::RegionalSettings comma{","};

    double floorBest = std::numeric_limits<double>::infinity();
    double dotBest = floorBest;
    double commaBest = floorBest;
    for (int round = 0; round < rounds; ++round) {
        floorBest = std::min(floorBest, nanosecondsPerCall([] {
                                 for (int i = 0; i < kCallsPerRound; ++i)
                                     floorOfTheWork(kDotInputs[static_cast<std::size_t>(i)
                                                               % kDotInputs.size()]);
                             }));
        dotBest = std::min(dotBest, nanosecondsPerCall([&] { computeAll(kDotInputs, dot); }));
        commaBest = std::min(commaBest,
                             nanosecondsPerCall([&] { computeAll(kCommaInputs, comma); }));
    }

    const long long before = allocations.load();
    computeAll(kDotInputs, dot);
    const double allocationsPerCall = static_cast<double>(allocations.load() - before)
                                      / kCallsPerRound;

    std::fputs(("ComputeDimensions, best of " + fixed(rounds, 0) + " rounds of "
                + fixed(kCallsPerRound, 0) + " calls\n")
                       .c_str(),
               stdout);
    line("floor: 2 from_chars, arithmetic, 4 to_chars", fixed(floorBest, 1) + " ns");
    line("ComputeDimensions, separator \".\"",
         fixed(dotBest, 1) + " ns   ratio " + fixed(dotBest / floorBest, 2));
    line("ComputeDimensions, separator \",\"",
         fixed(commaBest, 1) + " ns   ratio " + fixed(commaBest / floorBest, 2));
    line("heap allocations per call", fixed(allocationsPerCall, 2));
    line("goal: ratio at most", "1.50");
    return 0;
}
