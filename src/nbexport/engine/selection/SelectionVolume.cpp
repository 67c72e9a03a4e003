/*
 * Combines volumes through one mechanism: an ordered list of rules, of which the first that
 * applies to a point decides, with a default for the rest. Union, intersection and complement
 * differ only in their rules and default. Every list passes through byFirstRule, which reduces it
 * to a constant or a single volume where it can. Narrowing to a cell builds a new, shorter list
 * and leaves the shared shape untouched.
 */
#include <nbexport/engine/selection/SelectionVolume.h>

#include <algorithm>
#include <utility>

namespace Varnholt::Stratavox {
namespace {

using Rule = SelectionVolume::Rule;

bool appliesEverywhere(const Rule& rule)
{
    // A rule that applies outside its volume covers every point when that volume is empty.
    return rule.appliesInside ? rule.volume.isEverything() : rule.volume.isNothing();
}

bool appliesNowhere(const Rule& rule)
{
    return rule.appliesInside ? rule.volume.isNothing() : rule.volume.isEverything();
}

class RuleList final : public SelectionVolume::Shape
{
public:
    RuleList(std::vector<Rule> rules, bool otherwise) : m_rules(std::move(rules)), m_otherwise(otherwise) {}

    bool contains(const NBVector3d& point, std::wstring_view scanId) const override
    {
        for (const Rule& rule : m_rules) {
            if (rule.volume.contains(point, scanId) == rule.appliesInside)
                return rule.holds;
        }
        return m_otherwise;
    }

    SelectionVolume within(const SelectionCell& cell) const override
    {
        std::vector<Rule> open;
        for (const Rule& rule : m_rules) {
            Rule narrowed{rule.volume.within(cell), rule.appliesInside, rule.holds};
            // Once a rule covers the whole cell, later ones are out of reach and its result
            // becomes the default. With remove A, add B and a cell outside A but within B, A is
            // dropped, B covers the cell and the result is everything.
            if (appliesEverywhere(narrowed))
                return SelectionVolume::byFirstRule(std::move(open), rule.holds);
            if (!appliesNowhere(narrowed))
                open.push_back(std::move(narrowed));
        }
        return SelectionVolume::byFirstRule(std::move(open), m_otherwise);
    }

private:
    std::vector<Rule> m_rules;
    bool m_otherwise;
};

class TransformedView final : public SelectionVolume::Shape
{
public:
    TransformedView(SelectionVolume volume, const NBTransform& transform)
        : m_volume(std::move(volume)), m_transform(transform)
    {}

    bool contains(const NBVector3d& point, std::wstring_view scanId) const override
    {
        // The point is moved into the volume's own frame, so the transform leads from the viewer
        // to the volume.
        return m_volume.contains(m_transform * point, scanId);
    }

    SelectionVolume within(const SelectionCell& cell) const override
    {
        // The narrowed volume is still in its own frame and has to be wrapped again. A constant
        // comes back unwrapped, so a settled cell stays recognisable as settled.
        return m_volume.within(cell.transformedBy(m_transform)).seenThrough(m_transform);
    }

private:
    SelectionVolume m_volume;
    NBTransform m_transform;
};

std::vector<Rule> oneRuleEach(const std::vector<SelectionVolume>& members, Rule (*makeRule)(SelectionVolume))
{
    std::vector<Rule> rules;
    rules.reserve(members.size());
    for (const SelectionVolume& member : members)
        rules.push_back(makeRule(member));
    return rules;
}

} // namespace

SelectionVolume::SelectionVolume(std::shared_ptr<const Shape> shape) : m_shape(std::move(shape)) {}

SelectionVolume SelectionVolume::everything()
{
    SelectionVolume volume;
    volume.m_holdsEverything = true;
    return volume;
}

SelectionVolume SelectionVolume::byFirstRule(std::vector<Rule> rules, bool otherwise)
{
    // This comes first because it may change the default against which trailing rules are compared
    // below.
    if (const auto last = std::find_if(rules.begin(), rules.end(), appliesEverywhere); last != rules.end()) {
        otherwise = last->holds;
        rules.erase(last, rules.end());
    }
    // Rules that never apply must go before the loop, since one at the end could stop it early.
    std::erase_if(rules, appliesNowhere);
    // Only trailing rules may go. With a default of true, the add in remove A, add B changes
    // nothing, but in add B, remove A it shields the points that lie in both.
    while (!rules.empty() && rules.back().holds == otherwise)
        rules.pop_back();

    if (rules.empty())
        return otherwise ? everything() : nothing();
    // The default is now the opposite of the last rule's result. A lone rule that holds inside, or
    // rejects outside, therefore describes exactly its volume and needs no list.
    if (rules.size() == 1 && rules.front().appliesInside == rules.front().holds)
        return rules.front().volume;
    return SelectionVolume(std::make_shared<RuleList>(std::move(rules), otherwise));
}

SelectionVolume SelectionVolume::unionOf(const std::vector<SelectionVolume>& members)
{
    // Without members the default remains: a union of none is nothing, an intersection of none
    // everything.
    return byFirstRule(oneRuleEach(members, Rule::add), false);
}

SelectionVolume SelectionVolume::intersectionOf(const std::vector<SelectionVolume>& members)
{
    return byFirstRule(oneRuleEach(members, Rule::keepOnly), true);
}

SelectionVolume SelectionVolume::complement() const
{
    return byFirstRule({Rule::remove(*this)}, true);
}

SelectionVolume SelectionVolume::seenThrough(const NBTransform& transform) const
{
    // Constants look the same from any frame, and skipping the identity saves a transform per
    // point.
    if (!m_shape || transform == NBTransform::identity())
        return *this;
    return SelectionVolume(std::make_shared<TransformedView>(*this, transform));
}

} // namespace Varnholt::Stratavox
