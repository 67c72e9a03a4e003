#pragma once

#include <functional>
#include <mutex>
#include <string_view>

namespace Varnholt::Stratavox {

/// The library's shared log. It hands each message to the sink that the host installed and writes nothing itself.
/// Any thread may use it.
class NBLog
{
public:
    /// Receives UTF-8 text, one call at a time, one message a call, without a line end. It must not use the log itself.
    using Sink = std::function<void(std::string_view text, bool isDetail)>;

    static NBLog* getLogFile();

    /// Installs a sink, or none, and returns the previous one, which is not called again.
    Sink setSink(Sink sink);

    /// `isDetail` is true for progress notes and for what another library reported, false for a failure of our own.
    void addMessage(std::string_view utf8, bool isDetail);
    void addMessage(std::wstring_view text, bool isDetail);

private:
    NBLog() = default;

    std::mutex m_mutex;
    Sink m_sink;
};

/// Logs what is wrong with a file as "path: problem".
void logFileProblem(std::wstring_view path, std::string_view problem);

} // namespace Varnholt::Stratavox
