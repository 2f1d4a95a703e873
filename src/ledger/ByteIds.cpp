/*
 * Gives equal byte keys the same small number. A key's parts are hashed, its slot is searched step
 * by step in a table whose size is a power of two, and a new key is appended to one byte block
 * under the next id. Ids stay valid as the table grows, but a view from part points into that
 * block and may dangle once a key is added.
 */
#include "ledger/ByteIds.h"

#include <cstring>
#include <functional>

namespace {

constexpr std::uint32_t kNullPart = UINT32_MAX;

std::uint32_t lengthAt(const char *p)
{
    // Lengths lie between texts of any size, so they may be unaligned and are copied out.
    std::uint32_t n;
    std::memcpy(&n, p, sizeof n);
    return n;
}

} // namespace

std::uint32_t ByteIds::id(const std::string_view *parts, int n, bool *added)
{
    std::size_t h = std::size_t(n);
    for (int k = 0; k < n; ++k) {
        // A NULL part gets a fixed hash, as it has no bytes.
        const std::size_t ph = parts[k].data() ? std::hash<std::string_view>{}(parts[k]) : 0x9e3779b9u;
        h = (h ^ ph) * 0x100000001b3ULL + std::size_t(k);
    }
    const auto hash = std::uint32_t(h ^ (h >> 32));
    // Keeps the table at most half full, so the search below meets an empty slot: the 513th key
    // doubles 1024 slots.
    if (m_slots.empty() || (m_start.size() + 1) * 2 > m_slots.size())
        grow();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
        const std::uint32_t slot = m_slots[s];
        if (slot == 0) {
            const auto id = std::uint32_t(m_start.size());
            m_start.push_back(std::uint32_t(m_bytes.size()));
            m_hash.push_back(hash);
            for (int k = 0; k < n; ++k) {
                const std::uint32_t len = parts[k].data() ? std::uint32_t(parts[k].size()) : kNullPart;
                m_bytes.append(reinterpret_cast<const char *>(&len), sizeof len);
                m_bytes.append(parts[k]);
            }
            m_slots[s] = id + 1;
            if (added)
                *added = true;
            return id;
        }
        if (m_hash[slot - 1] == hash && equal(slot - 1, parts, n)) {
            if (added)
                *added = false;
            return slot - 1;
        }
    }
}

bool ByteIds::equal(std::uint32_t id, const std::string_view *parts, int n) const
{
    const char *p = m_bytes.data() + m_start[id];
    for (int k = 0; k < n; ++k) {
        const std::uint32_t len = lengthAt(p);
        p += sizeof len;
        if (!parts[k].data()) {
            if (len != kNullPart)
                return false;
            continue;
        }
        if (len != parts[k].size() || std::memcmp(p, parts[k].data(), len) != 0)
            return false;
        p += len;
    }
    return true;
}

std::string_view ByteIds::part(std::uint32_t id, int k) const
{
    // Parts have no end mark, so k must be below the number the key was added with.
    const char *p = m_bytes.data() + m_start[id];
    for (;;) {
        const std::uint32_t len = lengthAt(p);
        p += sizeof len;
        if (k-- == 0)
            return len == kNullPart ? std::string_view() : std::string_view(p, len);
        if (len != kNullPart)
            p += len;
    }
}

void ByteIds::grow()
{
    m_slots.assign(m_slots.empty() ? 1024 : m_slots.size() * 2, 0);
    const std::size_t mask = m_slots.size() - 1;
    for (std::uint32_t id = 0; id < m_start.size(); ++id) {
        std::size_t s = m_hash[id] & mask;
        while (m_slots[s] != 0)
            s = (s + 1) & mask;
        // Stored keys differ from each other, so no comparison is needed.
        m_slots[s] = id + 1;
    }
}
