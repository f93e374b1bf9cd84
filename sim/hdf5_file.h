// Reading what openEMS and nf2ff write to HDF5: datasets and attributes as doubles; and writing a
// dataset's values over, in a file of the run's own.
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
    explicit Hdf5File(const std::string &path, bool writable = false);
    Hdf5File(const Hdf5File &) = delete;
    Hdf5File &operator=(const Hdf5File &) = delete;
    ~Hdf5File();

    // Both throw EngineFailed, naming the file and the object, where it is missing.
    Array dataset(const std::string &name) const;
    std::vector<double> attribute(const std::string &object, const std::string &name) const;
    // The dataset's values, as many as it holds, in its own type; throws EngineFailed.
    void write(const std::string &name, const std::vector<double> &values);

private:
    std::string m_path;
    long long m_file = -1; // hid_t, kept out of this header
};

} // namespace sim
