#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Ranks of texts in the order of the "VN" collation (compareFoldedUtf8):
// each distinct text is folded and compared once, however many rows hold it.
// Texts equal under folding share a rank; NULL comes before every text.
class FoldedRanks {
public:
    static constexpr std::uint32_t kNull = 0;

    // The id of a text, stable until finish(); kNull for NULL.
    std::uint32_t id(const char *p, std::size_t n)
    {
        if (!p)
            return kNull;
        const std::string_view v(p, n);
        const auto it = m_ids.find(v);
        if (it != m_ids.end())
            return it->second;
        const auto id = std::uint32_t(m_texts.size() + 1);
        m_texts.push_back(&m_ids.emplace(std::string(v), id).first->first);
        return id;
    }
    // Orders the texts met; then rank(id) is the text's place (kNull for NULL).
    void finish();
    std::uint32_t rank(std::uint32_t id) const { return m_rank[id]; }
    // The rank of "" if met, else a rank no text has.
    std::uint32_t emptyRank() const { return m_emptyRank; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> m_ids;
    std::vector<const std::string *> m_texts;   // by id - 1
    std::vector<std::uint32_t> m_rank;
    std::uint32_t m_emptyRank = UINT32_MAX;
};
