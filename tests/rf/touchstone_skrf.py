"""scikit-rf, the Touchstone client of the round trips, on behalf of touchstone_test.

usage: touchstone_skrf.py read FILE OUT
           FILE's frequencies (Hz) and S11 as scikit-rf reads them, into OUT: one line a
           frequency, "hz re im" with repr's shortest round-trip digits; then "! " and the
           file's comments
       touchstone_skrf.py write POINTS DIR
           POINTS' lines "mhz re im" as a one-port network, written into DIR by scikit-rf in
           each form and unit: ri-hz.s1p, ri-ghz.s1p, ma-hz.s1p, ..., db-ghz.s1p
Results go to files: scikit-rf may print about its optional plotting on standard output.
"""
import os
import sys

import numpy
import skrf


def read(path, out):
    network = skrf.Network(path)
    with open(out, "w") as f:
        for hz, s in zip(network.f, network.s[:, 0, 0]):
            f.write("%r %r %r\n" % (float(hz), float(s.real), float(s.imag)))
        f.write("! %s\n" % " ".join((network.comments or "").split()))


def write(points, folder):
    rows = [line.split() for line in open(points) if line.strip()]
    hz = numpy.array([float(mhz) * 1e6 for mhz, _, _ in rows])
    s = numpy.array([complex(float(re), float(im)) for _, re, im in rows]).reshape(-1, 1, 1)
    for unit in ("hz", "ghz"):
        frequency = skrf.Frequency.from_f(hz, unit="hz")
        frequency.unit = unit
        network = skrf.Network(frequency=frequency, s=s, z0=50)
        for form in ("ri", "ma", "db"):
            network.write_touchstone(os.path.join(folder, "%s-%s.s1p" % (form, unit)), form=form)


if __name__ == "__main__":
    {"read": read, "write": write}[sys.argv[1]](*sys.argv[2:])
