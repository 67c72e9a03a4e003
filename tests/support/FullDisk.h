#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace Varnholt::Stratavox::Testing {

/// While it lives, writing any file beyond this many bytes fails, as on a full disk.
class FullDisk
{
public:
    explicit FullDisk(std::uint64_t bytesPerFile) : m_previousHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_previousLimit);
        const rlimit limit{bytesPerFile, m_previousLimit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_previousLimit);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    void (*m_previousHandler)(int);
    rlimit m_previousLimit{};
};

} // namespace Varnholt::Stratavox::Testing
