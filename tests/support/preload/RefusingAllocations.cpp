// Preloaded into a program under test, this refuses one allocation, as a system that has run out of memory would, from
// the start of `main` to the program's last exit handler, in every thread. What the shared libraries and the program's
// own static objects allocate before `main` is neither counted nor refused: nothing could catch a failure there.
// Set in the environment:
//
//   REFUSE_KIND      c: malloc, calloc, realloc, aligned_alloc, posix_memalign, memalign, valloc and pvalloc, also
//                       where the C library calls them itself (strdup, fopen, duplocale, ...);
//                    cpp: every operator new, throwing or not, aligned or not
//   REFUSE_AT        which of those allocations is refused, counted from 1; 0 or unset refuses none
//   REFUSE_COUNT_TO  a file that, as the very last act of the process, receives "c=N cpp=M refused=0|1": how many
//                    allocations of each kind were made, and whether the one asked for was refused. A sweep learns
//                    from a run without a refusal how far k must go.
//
// An operator new takes its memory from the C library's own allocator, so that it counts as a C++ allocation alone,
// and the C library's free and the standard operator delete give it back. Only the programs under test are built with
// it, never the library.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include <support/preload/ReplacedCAllocator.h>

namespace {

enum class Kind
{
    None,
    C,
    Cpp
};

struct Setting
{
    Kind kind = Kind::None;
    long at = 0;
    const char* countTo = nullptr;
};

/// Set when `main` starts.
std::atomic<bool> counting{false};
std::atomic<long> cCount{0};
std::atomic<long> cppCount{0};
std::atomic<bool> refused{false};

/// Read once the environment is there; allocations before that are counted but never refused, the same way in every
/// run, so that a count stays comparable.
const Setting* setting()
{
    static std::atomic<int> state{0}; // 0 unread, 1 being read, 2 read
    static Setting read;
    if (state.load(std::memory_order_acquire) == 2)
        return &read;
    if (environ == nullptr)
        return nullptr;
    int expected = 0;
    if (!state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel))
        return state.load(std::memory_order_acquire) == 2 ? &read : nullptr;
    const char* kind = std::getenv("REFUSE_KIND");
    const char* at = std::getenv("REFUSE_AT");
    if (kind != nullptr && std::string_view(kind) == "c")
        read.kind = Kind::C;
    else if (kind != nullptr && std::string_view(kind) == "cpp")
        read.kind = Kind::Cpp;
    read.at = at != nullptr ? std::strtol(at, nullptr, 10) : 0;
    read.countTo = std::getenv("REFUSE_COUNT_TO");
    state.store(2, std::memory_order_release);
    return &read;
}

/// Counts an allocation of its kind, and tells whether it is the one to refuse.
bool refuses(const Kind kind)
{
    if (!counting.load(std::memory_order_relaxed))
        return false;
    const long number = (kind == Kind::C ? cCount : cppCount).fetch_add(1, std::memory_order_relaxed) + 1;
    const Setting* const set = setting();
    if (set == nullptr || set->kind != kind || set->at != number)
        return false;
    refused.store(true, std::memory_order_relaxed);
    return true;
}

/// Writes the counts without allocating: the allocator may be what the process has run out of.
void writeNumber(char*& out, long value)
{
    char digits[24];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (length > 0)
        *out++ = digits[--length];
}

__attribute__((destructor)) void writeCounts()
{
    const Setting* const set = setting();
    if (set == nullptr || set->countTo == nullptr)
        return;
    char line[96];
    char* out = line;
    const auto append = [&out](const char* text) {
        while (*text != '\0')
            *out++ = *text++;
    };
    append("c=");
    writeNumber(out, cCount.load());
    append(" cpp=");
    writeNumber(out, cppCount.load());
    append(refused.load() ? " refused=1\n" : " refused=0\n");
    const int file = ::open(set->countTo, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(file, line, static_cast<std::size_t>(out - line));
    ::close(file);
}

void* newMemory(const std::size_t size)
{
    if (refuses(Kind::Cpp))
        return nullptr;
    return __libc_malloc(size == 0 ? 1 : size);
}

void* newAlignedMemory(const std::size_t size, const std::align_val_t alignment)
{
    if (refuses(Kind::Cpp))
        return nullptr;
    return __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}

using Main = int (*)(int, char**, char**);
Main realMain = nullptr;

int countingMain(const int argc, char** const argv, char** const environment)
{
    counting.store(true, std::memory_order_relaxed);
    return realMain(argc, argv, environment);
}

} // namespace

bool Varnholt::Stratavox::Testing::refusesCAllocation() noexcept
{
    return refuses(Kind::C);
}

extern "C" {

/// Runs `main` through `countingMain`, once the program's static objects are made.
int __libc_start_main(Main main, int argc, char** argv, void (*init)(), void (*fini)(), void (*rtldFini)(),
                      void* stackEnd)
{
    using Start = int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);
    const auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
    realMain = main;
    return start(countingMain, argc, argv, init, fini, rtldFini, stackEnd);
}

} // extern "C"

void* operator new(const std::size_t size)
{
    if (void* const memory = newMemory(size))
        return memory;
    throw std::bad_alloc();
}

void* operator new[](const std::size_t size)
{
    return operator new(size);
}

void* operator new(const std::size_t size, const std::nothrow_t&) noexcept
{
    return newMemory(size);
}

void* operator new[](const std::size_t size, const std::nothrow_t&) noexcept
{
    return newMemory(size);
}

void* operator new(const std::size_t size, const std::align_val_t alignment)
{
    if (void* const memory = newAlignedMemory(size, alignment))
        return memory;
    throw std::bad_alloc();
}

void* operator new[](const std::size_t size, const std::align_val_t alignment)
{
    return operator new(size, alignment);
}

void* operator new(const std::size_t size, const std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return newAlignedMemory(size, alignment);
}

void* operator new[](const std::size_t size, const std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return newAlignedMemory(size, alignment);
}
