#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Dense ids (0, 1, 2... as first met) for keys of one or more byte strings,
// a part with no data standing for NULL. Open addressing over one block.
class ByteIds {
public:
    // The id of the key made of parts[0..n), added when new (then *added).
    std::uint32_t id(const std::string_view *parts, int n, bool *added = nullptr);
    std::uint32_t size() const { return std::uint32_t(m_start.size()); }
    // Part k of the key with that id (no data for NULL).
    std::string_view part(std::uint32_t id, int k) const;

private:
    bool equal(std::uint32_t id, const std::string_view *parts, int n) const;
    void grow();

    std::string m_bytes;                  // each key: its parts as length (all ones for NULL) and bytes
    std::vector<std::uint32_t> m_start;   // by id, where its key starts in m_bytes
    std::vector<std::uint32_t> m_hash;    // by id
    std::vector<std::uint32_t> m_slots;   // id + 1, 0 for an empty slot
};
