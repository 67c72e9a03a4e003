#include <nbexport/project/container/DashReplacingWriter.h>

#include <algorithm>

namespace Varnholt::Stratavox::Project {

void DashReplacingWriter::write(const char* text, std::size_t size)
{
    m_unscanned.append(text, size);
    std::size_t start = 0;
    for (auto found = m_unscanned.find(kSearch); found != std::string::npos; found = m_unscanned.find(kSearch, start)) {
        m_output.write(m_unscanned.data() + start, static_cast<std::streamsize>(found - start)) << kReplacement;
        start = found + kSearch.size();
    }
    const std::size_t kept = std::min(m_unscanned.size() - start, kSearch.size() - 1);
    const std::size_t end = m_unscanned.size() - kept;
    m_output.write(m_unscanned.data() + start, static_cast<std::streamsize>(end - start));
    m_unscanned.erase(0, end);
}

bool DashReplacingWriter::finish()
{
    m_output << m_unscanned << std::flush;
    m_unscanned.clear();
    return static_cast<bool>(m_output);
}

} // namespace Varnholt::Stratavox::Project
