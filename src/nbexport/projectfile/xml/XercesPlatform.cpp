#include <nbexport/projectfile/xml/XercesPlatform.h>

#include <nbexport/projectfile/xml/TeardownReserve.h>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/EncodingValidator.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PanicHandler.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLInitializer.hpp>
#include <xercesc/util/XMLMsgLoader.hpp>
#include <xercesc/util/XMLNetAccessor.hpp>
#include <xercesc/util/XMLString.hpp>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

namespace Varnholt::Stratavox::XercesPlatform {
namespace {

/// Xerces 3.2 takes some 0.75 MB to start, in about 3,800 pieces. Should it ever take more, the rest comes from
/// `operator new`, and a start that then fails is not tried again.
constexpr std::size_t kStartMemory = std::size_t{2} << 20U;

/// Xerces' own handler ends the process. It panics when it cannot get what it needs, so this one ends the call the
/// way running out of memory does. While Xerces starts, it notes the first reason, which tells what can be undone.
class ThrowingPanicHandler final : public xercesc::PanicHandler
{
public:
    void beginStart()
    {
        m_starting = true;
        m_firstReason.reset();
    }
    /// The first reason that Xerces gave while it started, if it panicked.
    std::optional<PanicReasons> endStart()
    {
        m_starting = false;
        return m_firstReason;
    }

    void panic(const PanicReasons reason) override
    {
        if (m_starting && !m_firstReason)
            m_firstReason = reason;
        throw std::bad_alloc();
    }

private:
    bool m_starting = false;
    std::optional<PanicReasons> m_firstReason;
};

/// Xerces' memory manager for the life of the process, like its default one, except that while Xerces starts it hands
/// out a block set aside for that start, and that when memory has run out while Xerces stops, it hands out a reserve.
/// What Xerces gives back of the block is not used again, and the block stays until the process ends, since Xerces may
/// hold pieces of it. A start that is finished later goes on in the block, and one that Xerces undid uses it afresh.
class StartingMemory final : public xercesc::MemoryManager
{
public:
    /// Takes the block if there is none yet, or throws `std::bad_alloc` and changes nothing.
    void beginStart()
    {
        if (!m_block)
            m_block = std::make_unique<std::byte[]>(kStartMemory);
        m_starting = true;
        m_overflowed = false;
    }
    /// Afterwards everything comes from the global `operator new`. False when the start took more than the block.
    bool endStart()
    {
        m_starting = false;
        return !m_overflowed;
    }
    /// Xerces undid its start, and holds nothing of the block any more.
    void startWasUndone() { m_used = 0; }
    /// From now on Xerces stops.
    void beginTeardown() { m_tearingDown = true; }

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
        if (m_starting)
            m_overflowed = true;
        try {
            return ::operator new(size);
        } catch (const std::bad_alloc&) {
            if (m_tearingDown) {
                if (void* const piece = m_reserve.take(size))
                    return piece;
            }
            // What Xerces expects of its memory manager, and turns into an error of the parse.
            throw xercesc::OutOfMemoryException();
        }
    }

    void deallocate(void* const memory) override
    {
        const auto* const bytes = static_cast<const std::byte*>(memory);
        if (m_block && bytes >= m_block.get() && bytes < m_block.get() + kStartMemory)
            return;
        if (!m_reserve.giveBack(memory))
            ::operator delete(memory);
    }

private:
    std::unique_ptr<std::byte[]> m_block;
    std::size_t m_used = 0;
    bool m_starting = false;
    bool m_overflowed = false;
    bool m_tearingDown = false;
    TeardownReserve m_reserve;
};

/// The last step of Xerces' start, which makes the objects its parsers share. It is no part of Xerces' public
/// interface, but the one way to finish a start that failed before the first of those objects was made.
struct StaticData : xercesc::XMLInitializer
{
    using XMLInitializer::initializeStaticData;
};

/// Two steps of Xerces' start that it keeps to itself: giving its strings the transcoder of the local code page, and
/// making its network accessor. An explicit instantiation may name a private member, which is the one way to finish a
/// start that failed at that transcoder.
using InitString = void (*)(xercesc::XMLLCPTranscoder*, xercesc::MemoryManager*);
using MakeNetAccessor = xercesc::XMLNetAccessor* (*)();
InitString initString();
MakeNetAccessor makeNetAccessor();

template <InitString kStep>
struct InitStringStep
{
    friend InitString initString() { return kStep; }
};
template struct InitStringStep<&xercesc::XMLString::initString>;

template <MakeNetAccessor kStep>
struct MakeNetAccessorStep
{
    friend MakeNetAccessor makeNetAccessor() { return kStep; }
};
template struct MakeNetAccessorStep<&xercesc::XMLPlatformUtils::makeNetAccessor>;

/// What `XMLPlatformUtils::Initialize` of Xerces 3.2 does from the transcoder of the local code page on, in its order.
/// It leans on Xerces' internals, and serves only a start that stopped at that transcoder.
void startFromTheTranscoder()
{
    using xercesc::XMLPlatformUtils;
    xercesc::XMLLCPTranscoder* const transcoder =
        XMLPlatformUtils::fgTransService->makeNewLCPTranscoder(XMLPlatformUtils::fgMemoryManager);
    if (transcoder == nullptr)
        XMLPlatformUtils::panic(xercesc::PanicHandler::Panic_NoDefTranscoder);
    initString()(transcoder, XMLPlatformUtils::fgMemoryManager);
    XMLPlatformUtils::fgNetAccessor = makeNetAccessor()();
    xercesc::XMLMsgLoader::setLocale(xercesc::XMLUni::fgXercescDefaultLocale);
    xercesc::XMLMsgLoader::setNLSHome(nullptr);
    StaticData::initializeStaticData();
}

enum class State
{
    Stopped,
    /// Xerces started up to the transcoder of the local code page, which ICU could not make.
    TranscoderMissing,
    /// Xerces started but for its static data, none of which was made.
    StaticDataMissing,
    Started,
    /// Xerces failed half-way through its start, where that cannot be undone.
    Broken
};

class Platform
{
public:
    Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    /// Gives back the use of Xerces that the first parse took. Xerces stops unless the host still uses it; what it
    /// allocates to stop, it gets from a reserve once memory has run out. The process, or the library, is ending: what
    /// still fails is left undone.
    ~Platform()
    {
        if (m_state != State::Started)
            return;
        m_memory.beginTeardown();
        try {
            xercesc::XMLPlatformUtils::Terminate();
        } catch (...) {
            // Left undone, as said.
        }
    }

    void start()
    {
        if (m_state.load(std::memory_order_acquire) == State::Started)
            return;
        const std::scoped_lock lock(m_mutex);
        switch (m_state.load(std::memory_order_relaxed)) {
        case State::Started:
            return;
        case State::Broken:
            throw std::bad_alloc();
        case State::TranscoderMissing:
            startOurOwn([] { startFromTheTranscoder(); });
            break;
        case State::StaticDataMissing:
            startOurOwn([] { StaticData::initializeStaticData(); });
            break;
        case State::Stopped:
            if (xercesc::XMLPlatformUtils::fgMemoryManager != nullptr) {
                // The host started Xerces: this only counts our use of it, and cannot fail.
                xercesc::XMLPlatformUtils::Initialize();
            } else {
                startOurOwn([this] {
                    xercesc::XMLPlatformUtils::Initialize(xercesc::XMLUni::fgXercescDefaultLocale, nullptr,
                                                          &m_panicHandler, &m_memory);
                });
            }
            break;
        }
        m_state.store(State::Started, std::memory_order_release);
    }

private:
    template <class Step>
    void startOurOwn(const Step& step)
    {
        // Before Xerces is touched: failing here leaves nothing to undo.
        m_memory.beginStart();
        m_panicHandler.beginStart();
        try {
            step();
        } catch (...) {
            m_state.store(afterFailedStart(), std::memory_order_relaxed);
            throw;
        }
        m_memory.endStart();
        m_panicHandler.endStart();
    }

    /// Xerces' `Terminate` expects every piece of a start to be there, and crashes after most failures half-way. With
    /// every request of its memory manager served from the block, three requests of the start can still fail, each
    /// ending it by way of a panic:
    /// - the C library's allocation of the converter that ICU makes for the transcoder of the local code page, before
    ///   any static data: ICU keeps no record of that failure, so the rest of the start is done later, from there;
    /// - two of the global `operator new` for an object of the static data: the first object, after which the static
    ///   data is simply made again, and one near the end, after which `Terminate` undoes the start.
    /// Anything else leaves Xerces as it is.
    State afterFailedStart()
    {
        const bool fromTheBlock = m_memory.endStart();
        const std::optional<xercesc::PanicHandler::PanicReasons> reason = m_panicHandler.endStart();
        if (!fromTheBlock)
            return State::Broken;
        if (reason == xercesc::PanicHandler::Panic_NoDefTranscoder)
            return State::TranscoderMissing;
        if (reason != xercesc::PanicHandler::Panic_AllStaticInitErr)
            return State::Broken;
        if (xercesc::EncodingValidator::instance() == nullptr)
            return State::StaticDataMissing;
        xercesc::XMLPlatformUtils::Terminate();
        m_memory.startWasUndone();
        return State::Stopped;
    }

    ThrowingPanicHandler m_panicHandler;
    StartingMemory m_memory;
    std::mutex m_mutex; ///< Held while Xerces starts.
    std::atomic<State> m_state{State::Stopped};
};

Platform& platform()
{
    // Made by the first parse, so that loading the library touches nothing of Xerces. Destroyed after every parse of
    // the process has ended, and with the memory manager after Xerces has stopped.
    static Platform platform;
    return platform;
}

} // namespace

void start()
{
    platform().start();
}

} // namespace Varnholt::Stratavox::XercesPlatform
