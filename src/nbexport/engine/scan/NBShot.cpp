/*
 * Examines and loads the .nbc file of a structured shot on request. Every call goes back to the
 * file, so results follow what is on disk at that moment.
 */
#include <nbexport/engine/scan/NBShot.h>

#include <nbexport/engine/scan/SphericalDataContainer.h>
#include <nbexport/engine/scan/SphericalScanReader.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/BinaryFileSource.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/text/SystemReason.h>

namespace Varnholt::Stratavox {

Filesystem::Presence NBLaserShot::findNbc() const
{
    return Filesystem::presence(m_path);
}

SphericalModel NBLaserShot::getSphericalModel() const
{
    IO::BinaryFileSource file(m_path);
    try {
        return Formats::NbcHeader::read(file).model;
    } catch (const Formats::InvalidNbc& problem) {
        // The open error adds the system's reason, which the header problem alone does not tell.
        logFileProblem(m_path, withSystemReason(problem.what(), file.openError()));
        return {};
    }
}

std::shared_ptr<const SphericalDataContainer> NBLaserShot::getDataContainer() const
{
    Formats::SphericalScanReader reader(m_path);
    // A file with an image size of 0 has no image that could be damaged, so it depends on isValid
    // alone.
    const bool isImageDamaged = reader.getLayout().jpegSize > 0 && !reader.hasValidColors();
    if (!reader.isValid() || isImageDamaged)
        return nullptr;

    auto container = std::make_shared<SphericalDataContainer>();
    // Copied before the colours are moved out of the reader.
    container->model = reader.getLayout().header.model;
    container->image = std::move(reader).takeColors();
    return container;
}

} // namespace Varnholt::Stratavox
