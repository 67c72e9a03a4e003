/*
 * Builds the XML of selections, layers, clips and deletions by nesting strings, with element() as
 * the common base. Selections go into leaf() or clip(); leaf() and combine() give tree nodes,
 * which layer() and deletions() place in a document part. A node carries no tag of its own, as
 * that depends on where it is placed. Text is inserted as it is, without escaping, so callers pass
 * valid markup and attribute text.
 */
#include <support/SegmentXml.h>

#include <boost/archive/iterators/base64_from_binary.hpp>
#include <boost/archive/iterators/transform_width.hpp>
#include <fmt/format.h>
#include <zlib.h>

namespace Varnholt::Stratavox::Testing::SegmentXml {
namespace {

std::string selection(const std::string& tag, const std::string& common, const std::string& geometry)
{
    return element(tag, element("CommonProperties", common) + geometry);
}

std::string volumeInfo(const std::string& prisms)
{
    return element("VolumeInfo", element("VolumeLists", prisms));
}

// Writes a node under the tag its parent chooses. A node without attributes counts as absent and
// gives no element; those from leaf() and combine() always have some.
std::string tagged(const std::string& tag, const TreeNode& node)
{
    return node.attributes.empty() ? "" : element(tag, node.children, node.attributes);
}

// Compresses the codes with zlib, in the byte order of the machine, and writes the result as
// Base64.
std::string pack(const std::vector<std::uint32_t>& codes)
{
    namespace iterators = boost::archive::iterators;
    using Base64 = iterators::base64_from_binary<iterators::transform_width<const Bytef*, 6, 8>>;

    const uLong size = codes.size() * sizeof(std::uint32_t);
    uLong packedSize = compressBound(size);
    std::vector<Bytef> packed(packedSize);
    // compress() lowers packedSize from the upper bound to the bytes really written, and only
    // those are encoded below.
    compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(codes.data()), size);
    return std::string(Base64(packed.data()), Base64(packed.data() + packedSize)) +
           std::string((3 - packedSize % 3) % 3, '=');
}

} // namespace

std::string element(const std::string& tag, const std::string& children, const std::string& attributes)
{
    return fmt::format("<{0} {1}>{2}</{0}>", tag, attributes, children);
}

std::string value(const std::string& tag, const std::string& value)
{
    return fmt::format(R"(<{} Value="{}"/>)", tag, value);
}

std::string planes(const std::string& tag, const Planes& planes)
{
    std::string list;
    for (const auto& p : planes)
        list += fmt::format(R"(<Plane X="{}" Y="{}" Z="{}" D="{}"/>)", p[0], p[1], p[2], p[3]);
    return element(tag, list);
}

// The normals point into the box, so a point lies inside where X*x + Y*y + Z*z + D is not negative
// for all six planes. With x from 2 to 5, the first two planes give 1 and 2 at x = 3, but 4 and -1
// at x = 6.
Planes sidesOf(const NBBox& box)
{
    const NBVector3d& min = box.getMin();
    const NBVector3d& max = box.getMax();
    return {{1, 0, 0, -min.x}, {-1, 0, 0, max.x}, {0, 1, 0, -min.y},
            {0, -1, 0, max.y}, {0, 0, 1, -min.z}, {0, 0, -1, max.z}};
}

// Bounds an upright prism by five planes facing inwards. The triangle must run counter-clockwise,
// or its side planes face outwards.
std::string prism(const std::array<NBVector2d, 3>& triangle, double bottom, double top)
{
    Planes list{{0, 0, 1, -bottom}, {0, 0, -1, top}};
    for (std::size_t i = 0; i < triangle.size(); ++i) {
        const NBVector2d edge = triangle[(i + 1) % triangle.size()] - triangle[i];
        // The edge turned left by 90 degrees, not scaled to unit length. In the triangle (0, 0),
        // (4, 0), (0, 4) the second edge is (-4, 4), which gives the normal (-4, -4) and D = 16:
        // inside is where x + y is at most 4.
        const NBVector2d inwards(-edge.y, edge.x);
        list.push_back({inwards.x, inwards.y, 0, -inwards.dot(triangle[i])});
    }
    return element("Volume", planes("Planes", list));
}

std::string rectangle(const NBBox& box, const std::string& common)
{
    const NBVector3d& min = box.getMin();
    const NBVector3d& max = box.getMax();
    // The rectangle is split along its diagonal from the lowest to the highest corner, and both
    // triangles run counter-clockwise as prism() needs.
    return selection("RectangleSelection", common,
                     volumeInfo(prism({{{min.x, min.y}, {max.x, min.y}, {max.x, max.y}}}, min.z, max.z) +
                                prism({{{min.x, min.y}, {max.x, max.y}, {min.x, max.y}}}, min.z, max.z)));
}

std::string lasso(const std::string& prisms, const std::string& common)
{
    return selection("LassoSelection", common, volumeInfo(prisms));
}

std::string plane(const std::array<double, 4>& plane, double distance, const std::string& common)
{
    return selection("PlaneSelection", common,
                     fmt::format(R"(<PlaneInfo PlaneX="{}" PlaneY="{}" PlaneZ="{}" PlaneDistance="{}" distance="{}"/>)",
                                 plane[0], plane[1], plane[2], plane[3], distance));
}

std::string multiPlane(const Planes& list, const std::string& common)
{
    return selection("MultiPlaneSelection", common, planes("PlaneList", list));
}

std::string sphere(const NBVector3d& centre, double radius, const std::string& common)
{
    const std::string one =
        fmt::format(R"(<Sphere X="{}" Y="{}" Z="{}" Radius="{}"/>)", centre.x, centre.y, centre.z, radius);
    return selection("SphereSelection", common, element("SphereInfo", element("SphereLists", one)));
}

std::string multi(const std::string& members, const std::string& common)
{
    return selection("MultiSelection", common, element("MultiSelectionList", members));
}

std::string octree(const std::string& attributes, const std::vector<std::uint32_t>& codes)
{
    // The attributes of the octree come from the caller and have to suit the codes, as nothing is
    // derived from them here.
    return selection("OctreeSelection", {}, fmt::format(R"(<OctreeInfo {} Data="{}"/>)", attributes, pack(codes)));
}

TreeNode leaf(const std::string& selection)
{
    return {R"(LeafNode="1")", element("ImpFilter", selection)};
}

TreeNode combine(int operation, const TreeNode& left, const TreeNode& right)
{
    // An empty child is left out altogether, so a node can have just one side.
    return {fmt::format(R"(LeafNode="0" OperationFlag="{}")", operation),
            tagged("LeftChildNode", left) + tagged("RightChildNode", right)};
}

std::string layer(const std::string& attributes, const TreeNode& root)
{
    return element("Layer", element("OperationTree", tagged("RootNode", root)), attributes);
}

std::string clip(bool clipOutside, const std::vector<std::string>& filters, const std::vector<Planes>& limitBoxes)
{
    std::string filterList;
    // The order attribute is the position in the list, counted from 0.
    for (std::size_t i = 0; i < filters.size(); ++i)
        filterList += element("GeometryVolumeFilter", filters[i], fmt::format(R"(GeometryVolumeFilterOrder="{}")", i));
    std::string boxList;
    // Each limit box is written as its list of planes, for which sidesOf() gives a suitable one.
    for (const Planes& box : limitBoxes)
        boxList += element("MultiPlaneFilter", planes("PlaneList", box));
    return element("ClipNode", element("AllGeometryVolumeFilters", filterList) + element("LimitBoxList", boxList) +
                                   value("ClipOutSide", clipOutside ? "1" : "0"));
}

std::string clipList(const std::string& clipNodes)
{
    return element("MultiSpatialFilter", element("AllSpatialFilters", clipNodes));
}

std::string regions(const std::string& layers, bool unassignedVisible)
{
    // The format "d" writes the flag as 1 or 0, where fmt would otherwise write true or false.
    const std::string unassigned = layer(fmt::format(R"(Visible="{:d}")", unassignedVisible));
    return element("RegionManager", element("DefaultLayer", unassigned) + element("RegionArray", layers));
}

std::string deletions(const TreeNode& root)
{
    // The tree hangs directly below DeleteRegion, without the OperationTree element that layer()
    // puts around it.
    return element("DeleteRegionManager", element("DeleteRegion", tagged("RootNode", root)));
}

std::string clips(const std::string& clipNodes)
{
    return element("ClipManager", clipList(clipNodes));
}

std::string limitBox(const NBOrientedBoundingBox& box, const std::string& attributes)
{
    // Corner indices, one row per face. Neighbours in a row differ in one bit, the last and the
    // first included, as in 4, 5, 7, 6. Rows 0 and 3, 1 and 4, and 2 and 5 share no corner, so
    // they are opposite faces. Each corner is written three times, which makes 24 vertices.
    constexpr std::array<std::array<std::size_t, 4>, 6> kFaces{
        {{4, 5, 7, 6}, {0, 2, 6, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}}};
    std::string faces;
    for (const auto& face : kFaces) {
        std::string vertices;
        for (const std::size_t corner : face) {
            const NBVector3d p = box.getCorners()[corner];
            vertices += fmt::format(R"(<Vertex x="{}" y="{}" z="{}"/>)", p.x, p.y, p.z);
        }
        faces += element("Face", vertices);
    }
    return element("LimitBox", faces, attributes);
}

} // namespace Varnholt::Stratavox::Testing::SegmentXml
