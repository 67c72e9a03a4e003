/*
 * Works out how much memory the process may still take, and maps and gives back pages. The
 * machine's figures come first; the control groups, from the mount down to the process's own, and
 * then the address space limit can only lower them, so the tightest bound wins. A control group
 * file that is absent or holds no number sets no bound. While a substitute source is set, it
 * answers in place of all this.
 */
#include <nbexport/foundation/Memory.h>
#include <nbexport/foundation/MemoryTesting.h>

#include <nbexport/foundation/files/NativePath.h>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <mutex>
#include <optional>
#include <utility>

namespace Varnholt::Stratavox::Memory {
namespace {

namespace fs = std::filesystem;

/// Where one version of the kernel's control groups keeps its memory figures.
struct ControlGroupLayout
{
    std::string_view controller; ///< As it stands in /proc/self/cgroup.
    std::string_view mount;
    std::string_view limitFile;
    std::string_view usageFile;
    // Matched at the start of a line; the space at the end keeps a longer name from matching.
    std::array<std::string_view, 2> fileCacheKeys;
};

constexpr std::array kControlGroupLayouts{
    ControlGroupLayout{"::/", "sys/fs/cgroup", "memory.max", "memory.current", {"inactive_file ", "active_file "}},
    ControlGroupLayout{":memory:/",
                       "sys/fs/cgroup/memory",
                       "memory.limit_in_bytes",
                       "memory.usage_in_bytes",
                       {"total_inactive_file ", "total_active_file "}},
};

constexpr std::uint64_t kKibibyte = 1024;

std::mutex substituteMutex;
ScopedStats::Source substitute;

/// The number behind `key` on the first line that starts with it.
std::optional<std::uint64_t> readNumber(const fs::path& file, std::string_view key = {})
{
    std::ifstream stream(file);
    for (std::string line; std::getline(stream, line);) {
        if (!line.starts_with(key))
            continue;
        // With nothing but spaces behind the key the search gives npos; the clamp turns that into
        // an empty range, which fails to parse.
        const std::size_t start = std::min(line.find_first_not_of(' ', key.size()), line.size());
        std::uint64_t value = 0;
        // A group without a limit says "max" in memory.max, which is no number, so the caller gets
        // nullopt and applies no limit.
        if (std::from_chars(line.data() + start, line.data() + line.size(), value).ec == std::errc{})
            return value;
    }
    return std::nullopt;
}

std::uint64_t pagesInBytes(int name)
{
    return static_cast<std::uint64_t>(sysconf(name)) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

NBMemoryStats machineStats(const fs::path& root)
{
    const auto available = readNumber(root / "proc/meminfo", "MemAvailable:");
    const auto total = readNumber(root / "proc/meminfo", "MemTotal:");
    if (available && total)
        return {*available * kKibibyte, *total * kKibibyte};
    return {pagesInBytes(_SC_AVPHYS_PAGES), pagesInBytes(_SC_PHYS_PAGES)};
}

fs::path ownControlGroup(const fs::path& root, const ControlGroupLayout& layout)
{
    std::ifstream stream(root / "proc/self/cgroup");
    for (std::string line; std::getline(stream, line);) {
        // The controller text includes the leading slash, so "0::/a/b" gives "a/b". An absolute
        // path would replace the mount when its parts are appended to it.
        if (const std::size_t found = line.find(layout.controller); found != std::string::npos)
            return line.substr(found + layout.controller.size());
    }
    return {};
}

void applyLimit(const fs::path& group, const ControlGroupLayout& layout, NBMemoryStats& stats)
{
    const auto limit = readNumber(group / layout.limitFile);
    if (!limit)
        return;

    // Cached file pages count as used, but the kernel gives them up on demand; an export fills the group with them.
    std::uint64_t used = readNumber(group / layout.usageFile).value_or(0);
    // Clamped, because the figures are read at different moments and the cache may exceed the
    // usage by then; the unsigned difference would wrap.
    for (const std::string_view key : layout.fileCacheKeys)
        used -= std::min(used, readNumber(group / "memory.stat", key).value_or(0));

    stats.total = std::min(stats.total, *limit);
    // With a limit of 1000, a usage of 900 and 500 of file cache, 400 count as used and at most
    // 600 are available.
    stats.available = std::min(stats.available, *limit - std::min(*limit, used));
}

std::optional<std::uint64_t> addressSpaceLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return limit.rlim_cur;
}

} // namespace

NBMemoryStats readSystemStats(const std::wstring& root)
{
    const fs::path nativeRoot = Filesystem::toNative(root);
    NBMemoryStats stats = machineStats(nativeRoot);
    for (const ControlGroupLayout& layout : kControlGroupLayouts) {
        // The limit may be set on any group above our own.
        fs::path group = nativeRoot / layout.mount;
        applyLimit(group, layout, stats);
        // For "a/b" this visits a and then a/b below the mount, which was applied above.
        for (const fs::path& name : ownControlGroup(nativeRoot, layout))
            applyLimit(group /= name, layout, stats);
    }
    return stats;
}

std::optional<std::uint64_t> addressSpaceLeft()
{
    const std::optional<std::uint64_t> limit = addressSpaceLimit();
    if (!limit)
        return std::nullopt;
    std::uint64_t pages = 0;
    // The first number is the whole mapped size in pages, touched or not, which is what RLIMIT_AS
    // restricts. If it cannot be read, the whole limit counts as left.
    std::ifstream("/proc/self/statm") >> pages;
    const std::uint64_t mapped = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    return *limit - std::min(*limit, mapped);
}

void getMemoryStats(NBMemoryStats& stats)
{
    const std::scoped_lock lock(substituteMutex);
    if (substitute) {
        // Called with the mutex held, so the source must not call this function or create a
        // ScopedStats.
        stats = substitute();
        return;
    }
    stats = readSystemStats(L"/");
    if (const std::optional<std::uint64_t> limit = addressSpaceLimit()) {
        stats.total = std::min(stats.total, *limit);
        stats.available = std::min(stats.available, addressSpaceLeft().value_or(0));
    }
}

void* mapPages(std::size_t bytes)
{
    void* const block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // MAP_FAILED is not null, so it is translated for callers that test the pointer.
    return block == MAP_FAILED ? nullptr : block;
}

void unmapPages(void* pages, std::size_t bytes)
{
    if (pages != nullptr)
        ::munmap(pages, bytes);
}

void returnFreedMemory()
{
#ifdef __GLIBC__
    // Without this, glibc may keep freed blocks in its heap, where they still count as used by the
    // process.
    malloc_trim(0);
#endif
}

ScopedStats::ScopedStats(Source source)
{
    const std::scoped_lock lock(substituteMutex);
    // Kept for the destructor, so that nested substitutes work if they end in reverse order.
    m_previous = std::exchange(substitute, std::move(source));
}

ScopedStats::ScopedStats(const NBMemoryStats& fixed) : ScopedStats([fixed] { return fixed; }) {}

ScopedStats::~ScopedStats()
{
    const std::scoped_lock lock(substituteMutex);
    substitute = std::move(m_previous);
}

} // namespace Varnholt::Stratavox::Memory
