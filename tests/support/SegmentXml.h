#pragma once

#include <nbexport/foundation/geometry/NBOrientedBoundingBox.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// Project-file text for selections, layers, clips and limit boxes, spelt out without the element classes.
namespace Varnholt::Stratavox::Testing::SegmentXml {

/// X, Y, Z and D of each plane.
using Planes = std::vector<std::array<double, 4>>;

std::string element(const std::string& tag, const std::string& children, const std::string& attributes = {});
std::string value(const std::string& tag, const std::string& value);
std::string planes(const std::string& tag, const Planes& planes);
/// The six planes that hold the box between them.
Planes sidesOf(const NBBox& box);

/// A <Volume> between two heights, over a triangle whose corners run counter-clockwise.
std::string prism(const std::array<NBVector2d, 3>& triangle, double bottom, double top);

// Selections. `common` is the children of <CommonProperties>.
std::string rectangle(const NBBox& box, const std::string& common = {});
std::string lasso(const std::string& prisms, const std::string& common = {});
std::string plane(const std::array<double, 4>& plane, double distance, const std::string& common = {});
std::string multiPlane(const Planes& list, const std::string& common = {});
std::string sphere(const NBVector3d& centre, double radius, const std::string& common = {});
std::string multi(const std::string& members, const std::string& common = {});
/// `attributes` are those of <OctreeInfo> but for "Data", which packs `codes`.
std::string octree(const std::string& attributes, const std::vector<std::uint32_t>& codes);

/// A node of an operation tree, which its parent gives a tag. An empty one is absent.
struct TreeNode
{
    std::string attributes;
    std::string children;
};
TreeNode leaf(const std::string& selection);
TreeNode combine(int operation, const TreeNode& left, const TreeNode& right);

std::string layer(const std::string& attributes, const TreeNode& root = {});
/// A <ClipNode> whose filters are numbered in the order given.
std::string clip(bool clipOutside, const std::vector<std::string>& filters, const std::vector<Planes>& limitBoxes = {});
/// A <MultiSpatialFilter>.
std::string clipList(const std::string& clipNodes);

// The children of <PointCloudSegmentList>
std::string regions(const std::string& layers, bool unassignedVisible = true);
std::string deletions(const TreeNode& root);
std::string clips(const std::string& clipNodes);

std::string limitBox(const NBOrientedBoundingBox& box, const std::string& attributes);

} // namespace Varnholt::Stratavox::Testing::SegmentXml
