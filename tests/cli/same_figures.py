#!/usr/bin/env python3
"""Reads orlenza-cli's JSON and CSV for the same command line, and its readable table where one
is given, and checks that every figure is the same in all: each CSV field is the value at the
matching place in the JSON (an empty field is null), and each line of the table that shows a
figure of the JSON shows its value.

usage: same_figures.py output.json output.csv [output.table]"""
import csv
import json
import re
import sys

# CSV columns kept elsewhere in the JSON object than under their own name.
PATHS = {
    "constants": ("constants", "name"),
    "band": ("band", "name"),
    "lower_mhz": ("band", "lower_mhz"),
    "upper_mhz": ("band", "upper_mhz"),
    "can": ("can", "code"),
    "can_outside_mm": ("can", "outside_mm"),
    "can_wall_mm": ("can", "wall_mm"),
    "can_inside_mm": ("can", "inside_mm"),
    "can_height_mm": ("can", "height_mm"),
    "stacked_cans": ("can", "stacked_cans"),
}
for mode in ("TE11", "TM01", "TE21", "TE01"):
    PATHS[f"cutoff_{mode.lower()}_mhz"] = ("cutoff_mhz", mode)
for edge in ("lower", "upper"):
    for figure in ("guide_wavelength_mm", "probe_distance_degrees", "dispersion_factor"):
        PATHS[f"{edge}_{figure}"] = ("band", "edges", edge, figure)

# Labels of the readable table for one calculation, and where the JSON holds the figure.
TABLE = {
    "probe length": ("probe_length_mm",),
    "minimum can length": ("minimum_can_length_mm",),
    "probe distance": ("probe_distance_mm",),
    "guide wavelength": ("guide_wavelength_mm",),
    "cut-off TE11": ("cutoff_mhz", "TE11"),
    "cut-off TM01": ("cutoff_mhz", "TM01"),
    "f/fc TE11": ("f_over_fc_te11",),
    "margin to TM01": ("tm01_margin_mhz",),
}


def at(obj, path):
    for key in path:
        obj = obj[key]
    return obj


def same(field, value):
    if value is None:
        return field == ""
    if isinstance(value, bool):
        return field == ("true" if value else "false")
    if isinstance(value, str):
        return field == value
    # A list of names is one field of names separated by blanks.
    if isinstance(value, list):
        return field.split() == value
    # The JSON number must have a type of its own, not a text that looks like one.
    return not isinstance(value, bool) and float(field) == value


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        data = json.load(f)
    objects = data if isinstance(data, list) else [data]
    with open(sys.argv[2], encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f))
    problems = []
    if len(rows) != len(objects):
        problems.append(f"{len(rows)} CSV rows against {len(objects)} JSON objects")
    for index, (row, obj) in enumerate(zip(rows, objects)):
        for column, field in row.items():
            path = PATHS.get(column, (column,))
            try:
                value = at(obj, path)
            except (KeyError, TypeError):
                problems.append(f"object {index}: no {'.'.join(path)} for CSV column {column}")
                continue
            if not same(field, value):
                problems.append(f"object {index}: {column} is {field!r} in CSV, {value!r} in JSON")
    if len(sys.argv) > 3:
        with open(sys.argv[3], encoding="utf-8") as f:
            table = f.read()
        for label, path in TABLE.items():
            match = re.search(rf"^{re.escape(label)} +(-?[0-9.]+)", table, re.MULTILINE)
            value = at(objects[0], path)
            if not match or float(match.group(1)) != value:
                problems.append(f"table's {label!r} line against {value!r} in JSON")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
