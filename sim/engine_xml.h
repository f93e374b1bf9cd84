// openEMS's input files: an XML writer, the model's points, and the engine's codes by name.
// Each code carries where openEMS 0.0.35 defines it: its source (openems.cpp, FDTD/, Common/,
// nf2ff/) or its own Python interface (python/openEMS/), which writes the same files.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

// A point of the model, in mm: x across the probe's plane, y along the probe, z along the axis.
struct Point
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

double &coordinate(Point &point, std::size_t axis);
double coordinate(const Point &point, std::size_t axis);

// Elements written one after the other, indented by their depth; numbers as numberText writes
// them, the shortest text that reads back as the same double.
class Xml
{
public:
    using Attributes = std::initializer_list<std::pair<std::string_view, std::string>>;

    void open(std::string_view element, Attributes attributes = {});
    void close();
    void leaf(std::string_view element, Attributes attributes);
    void text(std::string_view element, const std::string &content);
    void point(std::string_view element, const Point &p);
    std::string take() { return std::move(m_text); }

private:
    void indent() { m_text.append(2 * m_open.size(), ' '); }

    std::string m_text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";
    std::vector<std::string> m_open;
};

// The values as a list of numbers: "1,2.5,4".
std::string numberList(const std::vector<double> &values);

// An engine's code as the files write it: the number of its name.
template<class Code>
std::string code(Code value)
{
    return std::to_string(static_cast<int>(value));
}

// The boundaries of the mesh, openems.cpp, openEMS::SetupBoundaryConditions: each a number or a
// name, 0 "PEC", 1 "PMC", 2 "MUR"; an absorbing layer of n cells is the name "PML_n".
enum class Boundary { ElectricWall = 0, MagneticWall = 1, Mur = 2 };
std::string absorbingBoundary(int cells);

// The excitation's signal, FDTD/excitation.h, Excitation::ExciteTypes: GaissianPulse = 0.
enum class ExcitationSignal { GaussianPulse = 0 };
// Its length, FDTD/excitation.cpp, Excitation::CalcGaussianPulsExcitation: 2 * 9 / (2 pi fc)
// for a pulse -20 dB at f0 +- fc, whose top openEMS's f_max names (matlab/SetGaussExcite.m:
// f_max = f0 + fc). Seconds, for fc in Hz.
double gaussianPulseLength(double halfWidth);

// The field an excitation property drives, FDTD/extensions/operator_ext_excitation.cpp: 0 the
// E-field softly (added to it), 1 hard (set), 2 and 3 the H-field.
enum class Source { SoftElectric = 0, HardElectric = 1, SoftMagnetic = 2, HardMagnetic = 3 };

// A ProbeBox's Type, openems.cpp, openEMS::SetupFDTD: 0 the voltage along the box, 1 the current
// round it (on the dual mesh, half a step later), 2 the E-field and 3 the H-field at a point.
enum class Probe { Voltage = 0, Current = 1, ElectricField = 2, MagneticField = 3 };

// A DumpBox's DumpType, openems.cpp, openEMS::SetupFDTD: 0 to 5 in time, 10 to 15 in frequency,
// 10 + Common/processfields.h's ProcessFields::DumpType (E_FIELD_DUMP 0, H_FIELD_DUMP 1).
enum class Dump { ElectricInTime = 0, MagneticInTime = 1, Electric = 10, Magnetic = 11 };
// Its DumpMode, Common/engine_interface_base.h, Engine_Interface_Base::InterpolationType:
// NO_INTERPOLATION 0, NODE_INTERPOLATE 1 (the field at the mesh's lines), CELL_INTERPOLATE 2.
enum class DumpMode { None = 0, AtNodes = 1, InCells = 2 };
// What an HDF5 dump holds of its first frequency's field (Common/processfields_fd.cpp,
// ProcessFieldsFD::DumpFDData): its real and imaginary parts, [component][z][y][x].
inline constexpr std::array<std::string_view, 2> kDumpField = {"/FieldData/FD/f0_real",
                                                               "/FieldData/FD/f0_imag"};
// Its FileType, Common/processfields.h, ProcessFields::FileType: VTK_FILETYPE 0, HDF5_FILETYPE 1.
enum class DumpFile { Vtk = 0, Hdf5 = 1 };

// Where primitives overlap, the one of the higher priority is the material (CSXCAD's
// CSPrimitives::GetPriority). Metal and a lumped port take the values of openEMS's tutorials
// (python/Tutorials/Simple_Patch_Antenna.py: metal 10, the port 5), so that the port's resistor
// gives way to the wire's metal it touches; a dump or a probe is no material and takes 0.
inline constexpr int kMetalPriority = 10;
inline constexpr int kPortPriority = 5;
inline constexpr int kNoMaterial = 0;

// A lumped port as openEMS's own LumpedPort builds it (python/openEMS/ports.py): a lumped
// element with its metal caps along the port's axis, a soft E-field source over the same box
// against the port's direction, a voltage probe along its middle weighted by -1 times the
// direction, and a current probe across its middle weighted by the direction, normal to the axis.
enum class Axis { X = 0, Y = 1, Z = 2 };
inline constexpr std::string_view kWithCaps = "1";
inline constexpr std::string_view kAlongDirection = "1";
inline constexpr std::string_view kAgainstDirection = "-1";

// The structure's coordinates, CSXCAD's CoordSystem: 0 Cartesian, 1 cylindrical
// (python/openEMS/openEMS.pyx, openEMS.SetCoordSystem); its grid's DeltaUnit the metres of one
// unit of its lines: 0.001 for lines in mm (openEMS.pyx's example, grid.SetDeltaUnit(1e-3)).
enum class Coordinates { Cartesian = 0, Cylindrical = 1 };
inline constexpr std::string_view kMillimetreUnit = "0.001";

// nf2ff's mirror of the near field, nf2ff/nf2ff.cpp, nf2ff::AnalyseXMLNode: Type "PEC" or "PMC",
// Dir the axis normal to the plane, Pos its place.
inline constexpr std::string_view kMagneticMirror = "PMC";

} // namespace sim
