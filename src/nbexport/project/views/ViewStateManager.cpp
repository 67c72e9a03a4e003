/*
 * Keeps the ordered list of views and runs lookups, saving and transforms over it. Every search
 * reports a miss as the size of the list, and callers treat an index that large as no view. The
 * kind of a view is found by `dynamic_cast`, so each save walks the whole list and skips the other
 * kind.
 */
#include <nbexport/project/views/ViewStateManager.h>

#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/project/views/ViewState25D.h>
#include <nbexport/project/views/ViewState3D.h>
#include <nbexport/projectfile/elements/ViewStateElements.h>

#include <algorithm>

namespace Varnholt::Stratavox::Project {
namespace {

/// The size of the list when nothing matches.
template <typename Predicate>
std::uint64_t firstIndex(const ViewStateManager::List& states, Predicate matches)
{
    // Dereferences each entry it tests, so the list must not hold null.
    return std::find_if(states.begin(), states.end(), [&](const auto& state) { return matches(*state); }) -
           states.begin();
}

} // namespace

void ViewStateManager::insertViewState(int index, std::unique_ptr<ViewState>&& state)
{
    // `ssize` is signed, so -1 is not turned into a huge index. With three views, 0 to 3 are
    // accepted; for 4 the move never runs and `state` is left untouched.
    if (index >= 0 && index <= std::ssize(m_states))
        m_states.insert(m_states.begin() + index, std::move(state));
}

void ViewStateManager::deleteViewState(const std::wstring& id)
{
    // Destroys the view, so pointers to it become invalid and later views move down by one index.
    if (const std::uint64_t index = indexOfId(id); index < getSize())
        m_states.erase(m_states.begin() + static_cast<std::ptrdiff_t>(index));
}

std::uint64_t ViewStateManager::getViewStateIndex(const ViewState* state) const
{
    // Compares addresses, not contents: a clone is not found.
    return firstIndex(m_states, [&](const ViewState& candidate) { return &candidate == state; });
}

std::uint64_t ViewStateManager::indexOfId(const std::wstring& id) const
{
    return firstIndex(m_states, [&](const ViewState& state) { return state.id == id; });
}

std::uint64_t ViewStateManager::indexOfTitle(const std::string& utf8Title) const
{
    return firstIndex(m_states, [&](const ViewState& state) { return wideToUtf8(state.title) == utf8Title; });
}

void ViewStateManager::onSave3D(CnbpViewStates* element, const ViewStateSaveDetails& details) const
{
    for (const auto& state : m_states) {
        // The flag is tested before the child is added, so an unsaved view leaves no empty element
        // behind.
        if (const auto* view = dynamic_cast<const ViewState3D*>(state.get()); view != nullptr && view->saveFlag)
            view->onSave(element->addViewState(), details);
    }
}

void ViewStateManager::onSave25D(CnbpViewStates25D* element) const
{
    for (const auto& state : m_states) {
        if (const auto* view = dynamic_cast<const ViewState25D*>(state.get()); view != nullptr && view->saveFlag)
            view->onSave(element->addViewState25D());
    }
}

void ViewStateManager::transformBy(const NBTransform& transform)
{
    for (const auto& state : m_states) {
        if (auto* view = dynamic_cast<ViewState3D*>(state.get()))
            view->transformBy(transform);
    }
}

} // namespace Varnholt::Stratavox::Project
