// Prints what orlenza-cli costs beside two floors, as ratios measured in one run:
//  - its CSV over a sweep of 10^6 frequencies, against a loop that computes the same values and
//    writes them with to_chars into a buffer (goal: at most 2x);
//  - its JSON over the same sweep, against its CSV (goal: at most 2x);
//  - a one-shot call, against a trivial C++ program that prints one line (goal: at most 3x);
//  - a can's pattern file on a prime-focus and on an offset dish, against that one-shot
//    calculation, launched in turn with it (goal: at most 5x).
// The real binary runs, its output to /dev/null, as does the floor loop's. Rounds alternate
// between the two sides of each ratio; the best round counts for the sweep, in processor time
// (which other work on the machine disturbs less), the median for the start-up, in time to the
// end of the process.
//
//   bench_cli [rounds] [launches]     (default 5 and 200: some ten seconds in all)
#include "can_like.h"
#include "figures.h"
#include "pattern_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ; // NOLINT(readability-redundant-declaration): not declared by unistd.h

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPoints = 1'000'000;
constexpr double kFrom = 2000.0;
constexpr double kStep = 0.001;
constexpr std::string_view kSweep = "frequency=2000:2999.999:0.001";
constexpr std::size_t kBlock = 1 << 16;

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double milliseconds(const timeval &time)
{
    constexpr double kPerSecond = 1000.0;
    constexpr double kPerMicrosecond = 0.001;
    return static_cast<double>(time.tv_sec) * kPerSecond
           + static_cast<double>(time.tv_usec) * kPerMicrosecond;
}

// This thread's processor time so far.
double processorMilliseconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    constexpr double kPerSecond = 1000.0;
    constexpr double kPerNanosecond = 1e-6;
    return static_cast<double>(time.tv_sec) * kPerSecond
           + static_cast<double>(time.tv_nsec) * kPerNanosecond;
}

struct Run
{
    double elapsed;   // ms, from the start to the end of the process
    double processor; // ms, its user and system time
};

// Runs a program with its output and its messages to /dev/null.
Run launch(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const auto end = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return {milliseconds(end - start), milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime)};
}

char *put(char *out, double value, int decimals)
{
    return std::to_chars(out, out + 64, value, std::chars_format::fixed, decimals).ptr;
}

char *put(char *out, std::string_view text)
{
    return std::copy(text.begin(), text.end(), out);
}

// The floor: the values of orlenza-cli's CSV row for a 100 mm can, classic, with no checks and
// no texts of the window's rounding; to_chars into a buffer, written to /dev/null in blocks.
double floorLoop()
{
    std::FILE *sink = std::fopen("/dev/null", "w");
    std::vector<char> buffer(kBlock + 1024);
    const double start = processorMilliseconds();
    char *out = buffer.data();
    const double diameter = 100.0;
    const double cutOff = diameter * 1.706;
    const std::array<double, 4> ratios = {1.0,
                                          1.841184 / 2.404826,
                                          1.841184 / 3.054237,
                                          1.841184 / 3.831706};
    for (int i = 0; i < kPoints; ++i) {
        const double frequency = kFrom + kStep * i;
        const double freeSpace = 300000.0 / frequency;
        const double a = 1.0 / freeSpace;
        const double b = 1.0 / cutOff;
        const double guide = 1.0 / std::sqrt(a * a - b * b);
        const double rounded = std::round(guide * 10.0) / 10.0;
        out = put(out, frequency, 3);
        out = put(out, ",100,");
        out = put(out, freeSpace / 4.0, 1);
        *out++ = ',';
        out = put(out, rounded / 4.0 * 3.0, 1);
        *out++ = ',';
        out = put(out, rounded / 4.0, 1);
        *out++ = ',';
        out = put(out, guide, 1);
        std::array<double, 4> cutOffs{};
        for (std::size_t m = 0; m < cutOffs.size(); ++m) {
            cutOffs[m] = 300000.0 / (cutOff * ratios[m]);
            *out++ = ',';
            out = put(out, cutOffs[m], 1);
        }
        *out++ = ',';
        out = put(out, frequency / cutOffs[0], 3);
        *out++ = ',';
        out = put(out, cutOffs[1] - frequency, 1);
        *out++ = ',';
        out = put(out, (cutOffs[1] - frequency) / frequency * 100.0, 1);
        out = put(out,
                  frequency < cutOffs[1] ? ",single-mode,,classic\n" : ",multimode,TM01,classic\n");
        if (static_cast<std::size_t>(out - buffer.data()) >= kBlock) {
            std::fwrite(buffer.data(), 1, static_cast<std::size_t>(out - buffer.data()), sink);
            out = buffer.data();
        }
    }
    std::fwrite(buffer.data(), 1, static_cast<std::size_t>(out - buffer.data()), sink);
    std::fclose(sink);
    return processorMilliseconds() - start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void line(std::string_view label, const std::string &figure)
{
    figures::line(label, figure, 60);
}

// The can-like pattern as a file, in a folder of its own under the system's temporary one, removed
// with it.
class PatternFile
{
public:
    PatternFile()
    {
        std::string folder = (std::filesystem::temp_directory_path() / "bench_cli.XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) {
            std::fputs("cannot make a temporary folder\n", stderr);
            std::exit(1);
        }
        m_folder = folder;
        m_path = (m_folder / "can.csv").string();
        const std::string text = dish::patternText(canLike::pattern());
        std::FILE *file = std::fopen(m_path.c_str(), "w");
        if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()
            || std::fclose(file) != 0) {
            std::fputs("cannot write the pattern's file\n", stderr);
            std::exit(1);
        }
    }
    ~PatternFile() { std::filesystem::remove_all(m_folder); }
    PatternFile(const PatternFile &) = delete;
    PatternFile &operator=(const PatternFile &) = delete;

    const std::string &path() const { return m_path; }

private:
    std::filesystem::path m_folder;
    std::string m_path;
};

int count(int argc, char **argv, int index, int fallback)
{
    if (argc <= index)
        return fallback;
    const std::string_view text = argv[index];
    int value = fallback;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return std::max(value, 1);
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = count(argc, argv, 1, 5);
    const int launches = count(argc, argv, 2, 200);
    const std::string cli = ORLENZA_CLI;
    const std::vector<std::string> sweep
            = {cli, "-d", "100", "--sweep", std::string(kSweep), "--format", "csv"};
    std::vector<std::string> jsonSweep = sweep;
    jsonSweep.back() = "json";
    double sweepBest = 1e300;
    double jsonBest = 1e300;
    double floorBest = 1e300;
    for (int round = 0; round < rounds; ++round) {
        sweepBest = std::min(sweepBest, launch(sweep).processor);
        jsonBest = std::min(jsonBest, launch(jsonSweep).processor);
        floorBest = std::min(floorBest, floorLoop());
    }

    const std::vector<std::string> oneShot = {cli, "-f", "2450", "-d", "100"};
    const std::vector<std::string> trivial = {ONE_LINE};
    const PatternFile pattern;
    // The pattern on each dish, with the can's diameter for its shadow, and its times.
    struct OnDish
    {
        std::string_view name;
        std::vector<std::string> arguments;
        std::vector<double> times = {};
    };
    const auto withDish = [&](const std::vector<std::string> &dish) {
        std::vector<std::string> arguments = {cli, "--pattern", pattern.path(), "-f", "2450"};
        arguments.insert(arguments.end(), dish.begin(), dish.end());
        return arguments;
    };
    std::array<OnDish, 2> onDish{
            {{"--pattern can.csv -d 90 --dish 600 --f-over-d 0.4",
              withDish({"-d", "90", "--dish", "600", "--f-over-d", "0.4"})},
             {"--pattern can.csv -d 90 --offset-dish 800x860 --depth 60",
              withDish({"-d", "90", "--offset-dish", "800x860", "--depth", "60"})}}};
    // The page cache warm for all.
    launch(oneShot);
    launch(trivial);
    for (const OnDish &each : onDish)
        launch(each.arguments);
    // The patterns take longer: one launch of each for every few of the calculation's.
    constexpr int kPatternEvery = 4;
    std::vector<double> cliTimes;
    std::vector<double> trivialTimes;
    for (int i = 0; i < launches; ++i) {
        cliTimes.push_back(launch(oneShot).elapsed);
        trivialTimes.push_back(launch(trivial).elapsed);
        if (i % kPatternEvery == 0)
            for (OnDish &each : onDish)
                each.times.push_back(launch(each.arguments).elapsed);
    }
    const double cliStart = median(cliTimes);
    const double trivialStart = median(trivialTimes);

    std::fputs(("orlenza-cli, CSV of a sweep of 10^6 frequencies, processor time, best of "
                + figures::fixed(rounds, 0) + " rounds\n")
                       .c_str(),
               stdout);
    line("floor: the same values, to_chars into a buffer", figures::fixed(floorBest, 1) + " ms");
    line("orlenza-cli --sweep " + std::string(kSweep) + " --format csv",
         figures::fixed(sweepBest, 1) + " ms   ratio " + figures::fixed(sweepBest / floorBest, 2));
    line("goal: ratio at most", "2.00");
    line("orlenza-cli --sweep " + std::string(kSweep) + " --format json",
         figures::fixed(jsonBest, 1) + " ms   ratio to CSV "
                 + figures::fixed(jsonBest / sweepBest, 2));
    line("goal: ratio at most", "2.00");
    std::fputs(("orlenza-cli, one-shot call, launch to exit, median of "
                + figures::fixed(launches, 0) + " launches\n")
                       .c_str(),
               stdout);
    line("trivial C++ program printing one line", figures::fixed(trivialStart, 2) + " ms");
    line("orlenza-cli -f 2450 -d 100",
         figures::fixed(cliStart, 2) + " ms   ratio " + figures::fixed(cliStart / trivialStart, 2));
    line("goal: ratio at most", "3.00");
    std::fputs(
            ("orlenza-cli, a can's pattern file (181 angles) on a dish, launch to exit, median of "
             + figures::fixed(static_cast<double>(onDish[0].times.size()), 0)
             + " launches, against the one-shot calculation\n")
                    .c_str(),
            stdout);
    for (const OnDish &each : onDish) {
        const double time = median(each.times);
        line(each.name,
             figures::fixed(time, 2) + " ms   ratio " + figures::fixed(time / cliStart, 2));
    }
    line("goal: ratio at most", "5.00");
    return 0;
}
