#pragma once

#include <nbexport/engine/scan/SphericalModel.h>
#include <nbexport/foundation/NBUUID.h>
#include <nbexport/foundation/files/Presence.h>
#include <nbexport/foundation/text/NBString.h>

#include <memory>

namespace Varnholt::Stratavox {

struct SphericalDataContainer;

/// What a scan repository knows of one scan.
class NBShot
{
public:
    /// Gets a new shot id. `pcpGuid` is the id of the scan in the `PointCloudProject`.
    NBShot(NBString name, NBString pcpGuid) : m_name(std::move(name)), m_pcpGuid(std::move(pcpGuid)) {}
    virtual ~NBShot() = default;
    NBShot(const NBShot&) = delete;
    NBShot& operator=(const NBShot&) = delete;

    const NBUUID& getShotId() const { return m_id; }
    const NBString& getShotName() const { return m_name; }
    const NBString& getPCPGuid() const { return m_pcpGuid; }

    /// Both are on unless switched off.
    bool getHasRGB() const { return m_hasRGB; }
    bool getHasIntensity() const { return m_hasIntensity; }
    void setHasRGB(bool has) { m_hasRGB = has; }
    void setHasIntensity(bool has) { m_hasIntensity = has; }

    /// Whether there is a file with the scanner's grid.
    bool checkIfNbcExists() const { return findNbc().present(); }
    /// Whether the file with the scanner's grid is there, missing, or cannot be examined: only a file that the system
    /// calls missing is none.
    virtual Filesystem::Presence findNbc() const { return {}; }

private:
    NBUUID m_id;
    NBString m_name;
    NBString m_pcpGuid;
    bool m_hasRGB = true;
    bool m_hasIntensity = true;
};

/// The shot of a structured scan. It keeps nothing of its .nbc file, but reads it when asked.
class NBLaserShot : public NBShot
{
public:
    NBLaserShot(NBString name, NBString pcpGuid, std::wstring nbcPath)
        : NBShot(std::move(name), std::move(pcpGuid)), m_path(std::move(nbcPath))
    {}

    const std::wstring& getFilePath() const { return m_path; }
    Filesystem::Presence findNbc() const override;

    /// Empty, with a log line, when the file has no valid header.
    SphericalModel getSphericalModel() const;
    /// Null, with a log line, when the file or its colour image does not load.
    std::shared_ptr<const SphericalDataContainer> getDataContainer() const;

private:
    std::wstring m_path;
};

} // namespace Varnholt::Stratavox
