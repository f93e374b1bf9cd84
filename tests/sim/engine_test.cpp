// The engine's programs: looked up on PATH, with a message naming the package where they are
// missing; and a run stopped by its flag ends the engine at once and leaves no folder behind.
#include "model.h"
#include "process.h"
#include "run.h"
#include "sim.h"
#include "textbook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// An environment variable set for one scope, the old value back afterwards.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const std::string &value)
        : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;
    ~ScopedVariable()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char *m_name;
    std::optional<std::string> m_old;
};

// A fresh folder of the test's own, gone afterwards.
class Folder
{
public:
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "orlenza-sim-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    ~Folder() { fs::remove_all(m_path); }
    const fs::path &path() const { return m_path; }

private:
    fs::path m_path;
};

bool isEmpty(const fs::path &folder)
{
    return fs::is_directory(folder) && fs::directory_iterator(folder) == fs::directory_iterator();
}

TEST(EngineLookup, FindsExecutablesOnPathOnly)
{
    const Folder folder;
    const fs::path program = folder.path() / "openEMS";
    std::ofstream(program) << "#!/bin/sh\n";
    fs::permissions(program, fs::perms::owner_all);
    const fs::path plain = folder.path() / "nf2ff";
    std::ofstream(plain) << "not a program\n";
    const ScopedVariable path("PATH", "/nonexistent:" + folder.path().string());
    EXPECT_EQ(sim::findOnPath("openEMS"), program.string());
    EXPECT_FALSE(sim::findOnPath("nf2ff")); // not executable
    EXPECT_FALSE(sim::findOnPath("sh"));
}

TEST(EngineMissing, NamesThePackageWhenOpenEmsIsNotOnPath)
{
    const Folder empty;
    const ScopedVariable path("PATH", empty.path().string());
    try {
        sim::simulate(textbook::setup());
        FAIL() << "simulated without openEMS";
    } catch (const sim::EngineMissing &missing) {
        EXPECT_NE(std::string(missing.what()).find("openEMS"), std::string::npos) << missing.what();
        EXPECT_NE(std::string(missing.what()).find("package openems"), std::string::npos)
                << missing.what();
    }
}

TEST(EngineMissing, NamesNf2ffWhereOnlyItIsMissing)
{
    const auto engine = sim::findOnPath("openEMS");
    ASSERT_TRUE(engine) << "openEMS is not installed here";
    const Folder half;
    fs::create_symlink(*engine, half.path() / "openEMS");
    const ScopedVariable path("PATH", half.path().string());
    try {
        sim::simulate(textbook::setup());
        FAIL() << "simulated the far field without nf2ff";
    } catch (const sim::EngineMissing &missing) {
        EXPECT_NE(std::string(missing.what()).find("nf2ff"), std::string::npos) << missing.what();
    }
}

// A run whose time-step limit falls before the field has lost its energy is no result: it says
// so. The limit here ends the run halfway through the excitation's pulse, near the energy's peak.
TEST(TimestepLimit, ARunStoppedByItIsNotConvergedAndSaysSo)
{
    sim::Setup setup = textbook::setup();
    setup.farField = false;
    sim::ModelParameters parameters = sim::parametersFor(sim::Quality::Draft);
    const sim::Model model = sim::buildModel(setup, parameters, 1);
    const double pulse = 9.0 / (3.14159265358979 * model.excitation.halfWidth) * 1e9; // ns
    parameters.maxNanoseconds = -0.5 * pulse;
    const sim::Result result = sim::simulateWith(setup, parameters);
    EXPECT_FALSE(result.converged);
    ASSERT_FALSE(result.warnings.empty());
    EXPECT_NE(result.warnings.back().find("not converged"), std::string::npos)
            << result.warnings.back();
    EXPECT_NE(result.warnings.back().find("limit of"), std::string::npos) << result.warnings.back();
    EXPECT_GT(result.timesteps, 0);
    EXPECT_EQ(result.s11.size(), 201u);
}

// openEMS processes whose working folder lies in the given one.
int enginesIn(const fs::path &folder)
{
    int count = 0;
    for (const auto &entry : fs::directory_iterator("/proc")) {
        std::error_code error;
        const fs::path cwd = fs::read_symlink(entry.path() / "cwd", error);
        if (!error && cwd.string().rfind(folder.string(), 0) == 0)
            ++count;
    }
    return count;
}

TEST(Cancel, StopFlagEndsTheEngineAndLeavesNoFolder)
{
    const Folder tmp;
    const ScopedVariable tmpdir("TMPDIR", tmp.path().string());
    static volatile std::sig_atomic_t stop = 0;
    stop = 0;
    std::promise<void> running;
    bool told = false;
    sim::Setup setup = textbook::setup();
    setup.stop = &stop;
    setup.progress = [&](const sim::Progress &progress) {
        // The engine's first report of a time step: it is running, in its folder under TMPDIR.
        if (!told && progress.timestep > 0) {
            told = true;
            EXPECT_EQ(enginesIn(tmp.path()), 1);
            EXPECT_FALSE(isEmpty(tmp.path()));
            running.set_value();
        }
    };
    auto run = std::async(std::launch::async, [&setup] { return sim::simulate(setup); });
    // A run that ends or fails before its first report has nothing to stop: get() tells why.
    const auto started = running.get_future();
    while (started.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready
           && run.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    }
    stop = 1;
    EXPECT_THROW(run.get(), sim::Cancelled);
    EXPECT_EQ(enginesIn(tmp.path()), 0);
    EXPECT_TRUE(isEmpty(tmp.path()));
}

TEST(Cancel, StopFlagRaisedBeforeTheStartRunsNothing)
{
    const Folder tmp;
    const ScopedVariable tmpdir("TMPDIR", tmp.path().string());
    static volatile std::sig_atomic_t stop = 1;
    sim::Setup setup = textbook::setup();
    setup.stop = &stop;
    EXPECT_THROW(sim::simulate(setup), sim::Cancelled);
    EXPECT_TRUE(isEmpty(tmp.path()));
}

} // namespace
