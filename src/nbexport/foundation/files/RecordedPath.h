#pragma once

#include <string>
#include <string_view>

namespace Varnholt::Stratavox::Filesystem {

/// Why `document`, such as "the project file", cannot record `path` as text; empty when it can. A name that is no
/// UTF-8 still names its own file as a path (NativePath.h), but as text it would become another name, and the
/// document would name a file that is not there, or another one. So what would record such a name refuses it, before
/// any work. Give the path as the document would hold it: absolute, or only a file's name.
std::string whyNotRecordable(const std::wstring& path, std::string_view document);

} // namespace Varnholt::Stratavox::Filesystem
