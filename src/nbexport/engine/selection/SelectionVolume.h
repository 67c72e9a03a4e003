#pragma once

#include <nbexport/engine/selection/SelectionCell.h>

#include <memory>
#include <string_view>
#include <vector>

namespace Varnholt::Stratavox {

/// A set of points in space. Selections, clips, regions and the limit box all come down to one.
/// Immutable and cheap to copy; any thread may ask it.
class SelectionVolume
{
public:
    /// What a volume is made of; see SelectionShapes.h.
    class Shape
    {
    public:
        virtual ~Shape() = default;
        [[nodiscard]] virtual bool contains(const NBVector3d& point, std::wstring_view scanId) const = 0;
        [[nodiscard]] virtual SelectionVolume within(const SelectionCell& cell) const = 0;
    };

    struct Rule;

    /// Holds nothing.
    SelectionVolume() = default;
    explicit SelectionVolume(std::shared_ptr<const Shape> shape);

    [[nodiscard]] static SelectionVolume nothing() { return {}; }
    [[nodiscard]] static SelectionVolume everything();

    /// The first rule that applies to a point decides whether it is held; `otherwise` decides when none does.
    /// A chain of unions, intersections and differences is such a list, and stays flat however long it is.
    [[nodiscard]] static SelectionVolume byFirstRule(std::vector<Rule> rules, bool otherwise);
    [[nodiscard]] static SelectionVolume unionOf(const std::vector<SelectionVolume>& members);
    [[nodiscard]] static SelectionVolume intersectionOf(const std::vector<SelectionVolume>& members);

    [[nodiscard]] SelectionVolume complement() const;

    /// The points that `transform` carries into this volume.
    [[nodiscard]] SelectionVolume seenThrough(const NBTransform& transform) const;

    [[nodiscard]] bool isNothing() const { return !m_shape && !m_holdsEverything; }
    [[nodiscard]] bool isEverything() const { return !m_shape && m_holdsEverything; }

    [[nodiscard]] bool contains(const NBVector3d& point, std::wstring_view scanId) const
    {
        return m_shape ? m_shape->contains(point, scanId) : m_holdsEverything;
    }

    /// A volume that answers like this one for the points of `cell`, without the tests that the cell settles.
    /// It is `nothing()` or `everything()` when the cell settles them all.
    [[nodiscard]] SelectionVolume within(const SelectionCell& cell) const
    {
        return m_shape ? m_shape->within(cell) : *this;
    }

private:
    std::shared_ptr<const Shape> m_shape;
    bool m_holdsEverything = false;
};

struct SelectionVolume::Rule
{
    SelectionVolume volume;
    bool appliesInside = true; ///< Whether the rule speaks of the points inside `volume` or of those outside it.
    bool holds = true;         ///< What it says of them.

    [[nodiscard]] static Rule add(SelectionVolume volume) { return {std::move(volume), true, true}; }
    [[nodiscard]] static Rule remove(SelectionVolume volume) { return {std::move(volume), true, false}; }
    [[nodiscard]] static Rule keepOnly(SelectionVolume volume) { return {std::move(volume), false, false}; }
};

} // namespace Varnholt::Stratavox
