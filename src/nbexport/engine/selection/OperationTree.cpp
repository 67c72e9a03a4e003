#include <nbexport/engine/selection/OperationTree.h>

#include <nbexport/engine/selection/alPointSelect.h>

#include <optional>

namespace Varnholt::Stratavox {
namespace {

using Node = OperationTreeNodeIntermNode;
using Rule = SelectionVolume::Rule;

Rule ruleFor(TreeOperation operation, SelectionVolume right)
{
    if (operation == TreeOperation::Intersection)
        return Rule::keepOnly(std::move(right));
    return operation == TreeOperation::Difference ? Rule::remove(std::move(right)) : Rule::add(std::move(right));
}

/// Nothing for an absent node. Each edit of a user puts a new root over the earlier tree, so the left side is the long
/// one: it is walked in a loop and becomes one flat list, the latest edit first.
std::optional<SelectionVolume> volumeOf(const Node* node)
{
    std::vector<Rule> rules;
    for (; node != nullptr && !node->selection; node = node->left.get()) {
        if (std::optional<SelectionVolume> right = volumeOf(node->right.get()))
            rules.push_back(ruleFor(node->operation, std::move(*right)));
    }

    if (node != nullptr)
        rules.push_back(Rule::add(alPointSelect::createSelection(*node->selection)));
    else if (!rules.empty())
        rules.back() = Rule::add(rules.back().volume); // Without a left child, the right one stands for its parent.
    else
        return std::nullopt;
    return SelectionVolume::byFirstRule(std::move(rules), false);
}

} // namespace

OperationTree::OperationTree(const OperationTreeIntermNode& root)
    : m_volume(volumeOf(&root).value_or(SelectionVolume::nothing()))
{}

} // namespace Varnholt::Stratavox
