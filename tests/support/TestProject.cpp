/*
 * Builds project files from strings and loads them. The XML for scans goes into the sections of a
 * root element, which becomes the single entry of a zip archive; loading then takes that archive's
 * path.
 */
#include <support/TestProject.h>

#include <support/TempFolder.h>

#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/project/NBProjectIO.h>
#include <nbexport/project/ProjectDescription.h>

#include <fmt/format.h>
#include <zip.h>

#include <stdexcept>

namespace Varnholt::Stratavox::Testing {

void writeZip(const std::wstring& path, const ZipEntries& entries)
{
    // Creates the parent folders, which zipOpen64 does not do.
    writeFile(path, {});
    zipFile zip = zipOpen64(Filesystem::toNative(path).c_str(), APPEND_STATUS_CREATE);
    bool written = zip != nullptr;
    for (const auto& [name, bytes] : entries) {
        // After the first failure, or with no archive, the remaining calls are skipped. Method 0
        // stores the bytes as they are; opening the next entry or closing the archive finishes the
        // current one.
        written = written &&
                  zipOpenNewFileInZip(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0) == ZIP_OK &&
                  zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    }
    // zipClose stands first so that it runs even after a failed entry.
    if (zipClose(zip, nullptr) != ZIP_OK || !written)
        throw std::runtime_error("cannot write " + wideToUtf8(path));
}

std::string scanXml(const std::string& id, const std::wstring& scanPath, const std::string& children)
{
    return fmt::format(R"(<VoxelTreeRunTime Id="{}"><Path Value="{}"/>{}</VoxelTreeRunTime>)", id, wideToUtf8(scanPath),
                       children);
}

std::wstring writeProject(const std::wstring& path, const std::string& sections)
{
    writeZip(path, {{"project.xml", "<Varnholt>" + sections + "</Varnholt>"}});
    return path;
}

NBCode openProject(Project::NBProjectData& project, const std::wstring& path)
{
    Project::NBProjectIO container(path);
    return Project::ProjectDescription(&project, path).load(container);
}

} // namespace Varnholt::Stratavox::Testing
