// Reading what openEMS and nf2ff write to HDF5: datasets and attributes as doubles.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sim {

struct Array
{
    std::vector<std::size_t> dimensions; // as HDF5 gives them, the slowest first
    std::vector<double> values;
};

class Hdf5File
{
public:
    // Throws EngineFailed where the file cannot be opened.
    explicit Hdf5File(const std::string &path);
    Hdf5File(const Hdf5File &) = delete;
    Hdf5File &operator=(const Hdf5File &) = delete;
    ~Hdf5File();

    // Both throw EngineFailed, naming the file and the object, where it is missing.
    Array dataset(const std::string &name) const;
    std::vector<double> attribute(const std::string &object, const std::string &name) const;

private:
    std::string m_path;
    long long m_file = -1; // hid_t, kept out of this header
};

} // namespace sim
