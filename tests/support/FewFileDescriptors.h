#pragma once

#include <sys/resource.h>
#include <unistd.h>

namespace Varnholt::Stratavox::Testing {

/// While it lives, the process can open only this many more files, as when it has used up its file descriptors.
///
/// The undefined-behaviour sanitizer needs descriptors of its own the first time it checks an object's type, and
/// reports a false fault without them: run what is limited once before, and check its results after.
class FewFileDescriptors
{
public:
    explicit FewFileDescriptors(int more)
    {
        getrlimit(RLIMIT_NOFILE, &m_previousLimit);
        // The system hands out the lowest free descriptor, so this one and those above it are all that is left.
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        const rlimit limit{static_cast<rlim_t>(lowestFree + more), m_previousLimit.rlim_max};
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~FewFileDescriptors() { setrlimit(RLIMIT_NOFILE, &m_previousLimit); }
    FewFileDescriptors(const FewFileDescriptors&) = delete;
    FewFileDescriptors& operator=(const FewFileDescriptors&) = delete;

private:
    rlimit m_previousLimit{};
};

} // namespace Varnholt::Stratavox::Testing
