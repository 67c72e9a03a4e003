#pragma once

#include <nbexport/foundation/NBCode.h>
#include <nbexport/project/readers/ISerializable.h>
#include <nbexport/project/readers/ViewStateRecords.h>

namespace Varnholt::Stratavox {
class CnbpViewState;
class CnbpViewState25D;
class CnbpViewStates;
class CnbpViewStates25D;
} // namespace Varnholt::Stratavox

/// The readers of saved views. Each `load` fails for a null element; a child that is missing leaves its default.
namespace Varnholt::Stratavox::Project {

class ProjectViewState final : public ISerializable
{
public:
    ProjectViewState() : ISerializable("ViewState") {}

    /// Also fails for a clip that cannot be evaluated.
    NBCode load(const CnbpViewState* element);
    const ViewState3DRecord& getRecord() const { return m_record; }

private:
    ViewState3DRecord m_record;
};

class ProjectViewStates final : public ISerializable
{
public:
    ProjectViewStates() : ISerializable("ViewStates") {}

    /// Keeps no view when one of them fails.
    NBCode load(const CnbpViewStates* element);
    const std::vector<ProjectViewState>& getStates() const { return m_states; }

private:
    std::vector<ProjectViewState> m_states;
};

class ProjectViewState25D final : public ISerializable
{
public:
    explicit ProjectViewState25D(const CnbpViewState25D& element);

    const ViewState25DRecord& getRecord() const { return m_record; }

private:
    ViewState25DRecord m_record;
};

class ProjectViewStates25D final : public ISerializable
{
public:
    ProjectViewStates25D() : ISerializable("ViewStates25D") {}

    NBCode load(const CnbpViewStates25D* element);
    const std::vector<ProjectViewState25D>& getStates() const { return m_states; }

private:
    std::vector<ProjectViewState25D> m_states;
};

} // namespace Varnholt::Stratavox::Project
