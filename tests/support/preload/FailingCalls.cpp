// Preloaded into a program under test, this fails one system call on one file as a failing disk would, and lets all
// others through. Set in the environment:
//
//   FAILING_CALL   open, pread, rename, mkdir, rmdir, stat, ftell or getrandom (which names no file)
//   FAILING_PATH   the end of the path that the call names: for pread and ftell, the path through which the file was
//                  opened (by open or by fopen64); for rename, the path of the target; for rmdir, any part of the
//                  path, as a temporary folder's name ends in letters that the system chose
//   FAILING_ERROR  the errno value to fail with
//   FAILING_SKIP   how many such calls succeed before the one that fails (0 by default)
//   FAILING_TIMES  how many fail from there on: 1 by default, or "all"
//
// Beside that one call, it can play a weaker file system and another program that saves at the worst moment:
//
//   REFUSED_RENAME_FLAGS  when set, each renameat2 with flags fails with EINVAL, as on a file system without them
//   REFUSED_LINKS         when set, each link and linkat fails with this errno value (EPERM: no second names)
//   SAVING_FROM           a file whose bytes another program saves, by a rename, right before each rename, renameat2,
//   SAVING_ONTO           link or linkat onto a path that ends in SAVING_ONTO (after the refusals above: a call
//                         that is refused moves nothing)
//   SIGNAL_AFTER_MOVE_ONTO  a path end: right after each rename, renameat2, link or linkat onto such a path that
//                           succeeds, the process is sent SIGINT, as by a Ctrl-C at that moment
//
// Only the programs under test are built with it, never the library.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t kMostDescriptors = 4096;

struct Failure
{
    std::string_view call;
    std::string_view path;
    int error = 0;
    std::atomic<long> toSkip = 0;
    std::atomic<long> toFail = 1;
    /// The descriptors that were opened through the path, for pread.
    std::array<std::atomic<bool>, kMostDescriptors> opened{};
    /// The streams that were opened through the path, for ftell; a stream closed since may be named again.
    std::array<std::atomic<FILE*>, kMostDescriptors> streams{};
    bool renameFlagsRefused = false;
    int linksRefused = 0;
    const char* savingFrom = nullptr;
    std::string_view savingOnto;
    std::string_view signalAfterMoveOnto;
};

Failure& failure()
{
    static Failure* const set = [] {
        auto* made = new Failure;
        const char* call = std::getenv("FAILING_CALL");
        const char* path = std::getenv("FAILING_PATH");
        const char* error = std::getenv("FAILING_ERROR");
        const char* skip = std::getenv("FAILING_SKIP");
        const char* times = std::getenv("FAILING_TIMES");
        made->call = call != nullptr ? call : "";
        made->path = path != nullptr ? path : "";
        made->error = error != nullptr ? std::atoi(error) : 0;
        made->toSkip = skip != nullptr ? std::atol(skip) : 0;
        if (times != nullptr)
            made->toFail = std::string_view(times) == "all" ? LONG_MAX : std::atol(times);
        made->renameFlagsRefused = std::getenv("REFUSED_RENAME_FLAGS") != nullptr;
        const char* links = std::getenv("REFUSED_LINKS");
        made->linksRefused = links != nullptr ? std::atoi(links) : 0;
        made->savingFrom = std::getenv("SAVING_FROM");
        const char* onto = std::getenv("SAVING_ONTO");
        made->savingOnto = onto != nullptr ? onto : "";
        const char* signalled = std::getenv("SIGNAL_AFTER_MOVE_ONTO");
        made->signalAfterMoveOnto = signalled != nullptr ? signalled : "";
        return made;
    }();
    return *set;
}

bool names(const char* path)
{
    const std::string_view end = failure().path;
    return path != nullptr && !end.empty() && std::string_view(path).ends_with(end);
}

/// Whether this call is the one to fail; then `errno` is set.
bool failsNow(std::string_view call, bool matches)
{
    Failure& set = failure();
    if (!matches || set.call != call)
        return false;
    if (set.toSkip.fetch_sub(1) > 0 || set.toFail.fetch_sub(1) <= 0)
        return false;
    errno = set.error;
    return true;
}

template <class Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void noteOpened(int descriptor, const char* path)
{
    if (descriptor >= 0 && static_cast<std::size_t>(descriptor) < kMostDescriptors)
        failure().opened[static_cast<std::size_t>(descriptor)] = names(path);
}

void noteOpened(FILE* stream, const char* path)
{
    if (stream == nullptr || !names(path))
        return;
    for (std::atomic<FILE*>& slot : failure().streams) {
        FILE* empty = nullptr;
        if (slot.compare_exchange_strong(empty, stream))
            return;
    }
}

bool wasOpenedThroughPath(FILE* stream)
{
    for (const std::atomic<FILE*>& slot : failure().streams) {
        if (slot.load() == stream)
            return true;
    }
    return false;
}

/// Another program saves over `target` by a rename, as it would right before a move or a link onto it.
void saveOnto(const char* target)
{
    const Failure& set = failure();
    if (set.savingFrom == nullptr || target == nullptr || set.savingOnto.empty() ||
        !std::string_view(target).ends_with(set.savingOnto))
        return;
    static const auto realOpen = real<int (*)(const char*, int, ...)>("open");
    static const auto realRename = real<int (*)(const char*, const char*)>("rename");
    std::array<char, PATH_MAX> saving{};
    if (std::snprintf(saving.data(), saving.size(), "%s.saving", target) >= static_cast<int>(saving.size()))
        return;
    const int from = realOpen(set.savingFrom, O_RDONLY | O_CLOEXEC);
    const int to = realOpen(saving.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::array<char, 16384> block{};
    for (ssize_t length = 0; from >= 0 && to >= 0 && (length = ::read(from, block.data(), block.size())) > 0;) {
        if (::write(to, block.data(), static_cast<size_t>(length)) != length)
            break;
    }
    if (from >= 0)
        ::close(from);
    if (to >= 0)
        ::close(to);
    realRename(saving.data(), target);
}

/// Passes on the result of a move onto `target`, after a Ctrl-C if it succeeded and the target is the one named.
int afterMoveOnto(const char* target, int result)
{
    const std::string_view end = failure().signalAfterMoveOnto;
    if (result == 0 && target != nullptr && !end.empty() && std::string_view(target).ends_with(end)) {
        const int error = errno;
        ::kill(::getpid(), SIGINT);
        errno = error;
    }
    return result;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if (failsNow("open", names(path)))
        return -1;
    static const auto next = real<int (*)(const char*, int, ...)>("open");
    const int descriptor = next(path, flags, mode);
    noteOpened(descriptor, path);
    return descriptor;
}

ssize_t pread(int descriptor, void* target, size_t size, off_t offset)
{
    const bool opened = descriptor >= 0 && static_cast<std::size_t>(descriptor) < kMostDescriptors &&
                        failure().opened[static_cast<std::size_t>(descriptor)];
    if (failsNow("pread", opened))
        return -1;
    static const auto next = real<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    return next(descriptor, target, size, offset);
}

int rename(const char* from, const char* to)
{
    if (failsNow("rename", names(to)))
        return -1;
    saveOnto(to);
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    return afterMoveOnto(to, next(from, to));
}

// A move that must not replace is a rename too.
int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    if (failsNow("rename", names(to)))
        return -1;
    // A call that the file system refuses moves nothing, and gives no moment to save in.
    if (flags != 0 && failure().renameFlagsRefused) {
        errno = EINVAL;
        return -1;
    }
    saveOnto(to);
    static const auto next = real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return afterMoveOnto(to, next(fromFolder, from, toFolder, to, flags));
}

int link(const char* from, const char* to)
{
    if (failure().linksRefused != 0) {
        errno = failure().linksRefused;
        return -1;
    }
    saveOnto(to);
    static const auto next = real<int (*)(const char*, const char*)>("link");
    return afterMoveOnto(to, next(from, to));
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    if (failure().linksRefused != 0) {
        errno = failure().linksRefused;
        return -1;
    }
    saveOnto(to);
    static const auto next = real<int (*)(int, const char*, int, const char*, int)>("linkat");
    return afterMoveOnto(to, next(fromFolder, from, toFolder, to, flags));
}

int stat(const char* path, struct stat* status)
{
    if (failsNow("stat", names(path)))
        return -1;
    static const auto next = real<int (*)(const char*, struct stat*)>("stat");
    return next(path, status);
}

ssize_t getrandom(void* target, size_t size, unsigned int flags)
{
    if (failsNow("getrandom", true))
        return -1;
    static const auto next = real<ssize_t (*)(void*, size_t, unsigned int)>("getrandom");
    return next(target, size, flags);
}

int rmdir(const char* path)
{
    const std::string_view part = failure().path;
    if (failsNow("rmdir", !part.empty() && std::string_view(path).find(part) != std::string_view::npos))
        return -1;
    static const auto next = real<int (*)(const char*)>("rmdir");
    return next(path);
}

int mkdir(const char* path, mode_t mode)
{
    if (failsNow("mkdir", names(path)))
        return -1;
    static const auto next = real<int (*)(const char*, mode_t)>("mkdir");
    return next(path, mode);
}

FILE* fopen64(const char* path, const char* mode)
{
    static const auto next = real<FILE* (*)(const char*, const char*)>("fopen64");
    FILE* const stream = next(path, mode);
    noteOpened(stream, path);
    return stream;
}

off64_t ftello64(FILE* stream)
{
    if (failsNow("ftell", wasOpenedThroughPath(stream)))
        return -1;
    static const auto next = real<off64_t (*)(FILE*)>("ftello64");
    return next(stream);
}

} // extern "C"
