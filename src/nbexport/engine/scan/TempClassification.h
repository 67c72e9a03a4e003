#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Varnholt::Stratavox {

/// What one version did to the classification of one point.
struct ClassificationChange
{
    std::uint8_t before = 0;
    std::uint8_t after = 0;
};

/// What one version did to a container: one change per point, in the order of its records.
using TempClassificationInfo = std::vector<ClassificationChange>;

/// The versions that changed a container, each with the offset of its changes in that version's side file.
using TempClassificationVersions = std::map<std::uint32_t, std::uint64_t>;

/// Classification edits that have not been written into the scan files. Every edit is a numbered version, kept in a
/// side file; undo and redo move the current version. The scan files hold the saved version.
class TempClassificationWorkflowController
{
public:
    /// The changes that take a container to the current version.
    struct Choice
    {
        std::uint32_t version = 0;
        std::uint64_t offset = 0;
        bool undo = false; ///< Take the classes from before the version instead of those after it.
    };

    std::uint32_t getCurrentVersion() const { return m_currentVersion; }
    void setCurrentVersion(std::uint32_t version) { m_currentVersion = version; }
    std::uint32_t getProjectSavedVersion() const { return m_savedVersion; }
    void setProjectSavedVersion(std::uint32_t version) { m_savedVersion = version; }

    /// None when the classes in the scan file are the current ones.
    std::optional<Choice> choose(const TempClassificationVersions& versions) const;

    /// Appends a container's changes to a version's side file and gives their offset, for the container's versions.
    /// The file lies beside the project file or, while there is none, beside the scan. None, logged, on failure.
    static std::optional<std::uint64_t> writeTempClassificationInfo(const std::wstring& projectFile,
                                                                    const std::wstring& scanFile, std::uint32_t version,
                                                                    const TempClassificationInfo& info);

    /// None, with a log line, when the side file is missing or damaged.
    static std::optional<TempClassificationInfo>
    readTempClassificationInfoFromVersionAndOffset(const std::wstring& projectFile, const std::wstring& scanFile,
                                                   std::uint32_t version, std::uint64_t offset);

private:
    std::uint32_t m_currentVersion = 0;
    std::uint32_t m_savedVersion = 0;
};

} // namespace Varnholt::Stratavox
