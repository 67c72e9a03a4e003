#pragma once

#include <functional>

/// For tests only; nothing in the library or a host calls this.
namespace Varnholt::Stratavox::Project::Testing {

/// While set, `hook` runs when a backup has been read and found sound, just before it takes the project file's place,
/// as if a host saved the project at that moment. An empty function removes it.
void runBeforeRestoring(std::function<void()> hook);

} // namespace Varnholt::Stratavox::Project::Testing
