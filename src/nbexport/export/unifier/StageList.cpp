/*
 * Runs stages one after another until one does not succeed, while other threads may cancel or ask
 * for progress. run() publishes the stages under m_lock and withdraws them on return and on an
 * exception alike, so cancel() and the getters reach a task only while it is published.
 */
#include <nbexport/export/unifier/StageList.h>

namespace Varnholt::Stratavox::Export {

NBCode StageList::run(std::span<const Stage> stages)
{
    m_current = 0;
    publish(stages);
    try {
        const NBCode code = runEach();
        publish({});
        return code;
    } catch (...) {
        publish({});
        throw;
    }
}

NBCode StageList::runEach()
{
    for (; m_current < m_stages.size(); ++m_current) {
        const NBCode code = m_cancelled ? NBCode::Cancelled : m_stages[m_current].task->run();
        // A cancel during the stage outranks the stage's own code, even Success.
        if (m_cancelled)
            return NBCode::Cancelled;
        if (code != NBCode::Success)
            return code;
    }
    return NBCode::Success;
}

void StageList::publish(std::span<const Stage> stages)
{
    const auto lock = m_lock.createScopeLock(true);
    m_stages = stages;
}

void StageList::cancel()
{
    {
        const std::scoped_lock finishing(m_finishing);
        // Set before the tasks are told, so that runEach() skips a stage that has not begun.
        m_cancelled = true;
    }
    const auto lock = m_lock.createScopeLock(false);
    for (const Stage& stage : m_stages)
        stage.task->cancel();
}

double StageList::getProgress() const
{
    const auto lock = m_lock.createScopeLock(false);
    // Read once, because runEach() advances it without taking this lock.
    const std::size_t current = m_current;
    if (current >= m_stages.size())
        return current > 0 ? 1.0 : 0.0;

    float progress = 0.0F;
    m_stages[current].task->getStatus(&progress, nullptr);
    // With weights 1 and 3 and the second stage half done: (3 * 0.5 + 1) / 4 = 0.625.
    double done = m_stages[current].weight * progress;
    double total = 0.0;
    for (std::size_t index = 0; index < m_stages.size(); ++index) {
        total += m_stages[index].weight;
        if (index < current)
            done += m_stages[index].weight;
    }
    return total > 0.0 ? done / total : 0.0;
}

std::wstring StageList::getStatusText() const
{
    const auto lock = m_lock.createScopeLock(false);
    std::wstring text = L"Completed";
    if (const std::size_t current = m_current; current < m_stages.size()) {
        float progress = 0.0F;
        m_stages[current].task->getStatus(&progress, &text);
    }
    return text;
}

} // namespace Varnholt::Stratavox::Export
