// Touchstone files and the analysers' CSV: what the reader makes of each form and of every bad
// line, what the writer writes, and the round trips with scikit-rf, the real client.
#include "touchstone.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// What a case demands of one point. The impedance has no place here, so expectPoints leaves it
// unchecked; ImpedanceAt50Ohm looks at it instead.
struct Expected
{
    double frequency; // MHz
    double real;
    double imaginary;
};

// Compares the points in order, the frequencies exactly and S11's parts within the tolerance. A
// tolerance of 0 asks for equality, since EXPECT_NEAR accepts a difference no greater than its
// bound. The function returns void because ASSERT_EQ leaves it with a plain return.
void expectPoints(const std::vector<rf::S11Point> &points,
                  const std::vector<Expected> &expected,
                  double tolerance)
{
    // The loop indexes both vectors by the same i, so unequal lengths must end the helper here.
    // That ends the helper alone: the calling test goes on.
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        // No tolerance applies to a frequency, so a unit conversion that loses the last bit fails:
        // 2.006 GHz must come out as the double 2006.0.
        EXPECT_EQ(points[i].frequency, expected[i].frequency);
        EXPECT_NEAR(points[i].s11.real(), expected[i].real, tolerance);
        EXPECT_NEAR(points[i].s11.imag(), expected[i].imaginary, tolerance);
    }
}

// The measurement read, or a failure that says why not.
rf::Measurement measurementOf(const rf::MeasurementRead &read, std::string_view name)
{
    if (const auto *error = std::get_if<rf::TextError>(&read)) {
        // The failure does not end the test, and the caller gets an empty measurement. Its later
        // checks then fail in the ordinary way, where std::get on the wrong alternative would
        // throw.
        ADD_FAILURE() << rf::describe(*error, name);
        return {};
    }
    return std::get<rf::Measurement>(read);
}

// One text to read and what must come of it. The form and the notices are compared as whole
// strings, so a change of wording in the reader needs the same change here.
struct ReadCase
{
    const char *what;
    // The name is input too: '.s1p' or '.s2p' settles the number of ports, while with 'bench.txt'
    // the count of numbers on the first data line does.
    const char *name;
    std::string text;
    std::string form;
    std::vector<Expected> points;
    double tolerance = 0.0; // none where the file holds S11's parts themselves
    // A case that leaves this out still asserts something: that the reader gave no notice.
    std::vector<std::string> notices = {};
};

// Against a reference of 75 ohm, S = 0 is Z = 75 ohm, S' = (75 - 50) / (75 + 50) = 0.2 at 50 ohm;
// S = 0.5j is Z = 75 (1 + 0.5j) / (1 - 0.5j) = 75 (0.6 + 0.8j) = 45 + 60j ohm, and
// S' = (-5 + 60j) / (95 + 60j) = (-5 + 60j) (95 - 60j) / 12625 = (3125 + 6000j) / 12625
//    = (25 + 48j) / 101.
// A 75 ohm two-port's through of no length (S21 = S12 = 1) ended in 50 ohm shows 50 ohm: S' = 0.
const std::vector<ReadCase> &readCases()
{
    // Built once, at the first call. Polar forms need a small tolerance because the angle's cosine
    // and sine are rounded: 0.5 at 90 degrees leaves a real part near 3e-17, not 0. In dB, -20 is
    // 10^(-20/20) = 0.1, and -6.0206 at -90 degrees is -0.5j. For the 75 ohm through, 50 ohm at
    // port 2 reflects (50 - 75) / (50 + 75) = -0.2, so S11 becomes 0 + 1 * 1 * -0.2 = -0.2 against
    // 75 ohm, which is 75 (0.8 / 1.2) = 50 ohm.
    static const std::vector<ReadCase> cases = {
            {"RI in MHz, with comments before, between, beside and after the data",
             "dip.s1p",
             "! from the bench\n!second comment\n# MHz S RI R 50 ! the option line's\n! between\n"
             "2400 0.5 -0.25\n\n  2410.5 0.125 0.0625 ! beside\n! after\n",
             "Touchstone, one-port, MHz, RI, R 50",
             {{2400.0, 0.5, -0.25}, {2410.5, 0.125, 0.0625}}},
            // 2.006 GHz times 1000 is 2005.9999999999998: the unit must go into the exponent.
            {"MA in GHz, the option line's words in another order and case",
             "dip.s1p",
             "# ma R 50 s ghz\n2.006 0.5 90\n2.4125 0.25 -180\n",
             "Touchstone, one-port, GHz, MA, R 50",
             {{2006.0, 0.0, 0.5}, {2412.5, -0.25, 0.0}},
             1e-16},
            {"DB in kHz, signs and exponents",
             "dip.s1p",
             "# kHz S DB R 50\n2400000 -20 0\n+2.400001E+06 -6.020599913279624 -9e1\n",
             "Touchstone, one-port, kHz, DB, R 50",
             {{2400.0, 0.1, 0.0}, {2400.001, 0.0, -0.5}},
             1e-15},
            {"Hz, the reference left to its default",
             "dip.s1p",
             "# Hz S RI\n2400000000 0.1 0.2\n",
             "Touchstone, one-port, Hz, RI, R 50",
             {{2400.0, 0.1, 0.2}}},
            {"an empty option line: GHz, MA and 50 ohm",
             "dip.s1p",
             "#\n2.4 0.5 0\n",
             "Touchstone, one-port, GHz, MA, R 50",
             {{2400.0, 0.5, 0.0}}},
            {"CRLF line ends after a byte-order mark",
             "dip.s1p",
             "\xEF\xBB\xBF! exported\r\n# MHz S RI R 50\r\n2400 0.5 -0.25\r\n2401 0.25 0.125\r\n",
             "Touchstone, one-port, MHz, RI, R 50",
             {{2400.0, 0.5, -0.25}, {2401.0, 0.25, 0.125}}},
            {"CR line ends alone, as Touchstone allows",
             "dip.s1p",
             "! an older analyser\r# MHz S RI R 50\r2400 0.5 -0.25\r2401 0.25 0.125\r",
             "Touchstone, one-port, MHz, RI, R 50",
             {{2400.0, 0.5, -0.25}, {2401.0, 0.25, 0.125}}},
            {"a frequency's numbers continued on the next line, after blanks and tabs",
             "dip.s1p",
             "# MHz S RI R 50\n2400\n\t  0.5 -0.25\n2401 0.25\n   0.125\n",
             "Touchstone, one-port, MHz, RI, R 50",
             {{2400.0, 0.5, -0.25}, {2401.0, 0.25, 0.125}}},
            {"75 ohm, renormalised to 50 ohm",
             "dip.s1p",
             "# MHz S RI R 75\n100 0 0\n200 0 0.5\n",
             "Touchstone, one-port, MHz, RI, R 75 renormalised to 50 ohm",
             {{100.0, 0.2, 0.0}, {200.0, 25.0 / 101.0, 48.0 / 101.0}},
             1e-15},
            {"a two-port file's S11, its numbers over two lines",
             "amp.s2p",
             "# GHz S RI R 50\n2.4 0.5 -0.5 0.9 0\n 0.01 0 0.1 0.2\n2.5\t0.25 0.25 0.9 0 0.01 0 "
             "0.1 0.2\n",
             "Touchstone, two-port, GHz, RI, R 50",
             {{2400.0, 0.5, -0.5}, {2500.0, 0.25, 0.25}},
             0.0,
             {"a two-port file: its S11 is read, with port 2 ended in 50 ohm; S21, S12 and S22 "
              "are left aside"}},
            {"a 75 ohm two-port's through, renormalised as a whole",
             "thru.s2p",
             "# MHz S RI R 75\n100 0 0 1 0 1 0 0 0\n",
             "Touchstone, two-port, MHz, RI, R 75 renormalised to 50 ohm",
             {{100.0, 0.0, 0.0}},
             1e-15,
             {"a two-port file: its S11 is read, with port 2 ended in 50 ohm; S21, S12 and S22 "
              "are left aside"}},
            {"no .s1p in the name: the first line's three numbers make it one port",
             "bench.txt",
             "# MHz S RI R 50\n2400 0.5 -0.25\n",
             "Touchstone, one-port, MHz, RI, R 50",
             {{2400.0, 0.5, -0.25}}},
            {"the analysers' CSV, real and imaginary parts",
             "sweep.csv",
             "Frequency (Hz),S11 Real,S11 Imag\n2400000000,0.5,-0.25\n\n2412500000,0.125,0.0625\n",
             "analyser CSV, frequency in Hz, S11 as real and imaginary parts",
             {{2400.0, 0.5, -0.25}, {2412.5, 0.125, 0.0625}}},
            {"the analysers' CSV, dB and angle after S21's, with semicolons, quotes and CRLF",
             "sweep.csv",
             "\"Freq [Hz]\";\"S21 dB\";\"S21 Phase\";\"S11 dB\";\"S11 Phase\"\r\n"
             "2400000000;-1;0;-20;180\r\n",
             "analyser CSV, frequency in Hz, S11 as dB and angle",
             {{2400.0, -0.1, 0.0}},
             1e-16},
            {"a CSV in MHz, its columns named briefly",
             "sweep.csv",
             "freq_mhz,re,im\n2400,0.5,-0.25\n",
             "analyser CSV, frequency in MHz, S11 as real and imaginary parts",
             {{2400.0, 0.5, -0.25}}},
    };
    return cases;
}

TEST(TouchstoneRead, EachForm)
{
    for (const ReadCase &c : readCases()) {
        SCOPED_TRACE(c.what);
        // A text that cannot be read leaves an empty measurement here, so the case fails with the
        // reader's own message and the loop moves on to the next one.
        const rf::Measurement measurement = measurementOf(rf::parseMeasurement(c.text, c.name),
                                                          c.name);
        EXPECT_EQ(measurement.form, c.form);
        EXPECT_EQ(measurement.notices, c.notices);
        expectPoints(measurement.s11, c.points, c.tolerance);
    }
}

// The impedance is worked out from S11 against 50 ohm, and the file does not hold it, so it gets a
// check of its own.
TEST(TouchstoneRead, ImpedanceAt50Ohm)
{
    // S = 0.2 is Z = 50 (1.2 / 0.8) = 75 ohm; S = 0.5j is 50 (0.6 + 0.8j) = 30 + 40j ohm.
    const rf::Measurement measurement
            = measurementOf(rf::parseMeasurement("# MHz S RI R 50\n1 0.2 0\n2 0 0.5\n", "z.s1p"),
                            "z.s1p");
    // The checks below index two points, so any other count must end the test first.
    ASSERT_EQ(measurement.s11.size(), 2U);
    // The absolute value of the complex difference is one distance that covers resistance and
    // reactance together. The bound of 1e-12 ohm leaves room for the rounding of the division.
    EXPECT_NEAR(std::abs(measurement.s11[0].impedance - std::complex<double>(75.0, 0.0)),
                0.0,
                1e-12);
    EXPECT_NEAR(std::abs(measurement.s11[1].impedance - std::complex<double>(30.0, 40.0)),
                0.0,
                1e-12);
}

// One text that must be refused, with the complete message that rf::describe gives for it.
struct BadCase
{
    // Appears at the head of the message and also steers the reading: a fourth number on a line is
    // 'more numbers than the frequency has' in dip.s1p, but '4 numbers' in bench.txt, whose name
    // does not say how many ports to expect.
    const char *name;
    std::string text;
    std::string message;
};

// The common end of the messages about a wrong count of numbers. It names MHz and RI, so it fits
// just the cases that begin with an option line of that unit and form.
constexpr const char *kRiLine = "; expected 3 numbers a frequency: the frequency in MHz, then S11 "
                                "as real part and imaginary part";
constexpr const char *kOptionForm = "'# <Hz|kHz|MHz|GHz> S <RI|MA|DB> R <ohms>'";

// Each says its line and, where one piece of it is wrong, that piece's column.
TEST(TouchstoneRead, EveryBadLineSaysWhereAndWhatWasExpected)
{
    const std::string option = "# MHz S RI R 50\n";
    // Lines and columns count from 1: in '2401 O.5 0.25' the frequency and its blank take five
    // characters, so the bad piece stands at column 6. A message about a line as a whole has no
    // column, and one about the whole file has neither. Some literals are split because a hex
    // escape swallows the hex digits after it ('\x7f' would take the E of 'ELF'), and '?ELF?' is
    // split before its second question mark because two of them and a quote form a trigraph.
    const std::vector<BadCase> cases = {
            {"dip.s1p",
             option + "2400 0.5 0.25\n2401 O.5 0.25\n",
             "dip.s1p:3:6: 'O.5' is not a number; expected the real part of S11"},
            {"dip.s1p",
             "# MHz S RI R 50\r2400 0.5 0.25\r2401 O.5 0.25\r",
             "dip.s1p:3:6: 'O.5' is not a number; expected the real part of S11"},
            // Control characters are not echoed to the terminal: C0, and C1 as UTF-8 writes it.
            {"dip.s1p",
             option + "2400 \x1b[31m 0\n",
             "dip.s1p:2:6: '?[31m' is not a number; expected the real part of S11"},
            {"dip.s1p",
             option
                     + "2400 \xc2\x9b"
                       "31m 0\n",
             "dip.s1p:2:6: '?31m' is not a number; expected the real part of S11"},
            {"dip.s1p",
             option + "2400 inf 0\n",
             "dip.s1p:2:6: 'inf' is not a number; expected the real part of S11"},
            {"dip.s1p",
             option + "nan 0 0\n",
             "dip.s1p:2:1: 'nan' is not a number; expected the frequency in MHz"},
            {"dip.s1p",
             option + "2400 0 0x1p3\n",
             "dip.s1p:2:8: '0x1p3' is not a number; expected the imaginary part of S11"},
            {"dip.s1p",
             option + "2400 1e400 0\n",
             "dip.s1p:2:6: '1e400' is not a number; expected the real part of S11"},
            {"dip.s1p",
             option + "! noted\n2400 0.5 0.25\n2399.9 0.5 0.25\n",
             "dip.s1p:4:1: the frequency '2399.9' MHz is not above the one before it, '2400' on "
             "line 3; expected ascending frequencies"},
            {"dip.s1p",
             option + "2400 0.5 0.25\n2400 0.5 0.25\n",
             "dip.s1p:3:1: the frequency '2400' MHz is not above the one before it, '2400' on line "
             "2; expected ascending frequencies"},
            {"dip.s1p",
             option + "-1 0 0\n",
             "dip.s1p:2:1: the frequency '-1' MHz is negative; expected 0 or above"},
            {"dip.s1p",
             "! measured\n2400 0.5 0.25\n" + option,
             "dip.s1p:2: data before the option line; expected the option line first, such as '# "
             "GHz S MA R 50'"},
            {"dip.s1p",
             option + "2400 0.5 0.25 0.1\n",
             std::string("dip.s1p:2:15: more numbers than the frequency begun on line 2 has")
                     + kRiLine},
            {"dip.s1p",
             option + "2400 0.5 0.25\n2401 0.5\n",
             std::string("dip.s1p:3: the data end within the frequency begun on line 3, with 2 "
                         "of its numbers")
                     + kRiLine},
            {"dip.s1p",
             option + "2400 0.5\n2401 0.5 0.25\n",
             std::string("dip.s1p:3:6: more numbers than the frequency begun on line 2 has")
                     + kRiLine},
            {"bench.txt",
             option + "2400 0.5 0.25 1\n",
             "bench.txt:2: 4 numbers; expected 3 a line for one port (the frequency and S11) or 9 "
             "for two ports"},
            {"dip.s1p",
             "# MHz S XY R 50\n",
             std::string("dip.s1p:1:9: 'XY' is not an option; expected the option line ")
                     + kOptionForm},
            {"dip.s1p",
             "# MHz GHz S RI\n",
             std::string("dip.s1p:1:7: 'GHz' gives the frequency unit a second time; expected the "
                         "option line ")
                     + kOptionForm},
            {"dip.s1p",
             "# MHz S RI R\n",
             "dip.s1p:1:12: 'R' without a resistance above 0 ohm after it; expected the reference "
             "impedance, such as 'R 50'"},
            {"dip.s1p",
             "# MHz S RI R 0\n",
             "dip.s1p:1:12: 'R' without a resistance above 0 ohm after it; expected the reference "
             "impedance, such as 'R 50'"},
            {"dip.s1p",
             "# MHz Z RI R 50\n",
             "dip.s1p:1:7: the file holds 'Z' parameters; expected S-parameters ('S' in the option "
             "line)"},
            {"dip.s1p",
             "[Version] 2.0\n",
             "dip.s1p:1:1: '[Version]' is a keyword of Touchstone 2; expected a Touchstone 1.x "
             "file"},
            {"dip.s1p",
             option + "! nothing measured\n",
             "dip.s1p: no data; expected a line for each frequency after the option line"},
            {"dip.s1p",
             "",
             "dip.s1p: no data; expected a Touchstone file or a CSV with a header naming the "
             "frequency, then S11 as real and imaginary parts or as dB and angle"},
            {"dip.s1p",
             "\x7f"
             "ELF\x02\x01\n",
             std::string("dip.s1p:1: '?ELF?"
                         "?' is neither a Touchstone option line nor a CSV "
                         "header; expected ")
                     + kOptionForm
                     + ", or a header naming the frequency, then S11 as real and imaginary parts "
                       "or as dB and angle"},
            // A level in dB whose power of ten lies beyond a double's range.
            {"dip.s1p",
             "# MHz S DB R 50\n2400 -20 0\n2401 1e9 0\n",
             "dip.s1p:3: S11 at the frequency '2401' MHz lies beyond any number; expected a "
             "reflection of |S11| up to 1, or not far above it"},
            {"amp.s3p",
             option,
             "amp.s3p: a file of 3 ports; expected one port (.s1p) or two (.s2p)"},
            {"sweep.csv",
             "Frequency,Power,Temperature\n1,2,3\n",
             "sweep.csv:1: 'Frequency,Power,Temperature' names no columns of S11; expected a "
             "header naming the frequency, then S11 as real and imaginary parts or as dB and "
             "angle"},
            {"sweep.csv",
             "Frequency;S11 dB;S11 angle\n2400000000;-20,5;10\n",
             "sweep.csv:2:12: '-20,5' is not a number; expected the magnitude in dB of S11 (column "
             "2, 'S11 dB'), with '.' as the decimal separator"},
            {"sweep.csv",
             "Frequency,Re,Im\n2400000000,0.5,0.25\n\n2400000000,0.5\n",
             "sweep.csv:4: 2 fields; expected 3 or more: the frequency in Hz, then the real part "
             "of S11 (column 2, 'Re') and the imaginary part of S11 (column 3, 'Im')"},
            {"sweep.csv",
             "Frequency,Re,Im\n2400000000,0.5,0.25\n2300000000,0.5,0.25\n",
             "sweep.csv:3:1: the frequency '2300000000' Hz is not above the one before it, "
             "'2400000000' on line 2; expected ascending frequencies"},
            {"sweep.csv",
             "Frequency,Re,Im\n",
             "sweep.csv: no data; expected a line for each "
             "frequency after the header"},
    };
    for (const BadCase &c : cases) {
        SCOPED_TRACE(c.text);
        const rf::MeasurementRead read = rf::parseMeasurement(c.text, c.name);
        const auto *error = std::get_if<rf::TextError>(&read);
        // The pointer is null when the text was read after all. The assertion then ends the test,
        // so the cases after that one do not run.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, rf::TextError::Kind::BadData);
        // Compares the whole message, so the position, the quoted piece and the expectation are
        // all held to the letter.
        EXPECT_EQ(rf::describe(*error, c.name), c.message);
    }
}

// Gives each test a new directory of its own, so that tests running side by side do not meet in
// the same files, and offers the helpers that write, read back and call Python there.
class TouchstoneFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp requires the name to end in six X's and replaces them in place. The path is
        // therefore held in a string that can be modified, and after the call that string is the
        // real directory name.
        std::string pattern = (fs::temp_directory_path() / "orlenza-touchstone-XXXXXX").string();
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs without
        // its directory.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    // Runs even when an assertion ended the body early, and takes the compiled locale and the
    // helper's output files with it.
    void TearDown() override { fs::remove_all(m_dir); }

    // Binary mode keeps the line ends just as the text has them. The path comes back so that the
    // caller can hand it straight to the reader or the helper.
    fs::path write(const std::string &name, const std::string &text) const
    {
        fs::path path = m_dir / name;
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the reader or another process opens the file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // A file that could not be opened gives an empty string, so a missing result shows up as a
    // wrong number of lines in the caller.
    static std::string contents(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Runs the scikit-rf helper; its results are in the files it writes.
    static void skrf(const std::string &arguments)
    {
        // The shell splits the arguments at blanks: the callers pass a mode, 'read' or 'write',
        // and two paths, so those paths must hold no blanks.
        const std::string command = std::string(ORLENZA_PYTHON) + " " + ORLENZA_SKRF_SCRIPT + " "
                                    + arguments;
        // The assertion leaves just this function, and the calling test carries on. The callers
        // therefore check how many lines or points they got before they index them.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    fs::path m_dir;
};

TEST_F(TouchstoneFiles, ReadsAFileAndSaysWhereItCannot)
{
    const fs::path path = write("dip.s1p", "# MHz S RI R 50\n2400 0.5 -0.25\n");
    const rf::Measurement measurement = measurementOf(rf::readMeasurement(path.string()), "");
    expectPoints(measurement.s11, {{2400.0, 0.5, -0.25}}, 0.0);

    // Returns the error by value, since the read it sits in ends with the lambda. A file that was
    // read after all becomes an error saying '(read)', which the checks below refuse: two of them
    // want the kind Unreadable, the last a message that begins with the path and the position.
    const auto failure = [](const fs::path &unreadable) {
        const rf::MeasurementRead read = rf::readMeasurement(unreadable.string());
        const auto *error = std::get_if<rf::TextError>(&read);
        return error ? *error : rf::TextError{rf::TextError::Kind::BadData, 0, 0, "(read)", {}};
    };
    // The name given to describe is the short one, yet the full path is expected: for an
    // unreadable file the message stands alone and the name is not used.
    const rf::TextError missing = failure(m_dir / "none.s1p");
    EXPECT_EQ(missing.kind, rf::TextError::Kind::Unreadable);
    EXPECT_EQ(rf::describe(missing, "none.s1p"),
              "cannot read " + (m_dir / "none.s1p").string() + ": No such file or directory");
    // Linux lets a directory be opened for reading and fails at the first read, so this covers a
    // different failure from the missing file's.
    const rf::TextError folder = failure(m_dir);
    EXPECT_EQ(folder.kind, rf::TextError::Kind::Unreadable);
    EXPECT_EQ(folder.message, "cannot read " + m_dir.string() + ": Is a directory");
    // A bad line in a file is bad data, named by the path.
    const fs::path bad = write("bad.s1p", "# MHz S RI R 50\n2400 x 0\n");
    const rf::TextError badLine = failure(bad);
    EXPECT_EQ(badLine.kind, rf::TextError::Kind::BadData);
    EXPECT_THAT(rf::describe(badLine, bad.string()),
                ::testing::StartsWith(bad.string() + ":2:6: 'x' is not a number"));
}

// A can feed's comments, as the command line writes them, and two points whose parts need every
// digit.
const std::vector<std::string> kComments
        = {"orlenza-cli 1.2.3: S11 of a can feed, simulated with openEMS",
           "frequency 2450 MHz, quality draft",
           "can 90 mm inside, wall 0.2 mm, 152.3 mm long",
           "probe 30.6 mm long, 2 mm wire, 50.8 mm from the closed end"};
// -1/3 has no finite binary or decimal form, so it shows whether enough digits are written. The
// impedances stay empty because the file carries the frequency and S11 alone.
const std::vector<rf::S11Point> kTwoPoints = {{2082.5, {0.1, -1.0 / 3.0}, {}},
                                              {2450.0, {-0.0625, 0.5}, {}}};
constexpr std::string_view kTwoPointsFile
        = "! orlenza-cli 1.2.3: S11 of a can feed, simulated with openEMS\n"
          "! frequency 2450 MHz, quality draft\n"
          "! can 90 mm inside, wall 0.2 mm, 152.3 mm long\n"
          "! probe 30.6 mm long, 2 mm wire, 50.8 mm from the closed end\n"
          "! S11 at the connector against 50 ohm: MHz, real part, imaginary part\n"
          "# MHz S RI R 50\n"
          "2082.5 0.1 -0.3333333333333333\n"
          "2450 -0.0625 0.5\n";

TEST_F(TouchstoneFiles, WritesTouchstoneWithTheShortestDigitsUnderEveryLocale)
{
    std::string text;
    rf::appendTouchstone(text, kTwoPoints, kComments);
    EXPECT_EQ(text, kTwoPointsFile);
    const rf::Measurement back = measurementOf(rf::parseMeasurement(text, "back.s1p"), "");
    expectPoints(back.s11, {{2082.5, 0.1, -1.0 / 3.0}, {2450.0, -0.0625, 0.5}}, 0.0);

    // Italian takes ',' for the decimal separator.
    const fs::path locales = m_dir / "locale";
    fs::create_directory(locales);
    // Compiles the locale into the test's own directory, so the test does not depend on which
    // locales the system has installed; it does need localedef and its Italian source.
    const std::string build = "localedef -i it_IT -f UTF-8 '" + (locales / "it_IT.UTF-8").string()
                              + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    // glibc looks in LOCPATH for compiled locales, so it must be set before setlocale is called.
    ASSERT_EQ(setenv("LOCPATH", locales.c_str(), 1), 0);
    // setlocale returns null and changes nothing when the locale cannot be loaded. Without this
    // assertion the rest would run under the old locale and prove nothing.
    ASSERT_NE(std::setlocale(LC_ALL, "it_IT.UTF-8"), nullptr);
    std::string italian;
    rf::appendTouchstone(italian, kTwoPoints, kComments);
    // The reading happens under the Italian locale as well. A reader that followed the locale
    // would take '2082.5' no further than '2082'.
    const std::vector<rf::S11Point> italianBack
            = measurementOf(rf::parseMeasurement(italian, "it.s1p"), "").s11;
    // The locale belongs to the whole process, so it is put back before the results are checked
    // and before other tests run.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    EXPECT_EQ(italian, kTwoPointsFile);
    expectPoints(italianBack, {{2082.5, 0.1, -1.0 / 3.0}, {2450.0, -0.0625, 0.5}}, 0.0);

    // What no Touchstone file can hold.
    std::vector<rf::S11Point> descending = kTwoPoints;
    // Puts 2450 MHz before 2082.5 MHz, which breaks the ascending order that the reader demands
    // too.
    std::swap(descending[0], descending[1]);
    std::vector<rf::S11Point> infinite = kTwoPoints;
    infinite[1].s11 = {std::numeric_limits<double>::infinity(), 0.0};
    for (const auto &points : {descending, infinite}) {
        std::string refused;
        EXPECT_THROW(rf::appendTouchstone(refused, points, kComments), std::invalid_argument);
    }
}

// A simulation's 201 points: a resonance whose S11 turns round the chart, its parts of 16 and 17
// significant digits, over the usual range of a 2450 MHz feed.
std::vector<rf::S11Point> simulatedPoints()
{
    std::vector<rf::S11Point> points;
    // Both ends are included, so 200 steps of 735 / 200 = 3.675 MHz make 201 points. Each
    // frequency comes from i and not from a running sum, so rounding does not build up and the
    // last one is 2817.5 itself.
    for (int i = 0; i <= 200; ++i) {
        const double frequency = 2082.5 + (2817.5 - 2082.5) * i / 200.0;
        // The reactance is 0 at 2380 MHz, where S11 would be 0.1 / 2.1, about 0.048. At the lower
        // end it is -297.5 / 60, about -4.96, and S11 lies near the edge of the chart.
        const std::complex<double> detuning(0.0, (frequency - 2380.0) / 60.0);
        const std::complex<double> z = 1.1 + detuning; // normalised to 50 ohm
        // With z relative to 50 ohm, S11 is (z - 1) / (z + 1), and the impedance in ohms is 50 z.
        // The real part of 1.1 keeps |S11| below 1.
        points.push_back({frequency, (z - 1.0) / (z + 1.0), 50.0 * z});
    }
    return points;
}

// A line counts once its '\n' has come: 'a\nb' gives 'a' alone, and empty lines are kept. The text
// must therefore end in a line end for its last line to be seen.
std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    return lines;
}

double numberOf(std::string_view text)
{
    double value = 0.0;
    // from_chars ignores the locale and stops at the first character that does not fit. Comparing
    // the end catches what is left over: '1.5x' gives 1.5 with the end at 'x', which is recorded
    // as a failure.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

// Expects one blank between numbers. Two in a row would give an empty piece, which numberOf
// reports as a failure.
std::vector<double> numbersOf(const std::string &line)
{
    std::vector<double> numbers;
    std::size_t begin = 0;
    while (begin < line.size()) {
        // After the last number find gives npos, which min brings back to the line's length. For
        // '1 2' the pieces end at 1 and 3, and begin then moves to 4, past the end, which stops
        // the loop.
        const std::size_t end = std::min(line.find(' ', begin), line.size());
        numbers.push_back(numberOf(std::string_view(line).substr(begin, end - begin)));
        begin = end + 1;
    }
    return numbers;
}

TEST_F(TouchstoneFiles, ScikitRfReadsOurFileToTheLastDigit)
{
    const std::vector<rf::S11Point> points = simulatedPoints();
    std::string text;
    rf::appendTouchstone(text, points, kComments);
    const fs::path file = write("feed.s1p", text);
    // The helper loads our file with scikit-rf and writes a line for each point, with the
    // frequency in Hz and S11's two parts, then one last line with the comments it found.
    skrf("read " + file.string() + " " + (m_dir / "read.txt").string());

    const std::vector<std::string> lines = linesOf(contents(m_dir / "read.txt"));
    // Guards lines[i] in the loop and lines.back() after it. The one line beyond the points is the
    // comments' line.
    ASSERT_EQ(lines.size(), points.size() + 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const std::vector<double> read = numbersOf(lines[i]);
        ASSERT_EQ(read.size(), 3U);
        // scikit-rf keeps Hz: the MHz times 10^6, rounded once more.
        EXPECT_DOUBLE_EQ(read[0] / 1e6, points[i].frequency);
        // Equality to the bit is fair here: the shortest digits read back as the same double, and
        // RI needs no arithmetic on the way.
        EXPECT_EQ(read[1], points[i].s11.real());
        EXPECT_EQ(read[2], points[i].s11.imag());
    }
    EXPECT_THAT(lines.back(),
                HasSubstr("probe 30.6 mm long, 2 mm wire, 50.8 mm from the closed end"));
    EXPECT_THAT(lines.back(), HasSubstr("quality draft"));
}

TEST_F(TouchstoneFiles, ReadsWhatScikitRfWritesInEachFormAndUnit)
{
    const std::vector<rf::S11Point> points = simulatedPoints();
    // The input for the helper: a line for each point with the frequency in MHz and S11's parts,
    // in digits that give Python the same doubles.
    std::string given;
    for (const rf::S11Point &point : points) {
        // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of
        // room and its error code need not be looked at.
        std::array<char, 80> buffer{};
        for (const double value : {point.frequency, point.s11.real(), point.s11.imag()}) {
            // to_chars fills the buffer while the arguments are evaluated, before append copies
            // from its start to the returned end. What an earlier, longer number left beyond that
            // end is not copied.
            given.append(buffer.data(),
                         std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr);
            given.push_back(' ');
        }
        // Turns the blank after the third number into the line end.
        given.back() = '\n';
    }
    const fs::path pointsFile = write("points.txt", given);
    // Has scikit-rf write the same points into the directory in three forms and two units, six
    // files named like 'ri-hz.s1p'.
    skrf("write " + pointsFile.string() + " " + m_dir.string());

    for (const std::string form : {"ri", "ma", "db"}) {
        for (const std::string unit : {"hz", "ghz"}) {
            const std::string name = std::string(form).append("-").append(unit).append(".s1p");
            SCOPED_TRACE(name);
            const rf::Measurement measurement = measurementOf(rf::readMeasurement(
                                                                      (m_dir / name).string()),
                                                              name);
            EXPECT_THAT(measurement.form,
                        HasSubstr(std::string(unit == "hz" ? "Hz, " : "GHz, ")
                                  + (form == "ri"   ? "RI"
                                     : form == "ma" ? "MA"
                                                    : "DB")));
            // A file that could not be read arrives here as an empty measurement, so this ends the
            // test before the loop indexes it.
            ASSERT_EQ(measurement.s11.size(), points.size());
            // RI holds the parts as they were; MA and DB only as scikit-rf's arithmetic leaves them.
            const double tolerance = form == "ri" ? 0.0 : 1e-15;
            for (std::size_t i = 0; i < points.size(); ++i) {
                // The frequency has gone from MHz to Hz or GHz and back, each step rounded, so a
                // few units in the last place are allowed, even for RI.
                EXPECT_DOUBLE_EQ(measurement.s11[i].frequency, points[i].frequency) << i;
                EXPECT_NEAR(measurement.s11[i].s11.real(), points[i].s11.real(), tolerance) << i;
                EXPECT_NEAR(measurement.s11[i].s11.imag(), points[i].s11.imag(), tolerance) << i;
            }
        }
    }
}

} // namespace
