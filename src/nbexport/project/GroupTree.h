#pragma once

#include <nbexport/foundation/NBUUID.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Varnholt::Stratavox::Project {

struct GroupNode
{
    GroupNode* parent = nullptr;
    std::vector<std::unique_ptr<GroupNode>> children;
    std::wstring id;
    std::wstring name;
};

/// A host derives from this what it wants to keep in `GroupTree::entries`.
struct GroupEntry
{
    virtual ~GroupEntry() = default;

    std::wstring name;
};

/// The root of a project's groups. The host fills it and gives its fields their meaning; the library only empties it
/// when the project is unloaded.
struct GroupTree : GroupNode
{
    GroupTree()
    {
        id = NBUUID::CreateLegacyWString(NBUUID());
        name = L"root";
    }

    /// The root keeps its id, its name, the context and the flags.
    void clear()
    {
        children.clear();
        entries.clear();
        memberNames.clear();
    }

    void* context = nullptr;
    bool flagA = false;
    std::vector<std::wstring> memberNames;
    std::map<std::wstring, std::unique_ptr<GroupEntry>> entries;
    bool flagB = false;
};

} // namespace Varnholt::Stratavox::Project
