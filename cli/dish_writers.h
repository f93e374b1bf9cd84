// What the simulation's outputs say of the feed on a dish: the table's lines, the JSON object and
// the CSV of the efficiency against f/D.
#pragma once

#include "dish_report.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace cli {

// One line of the table: the label, padded, then the value.
void appendTableLine(std::string &text, std::string_view label, std::string_view value);

// The phase centre and, with a dish, its geometry, where the can goes, the efficiency budget as
// a builder reads it (factor, %, dB, the gain last) and the best f/D.
void appendDishTable(std::string &text, const FeedOnDish &feed, std::string_view separator);

// "phase_centre_mm" and, with a dish, "dish": units in the keys, efficiencies as fractions.
void addDishJson(nlohmann::ordered_json &json, const FeedOnDish &feed);

// The curve: one row per f/D, the total and every factor as fractions.
void appendDishCurveCsv(std::string &text, const DishReport &report);

} // namespace cli
