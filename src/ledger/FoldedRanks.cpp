/*
 * Sorts the distinct texts met once under the folded comparison and turns their sorted places into
 * dense integer ranks, which rank() then reads by id.
 */
#include "ledger/FoldedRanks.h"

#include "platform/text/FoldedText.h"

#include <algorithm>

void FoldedRanks::finish()
{
    std::vector<std::string_view> texts(m_ids.size());
    for (std::uint32_t i = 0; i < texts.size(); ++i)
        texts[i] = m_ids.part(i, 0);
    std::vector<std::uint32_t> order(texts.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto cmp = [&](std::uint32_t a, std::uint32_t b) {
        return compareFoldedUtf8(texts[a].data(), texts[a].size(), texts[b].data(), texts[b].size());
    };
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return cmp(a, b) < 0; });
    m_rank.assign(texts.size() + 1, kNull);
    std::uint32_t r = kNull;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // A rank opens only where the folded comparison sees a difference: sorted texts whose
        // first two compare equal get 1, 1, 2.
        if (i == 0 || cmp(order[i - 1], order[i]) != 0)
            ++r;
        m_rank[order[i] + 1] = r;
        if (texts[order[i]].empty())
            m_emptyRank = r;
    }
}
