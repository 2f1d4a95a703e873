#include "ledger/FoldedRanks.h"

#include "platform/text/FoldedText.h"

#include <algorithm>

void FoldedRanks::finish()
{
    std::vector<std::uint32_t> order(m_texts.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto cmp = [this](std::uint32_t a, std::uint32_t b) {
        const std::string &x = *m_texts[a], &y = *m_texts[b];
        return compareFoldedUtf8(x.data(), x.size(), y.data(), y.size());
    };
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return cmp(a, b) < 0; });
    m_rank.assign(m_texts.size() + 1, kNull);
    std::uint32_t r = kNull;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || cmp(order[i - 1], order[i]) != 0)
            ++r;
        m_rank[order[i] + 1] = r;
        if (m_texts[order[i]]->empty())
            m_emptyRank = r;
    }
}
