// JSON: one object for a calculation, an array of them for a sweep. Keys name their unit; the
// numbers are the values of the table's texts, written with '.'.
#include "output.h"

#include "bands.h"
#include "number_text.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>

namespace cli {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kSeparator = ".";
constexpr int kIndent = 2;
// Integers below this are exact in a double and written without a fraction.
constexpr double kExactIntegers = 9007199254740992.0; // 2^53

// The value of a number text, null for none; a whole number stays one ("100", not "100.0"), a
// text with decimals stays a fraction ("44.0").
Json number(std::string_view text)
{
    double value = 0.0;
    if (text.empty() || !calc::text::readNumber(text, kSeparator, value))
        return nullptr;
    if (text.find(kSeparator) == std::string_view::npos && std::fabs(value) < kExactIntegers)
        return static_cast<std::int64_t>(value);
    return value;
}

Json number(double value)
{
    std::string text;
    calc::text::appendShortest(text, value, kSeparator);
    return number(text);
}

Json oneDecimal(double value)
{
    std::string text;
    appendOneDecimal(text, value, kSeparator);
    return number(text);
}

Json textOrNull(std::string_view text)
{
    if (text.empty())
        return nullptr;
    return std::string(text);
}

std::string dump(const Json &json, int indent)
{
    return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

Json constantsObject(const calc::ConstantSet &constants)
{
    return {{"name", constants.name},
            {"speed_of_light_mm_mhz", number(constants.speedOfLight)},
            {"te11_cutoff_wavelength_per_diameter", number(constants.te11CutOffFactor)}};
}

Json bandObject(const calc::Band &band)
{
    return {{"name", band.name},
            {"lower_mhz", number(band.lower)},
            {"upper_mhz", number(band.upper)},
            {"centre_mhz", number(band.centre())},
            {"description", band.description}};
}

Json inputObject(const Options &given)
{
    Json input = Json::object();
    const std::pair<const char *, const std::optional<std::string> &> texts[] = {
            {"frequency", given.frequency},
            {"channel", given.channel},
            {"band", given.band},
            {"diameter", given.diameter},
            {"can", given.can},
            {"wall", given.wall},
            {"constants", given.constants},
            {"sweep", given.sweep},
            {"format", given.format},
    };
    for (const auto &[key, text] : texts) {
        if (text)
            input[key] = *text;
    }
    input["any_diameter"] = given.anyDiameter;
    return input;
}

class JsonWriter : public Writer
{
public:
    JsonWriter(const Request &request, Sink &sink)
        : m_request(request)
        , m_sink(sink)
    { }

    void begin() override
    {
        if (sweeping())
            m_sink.text().append("[\n");
    }

    void point(const Point &point, const Row &row, const Notices &notices) override
    {
        Json json;
        const auto put = [&](Column column) {
            json[std::string(kColumnKeys[static_cast<std::size_t>(column)])] = number(row[column]);
        };
        put(Column::Frequency);
        if (m_request.channel)
            json["channel"] = *m_request.channel;
        put(Column::Diameter);
        json["clamped"] = point.clamped();
        if (m_request.canCode) {
            json["can"] = {{"code", *m_request.canCode},
                           {"outside_mm", oneDecimal(m_request.canOutside)},
                           {"wall_mm", number(m_request.wall)},
                           {"inside_mm", number(point.typedDiameterText)}};
        }
        for (const Column column : {Column::ProbeLength,
                                    Column::MinimumCanLength,
                                    Column::ProbeDistance,
                                    Column::GuideWavelength})
            put(column);
        Json cutOffs;
        for (const calc::ModeRow &mode : calc::kModes)
            cutOffs[std::string(mode.name)] = number(row[cutOffColumn(mode.mode)]);
        json["cutoff_mhz"] = cutOffs;
        for (const Column column :
             {Column::CutOffRatio, Column::Tm01MarginMhz, Column::Tm01MarginPercent})
            put(column);
        json["verdict"] = row[Column::Verdict];
        json["unwanted_mode"] = textOrNull(row[Column::UnwantedMode]);
        if (m_request.band != nullptr) {
            Json band = bandObject(*m_request.band);
            const auto edge = [&](double frequency, Column first) {
                const auto index = static_cast<std::size_t>(first);
                return Json{{"frequency_mhz", number(frequency)},
                            {"guide_wavelength_mm", number(row[static_cast<Column>(index)])},
                            {"probe_distance_degrees", number(row[static_cast<Column>(index + 1)])},
                            {"dispersion_factor", number(row[static_cast<Column>(index + 2)])}};
            };
            band["edges"] = {{"lower", edge(point.lower, Column::LowerGuideWavelength)},
                             {"upper", edge(point.upper, Column::UpperGuideWavelength)}};
            json["band"] = band;
        }
        json["constants"] = constantsObject(*m_request.constants);
        json["input"] = inputObject(m_request.given);
        json["warnings"] = notices.texts(point, row, kSeparator);

        std::string &text = m_sink.text();
        if (sweeping()) {
            if (m_points++ > 0)
                text.append(",\n");
            text.append(dump(json, -1));
        } else {
            text.append(dump(json, kIndent)).push_back('\n');
        }
        m_sink.pass();
    }

    void end() override
    {
        if (sweeping())
            m_sink.text().append("\n]\n");
    }

    void find(const FindResult &result) override
    {
        Json json;
        json["band"] = bandObject(*m_request.band);
        const bool empty = result.window.empty();
        json["diameter_min_mm"] = empty ? Json(nullptr) : oneDecimal(result.window.minimum);
        json["diameter_max_mm"] = empty ? Json(nullptr) : oneDecimal(result.window.maximum);
        json["target_f_over_fc_te11"] = number(calc::kTargetCutOffRatio);
        json["wall_mm"] = number(m_request.wall);
        Json cans = Json::array();
        std::int64_t rank = 0;
        for (const calc::CanFit &fit : result.cans) {
            std::string ratio;
            appendRatio(ratio, fit.cutOffRatio, kSeparator);
            cans.push_back({{"rank", ++rank},
                            {"code", fit.can->code},
                            {"name", fit.can->name},
                            {"outside_mm", oneDecimal(fit.outside)},
                            {"inside_mm", oneDecimal(fit.inside)},
                            {"f_over_fc_te11", number(ratio)},
                            {"verdict", calc::verdictName(fit.check.verdict)},
                            {"unwanted_mode",
                             fit.check.unwanted ? Json(calc::modeRow(*fit.check.unwanted).name)
                                                : Json(nullptr)}});
        }
        json["cans"] = cans;
        json["constants"] = constantsObject(*m_request.constants);
        json["input"] = inputObject(m_request.given);
        json["warnings"] = Json::array();
        if (empty)
            json["warnings"].push_back(kNoSingleModeDiameter);
        m_sink.text().append(dump(json, kIndent)).push_back('\n');
    }

    void bands() override
    {
        Json json = Json::array();
        for (const calc::Band &band : calc::kBands)
            json.push_back(bandObject(band));
        m_sink.text().append(dump(json, kIndent)).push_back('\n');
    }

private:
    bool sweeping() const { return m_request.sweep.axis != SweepAxis::None; }

    const Request &m_request;
    Sink &m_sink;
    std::size_t m_points = 0;
};

} // namespace

std::unique_ptr<Writer> makeJsonWriter(const Request &request, Sink &sink)
{
    return std::make_unique<JsonWriter>(request, sink);
}

} // namespace cli
