#include <nbexport/projectfile/xml/XercesPlatform.h>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PanicHandler.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>

namespace Varnholt::Stratavox::XercesPlatform {
namespace {

/// Xerces 3.2 takes some 0.75 MB to start, in about four thousand pieces. Should it ever take more, the rest comes
/// from `operator new`, where a failure cannot be undone.
constexpr std::size_t kStartMemory = std::size_t{2} << 20U;

/// Xerces' own handler ends the process. It panics when it cannot get what it needs, so this one ends the call the
/// way running out of memory does.
class ThrowingPanicHandler final : public xercesc::PanicHandler
{
public:
    void panic(const PanicReasons /*reason*/) override { throw std::bad_alloc(); }
};

/// Xerces' memory manager for the life of the process, like its default one, except that while Xerces starts it hands
/// out the block set aside for that. What Xerces gives back of that block is not used again.
class StartingMemory final : public xercesc::MemoryManager
{
public:
    /// Takes the block, or throws `std::bad_alloc`.
    StartingMemory() : m_block(std::make_unique<std::byte[]>(kStartMemory)) {}

    /// Afterwards everything comes from the global `operator new`.
    void endStart() { m_starting = false; }

    xercesc::MemoryManager* getExceptionMemoryManager() override { return this; }

    void* allocate(const XMLSize_t size) override
    {
        constexpr std::size_t kAlignment = alignof(std::max_align_t);
        const std::size_t rounded = (size + kAlignment - 1) / kAlignment * kAlignment;
        if (m_starting && rounded <= kStartMemory - m_used) {
            void* const piece = m_block.get() + m_used;
            m_used += rounded;
            return piece;
        }
        try {
            return ::operator new(size);
        } catch (const std::bad_alloc&) {
            // What Xerces expects of its memory manager, and turns into an error of the parse.
            throw xercesc::OutOfMemoryException();
        }
    }

    void deallocate(void* const memory) override
    {
        const auto* const bytes = static_cast<const std::byte*>(memory);
        if (bytes >= m_block.get() && bytes < m_block.get() + kStartMemory)
            return;
        ::operator delete(memory);
    }

private:
    std::unique_ptr<std::byte[]> m_block;
    std::size_t m_used = 0;
    bool m_starting = true;
};

enum class State
{
    Stopped,
    Started,
    /// Xerces failed half-way through its start.
    Broken
};

class Platform
{
public:
    ~Platform()
    {
        if (m_state == State::Started)
            xercesc::XMLPlatformUtils::Terminate();
    }

    void start()
    {
        if (m_state.load(std::memory_order_acquire) == State::Started)
            return;
        const std::scoped_lock lock(m_mutex);
        if (m_state == State::Broken)
            throw std::bad_alloc();
        if (m_state == State::Started)
            return;
        // Before Xerces is touched: failing here leaves nothing to undo. Afterwards Xerces keeps the manager.
        m_memory = std::make_unique<StartingMemory>();
        m_state = State::Broken;
        xercesc::XMLPlatformUtils::Initialize(xercesc::XMLUni::fgXercescDefaultLocale, nullptr, &m_panicHandler,
                                              m_memory.get());
        m_memory->endStart();
        m_state.store(State::Started, std::memory_order_release);
    }

private:
    ThrowingPanicHandler m_panicHandler;
    std::unique_ptr<StartingMemory> m_memory;
    std::mutex m_mutex; ///< Held while Xerces starts.
    std::atomic<State> m_state{State::Stopped};
};

Platform& platform()
{
    // Destroyed after every parse of the process has ended, and with the memory manager after Xerces has stopped.
    static Platform platform;
    return platform;
}

/// Xerces takes two requests of its start from the global `operator new`, where a failure cannot be undone. So it
/// starts when the library is loaded, before any call, and no call is the one in which it can fail so. Should memory
/// run out even then, the first parse tries again.
[[maybe_unused]] const bool startedWithTheLibrary = [] {
    try {
        platform().start();
        return true;
    } catch (...) {
        // Nothing may leave the loading of the library; the first parse says what went wrong.
        return false;
    }
}();

} // namespace

void start()
{
    platform().start();
}

} // namespace Varnholt::Stratavox::XercesPlatform
