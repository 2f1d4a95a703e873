#pragma once

#include "ledger/ByteIds.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Ranks of texts in the order of the "VN" collation (compareFoldedUtf8):
// each distinct text is folded and compared once, however many rows hold it.
// Texts equal under folding share a rank; NULL comes before every text.
class FoldedRanks {
public:
    static constexpr std::uint32_t kNull = 0;

    // The id of a text (no data for NULL), stable until finish().
    std::uint32_t id(std::string_view text) { return text.data() ? m_ids.id(&text, 1) + 1 : kNull; }
    // Orders the texts met; then rank(id) is the text's place (kNull for NULL).
    void finish();
    std::uint32_t rank(std::uint32_t id) const { return m_rank[id]; }
    // The rank of "" if met, else a rank no text has.
    std::uint32_t emptyRank() const { return m_emptyRank; }

private:
    ByteIds m_ids;                       // id - 1
    std::vector<std::uint32_t> m_rank;
    std::uint32_t m_emptyRank = UINT32_MAX;
};
