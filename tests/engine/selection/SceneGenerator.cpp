/*
 * Fills selection records with random geometry and builds, alongside each, a predicate that
 * answers by plain arithmetic which points it holds. Control runs from the layers down through
 * operation trees to leaves, where a shape is made and then wrapped in its transform, inversion,
 * limits and clips. The predicates are nested closures over copies, so they stay valid when the
 * records change or go away. Every random choice draws from one shared engine, so adding, dropping
 * or reordering a draw changes the rest of the scene for a given seed.
 */
#include <engine/selection/SceneGenerator.h>

#include <nbexport/engine/selection/NBOctreeStructureVec.h>

#include <algorithm>

namespace Varnholt::Stratavox::Testing {
namespace {

using Holds = SceneGenerator::Holds;

// Without members the answer is false, so an empty union selects nothing.
Holds anyOf(std::vector<Holds> members)
{
    return [members = std::move(members)](const NBVector3d& p, const std::wstring& id) {
        return std::any_of(members.begin(), members.end(), [&](const Holds& member) { return member(p, id); });
    };
}

Holds both(const Holds& a, const Holds& b)
{
    return [=](const NBVector3d& p, const std::wstring& id) { return a(p, id) && b(p, id); };
}

Holds opposite(const Holds& holds)
{
    return [=](const NBVector3d& p, const std::wstring& id) { return !holds(p, id); };
}

Holds always(bool answer)
{
    return [=](const NBVector3d&, const std::wstring&) { return answer; };
}

// The point is moved before the test, so `transform` leads from the caller's frame into the frame
// that `holds` was built in.
Holds through(const NBTransform& transform, const Holds& holds)
{
    return [=](const NBVector3d& p, const std::wstring& id) { return holds(transform * p, id); };
}

} // namespace

SceneGenerator::SceneGenerator(unsigned seed, const NBVector3d& centre, std::vector<std::wstring> scanIds)
    : m_random(seed), m_centre(centre), m_scanIds(std::move(scanIds))
{}

bool SceneGenerator::chance(double probability)
{
    return between(0, 1) < probability;
}

double SceneGenerator::between(double low, double high)
{
    return std::uniform_real_distribution(low, high)(m_random);
}

NBVector3d SceneGenerator::offset(double reach)
{
    // Braces evaluate their elements from left to right, which fixes the order of the draws;
    // function arguments would leave it to the compiler.
    return {between(-reach, reach), between(-reach, reach), between(-reach, reach)};
}

NBVector3d SceneGenerator::position()
{
    return m_centre + offset(7);
}

Holds SceneGenerator::planes(std::vector<NBPlane>& list, int count)
{
    // Every new plane passes 3 to 8 m behind this point and faces it, so the planes always have a
    // common region. With a count of 0 nothing is added, and an empty list holds everywhere.
    const NBVector3d inside = position();
    for (int i = 0; i < count; ++i) {
        const NBVector3d normal = offset(1).normalized();
        list.emplace_back(normal, inside - normal * between(3, 8));
    }
    return [list](const NBVector3d& p, const std::wstring&) {
        return std::all_of(list.begin(), list.end(),
                           [&](const NBPlane& plane) { return plane.getNormal().dot(p) + plane.getDistance() >= 0; });
    };
}

Holds SceneGenerator::prisms(std::vector<alTriangleSelectionVolume>& volumes, int count)
{
    std::vector<Holds> members(count);
    // The reference from emplace_back is used up before the next one can move the volumes, and the
    // predicate keeps its own copy of the planes.
    for (Holds& member : members)
        member = planes(volumes.emplace_back().planes, 5);
    return anyOf(members);
}

Holds SceneGenerator::slab(NBPlane& plane, double& distance)
{
    const NBVector3d normal = offset(1).normalized();
    const NBVector3d point = position();
    plane = NBPlane(normal, point);
    // Must be set before the lambda is made, because the capture copies the value behind the
    // reference at that moment.
    distance = between(0.1, 6);
    return [=](const NBVector3d& p, const std::wstring&) { return std::abs(normal.dot(p - point)) <= distance; };
}

// A point must be kept by every clip, while within one clip it is enough to lie in any filter.
// With no clip, which is the case 60% of the time, everything is kept.
Holds SceneGenerator::clips(ClipManagerNode& node)
{
    Holds kept = always(true);
    while (chance(0.4)) {
        ClipNode& clip = node.clips.emplace_back();
        std::vector<Holds> filters;
        const auto add = [&](const Holds& filter, std::vector<MultiPlaneFilterNode>& limitBoxes) {
            // Each filter is paired with the limit box at the same index of the matching list, so
            // both lists must grow together. Half of the limit boxes have no planes and limit
            // nothing.
            filters.push_back(both(filter, planes(limitBoxes.emplace_back().planes, chance(0.5) ? 6 : 0)));
        };
        if (chance(0.4))
            add(prisms(clip.rectangles.emplace_back().volumes, 2), clip.rectangleLimitBoxes);
        if (chance(0.4))
            add(prisms(clip.lassos.emplace_back().volumes, 3), clip.lassoLimitBoxes);
        if (chance(0.4))
            add(planes(clip.multiPlanes.emplace_back().planes, 4), clip.multiPlaneLimitBoxes);
        // Added without a draw, so a clip has at least one filter. An empty union would make
        // clipOutside drop every point.
        PlaneGeometryVolumeFilterNode& plane = clip.planes.emplace_back();
        add(slab(plane.plane, plane.distance), clip.planeLimitBoxes);

        clip.clipOutside = chance(0.5);
        kept = both(kept, clip.clipOutside ? anyOf(filters) : opposite(anyOf(filters)));
    }
    return kept;
}

template <typename Node>
Holds SceneGenerator::selection(Node& node)
{
    if (chance(0.5)) {
        NBRotationMatrix turn = NBRotationMatrix::fromEulerDegrees(offset(180));
        turn.scale({between(0.7, 1.5), 1, 1});
        // Takes the scene's centre to a random position within 7 m per axis of it, so the shapes,
        // which are drawn around the centre, still meet the points. The uneven scale turns spheres
        // into ellipsoids in the world.
        node.globalTransform = NBTransform(turn, position()) * NBTransform::fromTranslation(-m_centre);
    }
    Holds holds = shape(node);
    // The members of a multi-selection carry their own transforms and take world points. Its own
    // transform still applies to its limit box and clips below.
    if (!std::is_same_v<Node, MultiSelectionNode>)
        holds = through(node.globalTransform, holds);

    // Inversion comes before the limits, the scan choice and the clips. Done later, it would
    // select everything beyond the limit box and in the other scans.
    node.inverted = chance(0.25);
    if (node.inverted)
        holds = opposite(holds);
    // Drawn and stored even when the limit box is off, so the engine has to honour the flag rather
    // than the presence of planes.
    const Holds limits = planes(node.limitBoxPlanes, 6);
    node.limitBoxEnabled = chance(0.25);
    if (node.limitBoxEnabled)
        holds = both(holds, through(node.globalTransform, limits));
    if (chance(0.25)) {
        const std::wstring chosen = m_scanIds[m_random() % m_scanIds.size()];
        node.trees.emplace_back().fileId = chosen;
        holds = both(holds, [=](const NBVector3d&, const std::wstring& id) { return id == chosen; });
    }
    return chance(0.25) ? both(holds, through(node.globalTransform, clips(node.clipManager))) : holds;
}

Holds SceneGenerator::shape(SphereSelectionNode& node)
{
    node.spheres = {{position(), between(1, 9)}, {position(), between(1, 9)}};
    return [spheres = node.spheres](const NBVector3d& p, const std::wstring&) {
        return p.distanceTo(spheres[0].centre) <= spheres[0].radius ||
               p.distanceTo(spheres[1].centre) <= spheres[1].radius;
    };
}

Holds SceneGenerator::shape(OctreeSelectionNode& node)
{
    constexpr unsigned kDepth = 3;
    constexpr double kCell = 2.25;
    // Eight cells of 2.25 m make 18 m per axis, which is 9 m to either side of the centre before
    // the random shift.
    const NBVector3d min = m_centre - NBVector3d(9, 9, 9) + offset(2);
    const NBMortonCodeHelper grid(min, kCell, kDepth);

    // A solid ball of cells with a few holes, so that containers lie wholly inside, wholly outside and across.
    const NBVector3d ball = position();
    std::vector<std::uint32_t> codes;
    std::vector<NBBox> cells;
    // Runs from 511 down to 0, so the structure receives its codes in descending order.
    for (std::uint32_t code = 1U << (3 * kDepth); code-- > 0;) {
        const NBVector3d corner = grid.code64ToPoint(code);
        if (corner.distanceTo(ball) < 9 && chance(0.98)) {
            codes.push_back(code);
            cells.emplace_back(corner, corner + NBVector3d(kCell, kCell, kCell));
        }
    }
    node.structure = std::make_shared<NBOctreeStructureVec>(grid, kDepth, codes);
    return [cells](const NBVector3d& p, const std::wstring&) {
        return std::any_of(cells.begin(), cells.end(), [&](const NBBox& cell) { return cell.pointInBox(p); });
    };
}

Holds SceneGenerator::shape(MultiSelectionNode& node)
{
    // Nesting has no depth limit. It ends by chance, as only the last list leads back here, three
    // times in ten. If no list gets a member, the selection is empty.
    std::vector<Holds> members;
    const auto maybeAdd = [&](auto& list) {
        if (chance(0.3))
            members.push_back(selection(list.emplace_back()));
    };
    maybeAdd(node.rectangles);
    maybeAdd(node.lassos);
    maybeAdd(node.planes);
    maybeAdd(node.multiPlanes);
    maybeAdd(node.octrees);
    maybeAdd(node.spheres);
    maybeAdd(node.multiSelections);
    return anyOf(members);
}

template <typename Node>
Holds SceneGenerator::leaf(OperationTreeNodeIntermNode& node)
{
    const auto made = std::make_shared<Node>();
    // The node and `made` share one object, so what is filled in afterwards is seen through the
    // node.
    node.selection = made;
    return selection(*made);
}

Holds SceneGenerator::tree(OperationTreeNodeIntermNode& node, int depth)
{
    // Leaves the node untouched, and the empty function tells the caller that there is nothing to
    // combine.
    if (chance(0.15))
        return {};
    if (depth == 0 || chance(0.3)) {
        constexpr std::array kKinds{
            &SceneGenerator::leaf<RectangleSelectionNode>, &SceneGenerator::leaf<LassoSelectionNode>,
            &SceneGenerator::leaf<PlaneSelectionNode>,     &SceneGenerator::leaf<MultiPlaneSelectionNode>,
            &SceneGenerator::leaf<SphereSelectionNode>,    &SceneGenerator::leaf<OctreeSelectionNode>,
            &SceneGenerator::leaf<MultiSelectionNode>};
        return (this->*kKinds[m_random() % kKinds.size()])(node);
    }

    const auto leftNode = std::make_shared<OperationTreeNodeIntermNode>();
    const auto rightNode = std::make_shared<OperationTreeNodeIntermNode>();
    // The children are attached first and filled through their pointers by the calls below.
    node = {static_cast<TreeOperation>(m_random() % 3), nullptr, leftNode, rightNode};
    const Holds left = tree(*leftNode, depth - 1);
    const Holds right = tree(*rightNode, depth - 1);
    // An absent side leaves the other one as it is, whatever the operation: a difference without
    // its left side gives the right side, not the opposite of it. If both are absent the result is
    // empty too.
    if (!left || !right)
        return left ? left : right;
    if (node.operation == TreeOperation::Union)
        return anyOf({left, right});
    return both(left, node.operation == TreeOperation::Intersection ? right : opposite(right));
}

// Later layers win over earlier ones. A point in a visible first layer and a hidden third one is
// hidden; with the two flags swapped it shows. Deleted regions and clips come last and can only
// take points away.
Holds SceneGenerator::segments(PointCloudSegmentsNode& node)
{
    node.defaultLayer.emplace().visible = chance(0.7);
    Holds shown = always(node.defaultLayer->visible);
    for (int i = 0; i < 3; ++i) {
        LayerNode& layer = node.layers.emplace_back();
        layer.visible = chance(0.5);
        layer.removed = chance(0.15);
        // The tree is drawn before `removed` is looked at, so removed layers carry real geometry
        // that must have no effect.
        if (const Holds holds = tree(layer.operationTree, 2); holds && !layer.removed)
            shown = layer.visible ? anyOf({holds, shown}) : both(opposite(holds), shown);
    }
    if (const Holds deleted = tree(node.deleteRegions.emplace(), 2))
        shown = both(opposite(deleted), shown);
    return both(clips(node.clipManager.emplace()), shown);
}

} // namespace Varnholt::Stratavox::Testing
