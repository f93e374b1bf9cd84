// JSON: one object for a calculation, an array of them for a sweep. Keys name their unit; the
// numbers are the values of the table's texts, written with '.'.
#include "json.h"
#include "options.h"
#include "output.h"

#include "bands.h"
#include "number_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace cli {
namespace {

// JSON accepts no other decimal sign, so this holds whatever separator the request asks for in its
// own texts.
constexpr std::string_view kSeparator = ".";
// Integers below this are exact in a double and written without a fraction.
constexpr double kExactIntegers = 9007199254740992.0; // 2^53
// Integer texts this short are below 2^53.
constexpr std::size_t kShortInteger = 15;

// The value of a number text, null for none; a whole number stays one ("100", not "100.0"), a
// text with decimals stays a fraction ("44.0").
Json number(std::string_view text)
{
    double value = 0.0;
    if (text.empty() || !calc::text::readNumber(text, kSeparator, value))
        return nullptr;
    // The text decides first: "44.0" has a point and stays a double although its value is whole.
    // Without a point, the bound keeps the cast to a 64-bit integer exact; from 2^53 on, the value
    // stays a double.
    if (text.find(kSeparator) == std::string_view::npos && std::fabs(value) < kExactIntegers)
        return static_cast<std::int64_t>(value);
    return value;
}

// Goes by way of the shortest text, so that one rule, the one above, chooses between an integer
// and a fraction for values and texts alike.
Json number(double value)
{
    std::string text;
    calc::text::appendShortest(text, value, kSeparator);
    return number(text);
}

// The object carries the rounded value, not the full double, so it agrees with a text shown to one
// decimal. The text has a point, so a whole length is still written as a fraction.
Json oneDecimal(double value)
{
    std::string text;
    calc::text::appendOneDecimal(text, value, kSeparator);
    return number(text);
}

// A length of a can, as exact as inches and can codes need.
Json exactLength(double value)
{
    std::string text;
    appendExactLength(text, value, kSeparator);
    return number(text);
}

// In the library a brace list becomes an object when each element is a pair that starts with a
// string; an element of another shape would turn the whole list into an array.
Json constantsObject(const calc::ConstantSet &constants)
{
    return {{"name", constants.name},
            {"speed_of_light_mm_mhz", number(constants.speedOfLight)},
            {"te11_cutoff_wavelength_per_diameter", number(constants.te11CutOffFactor)}};
}

// Serves the list of bands, the can finder and the points of a calculation. The constructor of
// JsonWriter cuts the closing brace off its text to add the edges, so this must stay a non-empty
// object.
Json bandObject(const calc::Band &band)
{
    return {{"name", band.name},
            {"lower_mhz", number(band.lower)},
            {"upper_mhz", number(band.upper)},
            {"centre_mhz", number(band.centre())},
            {"description", band.description}};
}

// Echoes the options as the user typed them: the values stay strings, not the numbers read from
// them. The keys come from the option table, so a renamed option renames its key here too.
Json inputObject(const Options &given)
{
    Json input = Json::object();
    // The pairs hold references into given, so no text is copied until it is put in the object.
    const std::pair<std::string_view, const std::optional<std::string> &> texts[] = {
            {option::kFrequency.key(), given.frequency},
            {option::kChannel.key(), given.channel},
            {option::kBand.key(), given.band},
            {option::kDiameter.key(), given.diameter},
            {option::kCan.key(), given.can},
            {option::kWall.key(), given.wall},
            {option::kConstants.key(), given.constants},
            {option::kSweep.key(), given.sweep},
            {option::kFormat.key(), given.format},
            {option::kUnits.key(), given.units},
    };
    // An option that was not given has no key at all, rather than a null.
    for (const auto &[key, text] : texts) {
        if (text)
            input[std::string(key)] = *text;
    }
    // A flag has no absent state, so it is written as false too.
    input["any_diameter"] = given.anyDiameter;
    return input;
}

// Starting from an explicit array makes an empty span come out as [] and not as null, which a
// default Json would give.
Json modeNames(std::span<const calc::Mode> modes)
{
    Json names = Json::array();
    for (const calc::Mode mode : modes)
        names.push_back(calc::modeRow(mode).name);
    return names;
}

// A point's object is written straight into text, compact, so that a sweep of millions of points
// costs about as much as its CSV; the parts that every point shares come from the library once.
class ObjectText
{
public:
    // Appends to what the text already holds and keeps a reference to it, so the text must outlive
    // this object.
    explicit ObjectText(std::string &text)
        : m_text(text)
    { }

    // The brackets place no comma themselves. An opening one therefore has to follow key(), which
    // has already seen to the comma, or begin the point's object.
    void open() { m_text.push_back('{'); }
    void close() { m_text.push_back('}'); }
    void openArray() { m_text.push_back('['); }
    void closeArray() { m_text.push_back(']'); }

    // Keys are this program's own literals: nothing in them needs escaping.
    void key(std::string_view key)
    {
        // The comma belongs before the key; the value that follows finds the colon as the last
        // character and adds none.
        item();
        m_text.push_back('"');
        m_text.append(key);
        m_text.append("\":");
    }

    // A number text of the row as the library would write its value; null for none.
    void number(std::string_view text)
    {
        item();
        const std::size_t point = text.find('.');
        // The empty text is handled first because front() below needs at least one character. The
        // point's position above was looked up as '.', so row texts must use that sign: "1,28"
        // would pass for a whole number and be copied as invalid JSON.
        if (text.empty()) {
            m_text.append("null");
        } else if (point == std::string_view::npos) {
            // The sign is not a digit, so it is left out of the count: "-123456789012345" has 15
            // digits and is copied as it stands. Longer texts go through the namespace's number(),
            // named in full because this member hides it.
            if (text.size() - (text.front() == '-' ? 1 : 0) <= kShortInteger)
                m_text.append(text);
            else
                m_text.append(jsonText(cli::number(text), -1));
        } else {
            // "1.280" as 1.28 and "2400.00" as 2400.0, the shortest text of the same value.
            std::size_t end = text.size();
            // Keeps one digit after the point, so that the value still reads as a fraction. For
            // "0.500" the point is at 1 and end goes from 5 to 3, where the '5' stops it, leaving
            // "0.5"; for "7.00" end stops at 3, leaving "7.0".
            while (end > point + 2 && text[end - 1] == '0')
                --end;
            m_text.append(text.substr(0, end));
        }
    }

    // Escapes what JSON demands, the quote, the backslash and control characters; other bytes pass
    // unchanged, so UTF-8 text stays UTF-8.
    void string(std::string_view value)
    {
        item();
        m_text.push_back('"');
        // Most texts need no escape, and a sweep writes one in every point.
        const auto needsEscape = [](char c) {
            // Where char is signed, a byte of a UTF-8 sequence is negative and would count as a
            // control character without the cast.
            return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20U;
        };
        if (std::none_of(value.begin(), value.end(), needsEscape)) {
            m_text.append(value).push_back('"');
            return;
        }
        for (const char c : value) {
            if (c == '"' || c == '\\') {
                m_text.push_back('\\');
                m_text.push_back(c);
            } else if (static_cast<unsigned char>(c) < 0x20U) {
                constexpr std::string_view kHex = "0123456789abcdef";
                m_text.append("\\u00");
                m_text.push_back(kHex[static_cast<unsigned char>(c) >> 4U]);
                m_text.push_back(kHex[static_cast<unsigned char>(c) & 0xFU]);
            } else {
                m_text.push_back(c);
            }
        }
        m_text.push_back('"');
    }

    void stringOrNull(std::string_view value)
    {
        // item() is called for the null alone, since string() calls it itself; a second call would
        // find the comma just written and add another.
        if (value.empty()) {
            item();
            m_text.append("null");
        } else {
            string(value);
        }
    }

    void boolean(bool value)
    {
        item();
        m_text.append(value ? "true" : "false");
    }

    // Written by the library.
    void json(std::string_view json)
    {
        // The text goes in unchecked and must be JSON already. The band's text is handed over
        // without its closing brace, and the caller then goes on inside that object.
        item();
        m_text.append(json);
    }

private:
    // A comma before every item but the first of its object or array.
    void item()
    {
        // The last character is all the state there is: after '{', '[' or ':' nothing needs
        // separating. A string's content cannot mislead it, because the closing quote comes last
        // even when the string ends in a colon.
        const char last = m_text.empty() ? '\0' : m_text.back();
        if (last != '{' && last != '[' && last != ':' && last != '\0' && last != '\n')
            m_text.push_back(',');
    }

    std::string &m_text;
};

// Writes a calculation or a sweep through begin(), point() for each point and end(); find() and
// bands() each write a whole document by themselves. Points are put together as text, with the
// constants, the input and the band laid out once in the constructor, while the smaller documents
// are built as library objects. A single calculation is collected in m_single and laid out again
// with indents; a sweep goes straight into the sink's text.
class JsonWriter : public Writer
{
public:
    // Reads request.constants without a test, so it must be set for each task, even for the list
    // of bands. An indent of -1 gives compact text, which can be placed inside a point's line.
    JsonWriter(const Request &request, Sink &sink)
        : m_request(request)
        , m_sink(sink)
        , m_constants(jsonText(constantsObject(*request.constants), -1))
        , m_input(jsonText(inputObject(request.given), -1))
    {
        if (request.band != nullptr) {
            m_band = jsonText(bandObject(*request.band), -1);
            m_band.pop_back(); // the edges follow
        }
    }

    // A single calculation is a bare object, so the array's bracket is written for a sweep alone.
    void begin() override
    {
        if (sweeping())
            m_sink.text().append("[\n");
    }

    // One body: the object's keys in the order the output gives them, each written once.
    void point(const Point &point, const PointTexts &row, const Notices &notices) override
    {
        std::string &text = sweeping() ? m_sink.text() : m_single;
        // The comma goes before each point but the first, since JSON allows none after the last
        // and the writer does not know which point that will be.
        if (sweeping() && m_points++ > 0)
            text.append(",\n");
        ObjectText json(text);
        // Takes key and text by the same column, so the two cannot drift apart; a column without a
        // value becomes null.
        const auto put = [&](Column column) {
            json.key(kColumns[static_cast<std::size_t>(column)].key);
            json.number(row[column]);
        };
        json.open();
        put(Column::Frequency);
        if (m_request.channel)
            put(Column::Channel);
        put(Column::Diameter);
        json.key("clamped");
        json.boolean(point.clamped());
        // Without a can code the whole "can" object is left out; with one, its missing values are
        // null.
        if (m_request.canCode) {
            json.key("can");
            json.open();
            json.key("code");
            json.string(row[Column::Can]);
            const std::array<std::pair<std::string_view, Column>, 5> kCan = {{
                    {"outside_mm", Column::CanOutside},
                    {"wall_mm", Column::CanWall},
                    {"inside_mm", Column::CanInside},
                    {"height_mm", Column::CanHeight},
                    {"stacked_cans", Column::StackedCans},
            }};
            for (const auto &[key, column] : kCan) {
                json.key(key);
                json.number(row[column]);
            }
            json.close();
        }
        for (const Column column : {Column::ProbeLength,
                                    Column::MinimumCanLength,
                                    Column::ProbeDistance,
                                    Column::GuideWavelength})
            put(column);
        // One entry per row of the mode table, so a mode added there appears here without a
        // change, provided cutOffColumn() knows its column.
        json.key("cutoff_mhz");
        json.open();
        for (const calc::ModeRow &mode : calc::kModes) {
            json.key(mode.name);
            json.number(row[cutOffColumn(mode.mode)]);
        }
        json.close();
        for (const Column column :
             {Column::CutOffRatio, Column::Tm01MarginMhz, Column::Tm01MarginPercent})
            put(column);
        json.key("verdict");
        json.string(row[Column::Verdict]);
        // The single name is null when no unwanted mode propagates, while the list below is then
        // an empty array, so a reader can loop over it without a test.
        json.key("unwanted_mode");
        json.stringOrNull(row[Column::UnwantedMode]);
        json.key("unwanted_modes");
        json.openArray();
        for (const calc::Mode mode : point.modes.check.allUnwanted())
            json.string(calc::modeRow(mode).name);
        json.closeArray();
        // m_band is still an open object, so the next key falls inside it: its last character is
        // the end of the description, and "edges" gets its comma.
        if (m_request.band != nullptr) {
            json.key("band");
            json.json(m_band);
            json.key("edges");
            json.open();
            edge(json, "lower", point.lower, row, Column::LowerGuideWavelength);
            edge(json, "upper", point.upper, row, Column::UpperGuideWavelength);
            json.close();
            // Closes the band itself, with the brace that the constructor took off; the one before
            // it closed "edges".
            json.close();
        }
        json.key("constants");
        json.json(m_constants);
        json.key("input");
        json.json(m_input);
        json.key("warnings");
        json.openArray();
        // The key is there with an empty array even when nothing is to be told; the sentences are
        // built for points that have some.
        if (notices.any()) {
            for (const std::string &warning : notices.texts(point, row))
                json.string(warning);
        }
        json.closeArray();
        json.close();

        if (!sweeping()) {
            // One object is shown indented; the library lays it out.
            m_sink.text().append(jsonText(Json::parse(m_single), kIndent)).push_back('\n');
            // The object has been copied into the sink's text, and a further point must not be
            // appended to it.
            m_single.clear();
        }
        // Comes after the point is complete, because ObjectText reads the last character back from
        // the same text while it writes.
        m_sink.flushWhenFull();
    }

    // Begins with a line break because points end without one; a sweep with no points still gives
    // a valid, empty array.
    void end() override
    {
        if (sweeping())
            m_sink.text().append("\n]\n");
    }

    // The answer is one object with a short list, so it is built in the library and indented at
    // once. Keys whose value is missing are null; "channel" alone is left out when no channel was
    // given.
    void find(const FindResult &result) override
    {
        Json json;
        json["band"] = m_request.band != nullptr ? bandObject(*m_request.band) : Json(nullptr);
        json["frequency_mhz"] = number(m_request.frequency);
        if (m_request.channel)
            json["channel"] = *m_request.channel;
        // Without a window there is no single-mode diameter: both bounds are null, and the warning
        // at the end says why.
        json["diameter_min_mm"] = result.window ? oneDecimal(result.window->minimum)
                                                : Json(nullptr);
        json["diameter_max_mm"] = result.window ? oneDecimal(result.window->maximum)
                                                : Json(nullptr);
        json["target_f_over_fc_te11"] = number(calc::kTargetCutOffRatio);
        json["wall_mm"] = number(m_request.wall);
        Json cans = Json::array();
        // The rank is the can's place in the result, counted from 1, so the order of result.cans
        // is kept as it comes.
        std::int64_t rank = 0;
        for (const calc::CanFit &fit : result.cans) {
            std::string ratio;
            // The ratio is rounded to the text shown elsewhere and read back, so the object holds
            // the same figure.
            appendRatio(ratio, fit.cutOffRatio, kSeparator);
            cans.push_back(
                    {{"rank", ++rank},
                     {"code", fit.can->code},
                     {"name", fit.can->name},
                     {"outside_mm", exactLength(fit.outside)},
                     {"inside_mm", exactLength(fit.inside)},
                     {"height_mm", fit.height > 0.0 ? exactLength(fit.height) : Json(nullptr)},
                     {"minimum_can_length_mm", oneDecimal(fit.minimumLength)},
                     {"stacked_cans", fit.stacked > 0 ? Json(fit.stacked) : Json(nullptr)},
                     {"f_over_fc_te11", number(std::string_view(ratio))},
                     {"verdict", calc::verdictName(fit.check.verdict)},
                     {"unwanted_mode",
                      fit.check.unwanted ? Json(calc::modeRow(*fit.check.unwanted).name)
                                         : Json(nullptr)},
                     {"unwanted_modes", modeNames(fit.check.allUnwanted())}});
        }
        json["cans"] = cans;
        json["constants"] = constantsObject(*m_request.constants);
        json["input"] = inputObject(m_request.given);
        json["warnings"] = Json::array();
        // "warnings" was set to an empty array just above, so the key is there whether or not this
        // applies.
        if (!result.window)
            json["warnings"].push_back(kNoSingleModeDiameter);
        m_sink.text().append(jsonText(json, kIndent)).push_back('\n');
    }

    void bands() override
    {
        Json json = Json::array();
        for (const calc::Band &band : calc::kBands)
            json.push_back(bandObject(band));
        m_sink.text().append(jsonText(json, kIndent)).push_back('\n');
    }

private:
    // Decides between the array and the single object. begin(), point() and end() must get the
    // same answer, or the brackets would not match.
    bool sweeping() const { return m_request.sweep.axis != SweepAxis::None; }

    // Writes one edge of the band from three neighbouring columns, starting at first. The columns
    // must stand in the order of keys: from LowerGuideWavelength, i = 1 is taken as the probe
    // distance in degrees and i = 2 as the dispersion factor. A column put between them would
    // shift the values under the wrong keys.
    static void edge(ObjectText &json,
                     std::string_view name,
                     double frequency,
                     const PointTexts &row,
                     Column first)
    {
        // The edge's frequency comes as a number and not from the row, so its text is made here.
        std::string text;
        calc::text::appendShortest(text, frequency, kSeparator);
        const auto index = static_cast<std::size_t>(first);
        json.key(name);
        json.open();
        json.key("frequency_mhz");
        json.number(text);
        const std::array<std::string_view, 3> keys = {"guide_wavelength_mm",
                                                      "probe_distance_degrees",
                                                      "dispersion_factor"};
        for (std::size_t i = 0; i < keys.size(); ++i) {
            json.key(keys[i]);
            json.number(row[static_cast<Column>(index + i)]);
        }
        json.close();
    }

    // Request and sink are held by reference and must outlive the writer.
    const Request &m_request;
    Sink &m_sink;
    std::string m_constants;
    std::string m_input;
    std::string m_band; // the band's object without its closing brace
    std::string m_single;
    // Counted in a sweep alone, to tell the first point from those that need a comma before them.
    std::size_t m_points = 0;
};

} // namespace

// The caller owns the writer, but not what it refers to: the request and the sink have to stay
// alive as long as it does.
std::unique_ptr<Writer> makeJsonWriter(const Request &request, Sink &sink)
{
    return std::make_unique<JsonWriter>(request, sink);
}

} // namespace cli
