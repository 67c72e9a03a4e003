#pragma once

#include <nbexport/project/views/ViewState.h>

#include <cstdint>

namespace Varnholt::Stratavox {
class CnbpViewStates;
class CnbpViewStates25D;
} // namespace Varnholt::Stratavox

namespace Varnholt::Stratavox::Project {

struct ViewStateSaveDetails;

/// Owns a project's saved views, in the order that they are listed and saved in. For the thread that owns the project.
class ViewStateManager
{
public:
    using List = std::vector<std::unique_ptr<ViewState>>;

    ViewStateManager() = default;
    ViewStateManager(const ViewStateManager&) = delete;
    ViewStateManager& operator=(const ViewStateManager&) = delete;

    void addViewState(std::unique_ptr<ViewState> state) { m_states.push_back(std::move(state)); }
    /// Inserts before the view at `index`, or appends at `getSize`. With any other index the caller keeps `state`.
    void insertViewState(int index, std::unique_ptr<ViewState>&& state);
    /// Deletes the first view with this id, if there is one.
    void deleteViewState(const std::wstring& id);
    void clearViewStates() { m_states.clear(); }

    // Each gives the first match, or null. Mind that a wide text is an id and a narrow one a title.
    const ViewState* getViewState(const std::wstring& id) const { return at(indexOfId(id)); }
    ViewState* getViewState(const std::wstring& id) { return at(indexOfId(id)); }
    const ViewState* getViewState(const std::string& utf8Title) const { return at(indexOfTitle(utf8Title)); }
    ViewState* getViewState(const std::string& utf8Title) { return at(indexOfTitle(utf8Title)); }
    const ViewState* getViewState(std::uint64_t index) const { return at(index); }
    ViewState* getViewState(std::uint64_t index) { return at(index); }

    /// `getSize` for a view that is not in the list.
    std::uint64_t getViewStateIndex(const ViewState* state) const;
    std::uint64_t getSize() const { return m_states.size(); }
    const List& getViewStateList() const { return m_states; }

    // Each adds one child for every view of its kind whose `saveFlag` is set.
    void onSave3D(CnbpViewStates* element, const ViewStateSaveDetails& details) const;
    void onSave25D(CnbpViewStates25D* element) const;

    /// Passes the transform to the 3D views only.
    void transformBy(const NBTransform& transform);

private:
    ViewState* at(std::uint64_t index) const { return index < getSize() ? m_states[index].get() : nullptr; }
    std::uint64_t indexOfId(const std::wstring& id) const;
    std::uint64_t indexOfTitle(const std::string& utf8Title) const;

    List m_states;
};

} // namespace Varnholt::Stratavox::Project
