#pragma once

#include <nbexport/project/container/ZipExtraction.h>

#include <string>

namespace Varnholt::Stratavox {
class NBMemoryMapFile;
}

namespace Varnholt::Stratavox::Project {

struct ZipEntry;

/// Unpacks one stored or deflated entry into a new file at `path`, chunk by chunk. The entry is damaged when it unpacks
/// to more or fewer bytes than announced, or to other bytes than its checksum says; writing stops at the first byte
/// beyond the announced size.
Extraction copyZipEntry(const NBMemoryMapFile& archive, const ZipEntry& entry, const std::wstring& path);

} // namespace Varnholt::Stratavox::Project
