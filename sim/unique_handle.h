// An identifier that one object owns and closes with the function that goes with it: a file
// descriptor with ::close, an HDF5 object with its H5?close. A negative identifier is none, as
// both the system and HDF5 return one for a failure.
#pragma once

namespace sim {

template<class Id, auto close>
class UniqueHandle
{
public:
    explicit UniqueHandle(Id id = -1)
        : m_id(id)
    { }
    UniqueHandle(const UniqueHandle &) = delete;
    UniqueHandle &operator=(const UniqueHandle &) = delete;
    ~UniqueHandle() { reset(); }

    Id get() const { return m_id; }
    bool valid() const { return m_id >= 0; }
    void reset()
    {
        if (valid())
            close(m_id);
        m_id = -1;
    }

private:
    Id m_id;
};

} // namespace sim
