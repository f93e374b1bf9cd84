// How orlenza-cli ends, in the codes of sysexits.h: one failure has one code, whichever option led
// to it.
#pragma once

namespace cli {

inline constexpr int kUsageError = 64; // EX_USAGE: the command line is not one of the forms
// EX_DATAERR: a value that is not a number, no wave, a geometry that does not fit, a bad line of
// a file
inline constexpr int kDataError = 65;
inline constexpr int kNoInput = 66;       // EX_NOINPUT: a file to read cannot be read
inline constexpr int kEngineMissing = 69; // EX_UNAVAILABLE: openEMS is not installed
inline constexpr int kSoftwareError = 70; // EX_SOFTWARE: openEMS failed, or what should never happen
inline constexpr int kCannotCreate = 73;  // EX_CANTCREAT: an output cannot be made before the run
// EX_IOERR: a write failed: standard output, or after a run a file, the kept folder or TMPDIR
inline constexpr int kIoError = 74;
inline constexpr int kNotConverged = 75; // EX_TEMPFAIL: the engine stopped on its step limit
// A signal's number above this ends the program as the signal would: 129, 130 and 143.
inline constexpr int kSignalExitBase = 128;

} // namespace cli
