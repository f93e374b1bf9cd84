// The engine held at fixed marks of its simulated time, so that where a run ends depends on the
// model alone, not on how busy the machine is. openEMS looks for its ABORT file after every few
// steps, wherever it then stands; but a probe that writes to a named pipe which is full waits
// there until the pipe is read. Each mark has two probes whose window of samples starts there
// (openems.cpp, SetupProcessing: a probe's StartTime and StopTime): the first writes to a pipe
// that is only ever read, and says that the engine has come to the mark; the second writes to
// a pipe kept full, and holds it there until the mark is released. Marks take turns between two
// such pipes, so that the one of the next mark is full again before this one is let go. The
// engine processes its probes in the order of the model's file, so the first probe has written
// before the second holds it.
//
// openEMS opens every probe's file before its first step and writes its header: the probes of the
// even marks' pipe come last and find it full, so that the engine waits there, before its first
// step, until the odd marks' pipe has its headers and is full. The first mark is then let go.
#pragma once

#include "model.h"
#include "run_folder.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class Pace
{
public:
    // Makes the pipes in the folder for the model's marks, the even marks' full; none without
    // marks.
    Pace(const RunFolder &folder, const std::vector<Mark> &marks);
    Pace(const Pace &) = delete;
    Pace &operator=(const Pace &) = delete;
    // The pipes closed and gone, so that the folder holds only files.
    ~Pace();

    // Waits up to so long for the engine to write to a pipe that says where it is.
    void wait(int milliseconds) const;
    // Reads what the engine has written to the pipes, and starts the engine once the odd marks'
    // probes have all written their headers.
    void service();
    // The time of the mark's first sample, once the engine has come to it.
    std::optional<double> reached(std::size_t mark) const;
    // The mark the engine waits at next: the first not released.
    std::size_t held() const { return m_held; }
    // Lets the engine go on past the held mark, once it has reached it: the pipe of the mark
    // before is made full again first, to hold it at the mark after.
    void release();
    // Lets the engine go on from here without holding it again.
    void disarm();
    bool armed() const { return m_armed; }

private:
    struct Pipe
    {
        std::string path;
        int descriptor = -1;
        std::string pending; // bytes read that do not yet end a line
        std::size_t headerLines = 0;
    };
    // Reads the pipe until it is empty, its data lines to the marks reached where it says so.
    void drain(Pipe &pipe, bool says);
    void close();
    void fill(Pipe &pipe);
    void onSample(double time);
    Pipe &holding(std::size_t mark) { return m_hold[mark % 2]; }

    std::vector<Mark> m_marks;
    Pipe m_seen;
    std::array<Pipe, 2> m_hold; // the even marks' and the odd marks'
    std::size_t m_oddHeaderLines = 0;
    bool m_started = false; // the odd marks' pipe full and the first mark let go
    bool m_armed = true;
    std::vector<double> m_reached; // the first sample's time of each mark reached, in order
    std::size_t m_held = 1;
};

} // namespace sim
