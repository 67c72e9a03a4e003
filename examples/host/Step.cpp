/*
 * Remembers in static buffers which step a command has reached, so that its last line can still be
 * printed when no memory is left. Each new step overwrites the one before, while the mark of a
 * finished job stays set. Both together decide which of three messages is printed.
 */
#include <host/Step.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>

namespace Varnholt::Stratavox::Host {
namespace {

/// Text kept without allocating.
template <std::size_t kCapacity>
class FixedText
{
public:
    void assign(std::string_view text)
    {
        // A longer text loses its end: of 100 characters, a capacity of 80 keeps the first 80.
        m_size = std::min(text.size(), kCapacity);
        std::copy_n(text.begin(), m_size, m_text.begin());
    }
    std::string_view view() const { return {m_text.data(), m_size}; }

private:
    std::array<char, kCapacity> m_text{};
    std::size_t m_size = 0;
};

constexpr std::size_t kLongestFailure = 80;

/// Written and read by the command's thread.
FixedText<PATH_MAX> subject;
FixedText<kLongestFailure> failure;
bool done = false;

} // namespace

void beginStep(std::string_view stepSubject, std::string_view stepFailure)
{
    subject.assign(stepSubject);
    failure.assign(stepFailure);
}

void markJobDone()
{
    done = true;
}

bool jobDone()
{
    return done;
}

void tellOutOfMemory()
{
    const char* const reason = std::strerror(ENOMEM);
    // Tested first, because the subject of the last step is still set after the job and would
    // otherwise be told as a failure.
    if (done) {
        std::cerr << "nbexport: warning: not every file written may be named: " << subject.view()
                  << ": what was written cannot be told: " << reason << '\n';
    } else if (subject.view().empty()) {
        std::cerr << "nbexport: the command line cannot be read: " << reason << '\n';
    } else {
        std::cerr << "nbexport: " << subject.view() << ": " << failure.view() << ": " << reason << '\n';
    }
}

} // namespace Varnholt::Stratavox::Host
