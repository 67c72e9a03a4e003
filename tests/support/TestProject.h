#pragma once

#include <nbexport/foundation/NBCode.h>
#include <nbexport/project/NBProjectData.h>

#include <string>
#include <utility>
#include <vector>

/// Hand-written project files for tests. Every function throws when it cannot do its work, which fails the test.
namespace Varnholt::Stratavox::Testing {

/// Names and contents. They are stored uncompressed, so a test can find and damage them.
using ZipEntries = std::vector<std::pair<std::string, std::string>>;

/// Replaces the file, creating its folders first.
void writeZip(const std::wstring& path, const ZipEntries& entries);

/// The element for one scan, to stand inside <Nodes>. `children` is more XML, such as a <Translation>.
std::string scanXml(const std::string& id, const std::wstring& scanPath, const std::string& children = {});

/// Writes a project file whose root element holds `sections`, and returns its path. Only a project with <Nodes> loads.
std::wstring writeProject(const std::wstring& path, const std::string& sections);

/// Loads a project file the way a host does, and answers the code.
NBCode openProject(Project::NBProjectData& project, const std::wstring& path);

} // namespace Varnholt::Stratavox::Testing
