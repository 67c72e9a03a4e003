#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace Varnholt::Stratavox::Testing {

/// While it lives, the process may map only `room` bytes more than it has mapped, on every thread: an allocation
/// beyond fails, as when the address space is nearly used up.
class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(std::uint64_t room)
    {
        getrlimit(RLIMIT_AS, &m_previous);
        const rlimit limit{mappedBytes() + room, m_previous.rlim_max};
        setrlimit(RLIMIT_AS, &limit);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_previous); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    /// Read into the stack: a stream's buffer would be counted, and may be given back to the system once it is freed.
    static std::uint64_t mappedBytes()
    {
        std::array<char, 64> text{};
        const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
        const ssize_t length = ::read(file, text.data(), text.size() - 1);
        ::close(file);
        const std::uint64_t pages = length > 0 ? std::strtoull(text.data(), nullptr, 10) : 0;
        return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    }

    rlimit m_previous{};
};

} // namespace Varnholt::Stratavox::Testing
