#pragma once

#include <nbexport/foundation/NBLog.h>

#include <atomic>
#include <mutex>
#include <string>

namespace Varnholt::Stratavox::Host {

/// While it lives, keeps the library's complaints about one file that the host reads, or about the scans in its
/// folder, apart from the complaints of a job that may still run: those go on to the log's earlier sink, these are not
/// told for the job. For the command's thread; the library's threads may log meanwhile.
class ComplaintsAbout
{
public:
    explicit ComplaintsAbout(const std::wstring& path);
    /// Gives the log back to its earlier sink.
    ~ComplaintsAbout();
    ComplaintsAbout(const ComplaintsAbout&) = delete;
    ComplaintsAbout& operator=(const ComplaintsAbout&) = delete;

    /// The first of them, which tells the cause as a rule; empty when there was none.
    std::string first() const;

private:
    bool isAbout(std::string_view line) const;
    void tellEarlierSink(std::string_view text, bool isDetail) const;

    std::string m_path;
    std::string m_supportFolder;
    NBLog::Sink m_earlier;
    std::atomic<bool> m_hasEarlier = false;
    mutable std::mutex m_mutex;
    std::string m_first;
};

} // namespace Varnholt::Stratavox::Host
