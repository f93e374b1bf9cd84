/*
 * Opens an HDF5 file and moves whole datasets and attributes between it and vectors of doubles.
 * Each access goes the same way: open the object by name, ask its dataspace for the dimensions,
 * size or check the buffer by their product, then transfer everything in one call. A step that
 * fails throws EngineFailed with the file's path, so no partly read result is returned.
 */
#include "hdf5_file.h"

#include "sim.h"
#include "unique_handle.h"

#include <hdf5.h>

#include <utility>

namespace sim {
namespace {

using Dataset = UniqueHandle<hid_t, H5Dclose>;
using Attribute = UniqueHandle<hid_t, H5Aclose>;
using Space = UniqueHandle<hid_t, H5Sclose>;

std::vector<std::size_t> dimensionsOf(hid_t space)
{
    // The rank is 0 for a scalar and negative on failure; the clamp keeps a negative one from
    // becoming a huge vector size.
    const int rank = H5Sget_simple_extent_ndims(space);
    std::vector<hsize_t> sizes(static_cast<std::size_t>(std::max(rank, 0)));
    if (rank > 0)
        H5Sget_simple_extent_dims(space, sizes.data(), nullptr);
    return {sizes.begin(), sizes.end()};
}

std::size_t product(const std::vector<std::size_t> &dimensions)
{
    // Starting from 1 gives a scalar, which has no dimensions, room for its one value; {2, 3, 4}
    // gives 24, and a zero dimension gives 0.
    std::size_t count = 1;
    for (const std::size_t dimension : dimensions)
        count *= dimension;
    return count;
}

} // namespace

Hdf5File::Hdf5File(const std::string &path, bool writable)
    : m_path(path)
{
    // HDF5 prints its own error stack to stderr unless told not to; the message here is ours.
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    m_file = H5Fopen(path.c_str(), writable ? H5F_ACC_RDWR : H5F_ACC_RDONLY, H5P_DEFAULT);
    // Throwing here means the destructor won't run, and there is no open handle to close.
    if (m_file < 0)
        throw EngineFailed("cannot open the engine's output " + path);
}

Hdf5File::~Hdf5File()
{
    if (m_file >= 0)
        H5Fclose(m_file);
}

Array Hdf5File::dataset(const std::string &name) const
{
    const Dataset dataset(H5Dopen2(m_file, name.c_str(), H5P_DEFAULT));
    if (!dataset.valid())
        throw EngineFailed("no " + name + " in " + m_path);
    const Space space(H5Dget_space(dataset.get()));
    if (!space.valid())
        throw EngineFailed("cannot read the size of " + name + " in " + m_path);
    Array array;
    array.dimensions = dimensionsOf(space.get());
    array.values.resize(product(array.dimensions));
    // HDF5 converts the stored numbers to double as it reads; H5S_ALL takes the whole dataset, so
    // the buffer must already hold the full product.
    if (H5Dread(dataset.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, array.values.data())
        < 0)
        throw EngineFailed("cannot read " + name + " in " + m_path);
    return array;
}

void Hdf5File::write(const std::string &name, const std::vector<double> &values)
{
    const Dataset dataset(H5Dopen2(m_file, name.c_str(), H5P_DEFAULT));
    if (!dataset.valid())
        throw EngineFailed("no " + name + " in " + m_path);
    const Space space(H5Dget_space(dataset.get()));
    // The count is compared before H5Dwrite, which takes as many values as the dataset holds and
    // would read past the end of a shorter vector. A file opened without writable fails at the
    // write itself.
    if (!space.valid() || product(dimensionsOf(space.get())) != values.size()
        || H5Dwrite(dataset.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data())
                   < 0)
        throw EngineFailed("cannot write " + name + " in " + m_path);
}

std::vector<double> Hdf5File::attribute(const std::string &object, const std::string &name) const
{
    const Attribute attribute(
            H5Aopen_by_name(m_file, object.c_str(), name.c_str(), H5P_DEFAULT, H5P_DEFAULT));
    if (!attribute.valid())
        throw EngineFailed("no attribute " + name + " of " + object + " in " + m_path);
    const Space space(H5Aget_space(attribute.get()));
    if (!space.valid())
        throw EngineFailed("cannot read the size of attribute " + name + " of " + object + " in "
                           + m_path);
    // A scalar attribute comes back as a vector of one value.
    std::vector<double> values(product(dimensionsOf(space.get())));
    if (H5Aread(attribute.get(), H5T_NATIVE_DOUBLE, values.data()) < 0)
        throw EngineFailed("cannot read attribute " + name + " of " + object + " in " + m_path);
    return values;
}

} // namespace sim
