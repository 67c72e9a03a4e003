#pragma once

#include <nbexport/engine/scan/VoxelTreeNode.h>
#include <nbexport/foundation/NBCode.h>
#include <nbexport/project/readers/ISerializable.h>
#include <nbexport/project/readers/ScanLocator.h>

#include <string>
#include <vector>

namespace Varnholt::Stratavox {

class CnbpVoxelTreeNodes;
class CnbpVoxelTreeRunTime;

namespace Project {

/// Reads one scan's record, finds its file and checks that file's magic and version.
class ProjectVoxelTree final : public ISerializable
{
public:
    ProjectVoxelTree() : ISerializable("VoxelTreeRunTime") {}

    /// Failure without an element or for a malformed class list, `FileNotFound`, or else the file check's code.
    /// What is wrong with a list or a file is logged.
    NBCode load(const CnbpVoxelTreeRunTime* element, const ScanLocator& locator);

    const VoxelTreeNode& getNode() const { return m_node; }

private:
    VoxelTreeNode m_node;
};

/// Reads the scans of a project.
class ProjectVoxelTreeNodes final : public ISerializable
{
public:
    ProjectVoxelTreeNodes(std::vector<std::wstring> searchPaths, std::wstring projectDirectory);

    /// The code of the last scan that did not load, else `OlderScanVersion` if any scan is one, else success.
    /// Failure, at once, without an element or for a malformed class list.
    NBCode load(const CnbpVoxelTreeNodes* nodesElement);

    /// In the file's order: the scans that can be loaded, and those whose file is missing.
    const std::vector<ProjectVoxelTree>& getTrees() const { return m_trees; }

private:
    ScanLocator m_locator;
    std::vector<ProjectVoxelTree> m_trees;
};

} // namespace Project
} // namespace Varnholt::Stratavox
