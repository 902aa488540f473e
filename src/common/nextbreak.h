#pragma once
// Finding the end of a line in the text of a store. Its lines are short
// (a key and a number), so a call to memchr per line costs more than the
// search: eight bytes are looked at per step instead.

#include <bit>
#include <cstdint>
#include <cstring>

namespace tikvane {

// The first '\n' in [p, end), or end.
inline const char *NextBreak(const char *p, const char *end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101ULL;
        constexpr std::uint64_t highs = 0x8080808080808080ULL;
        constexpr std::uint64_t breaks = ones * std::uint64_t('\n');
        for (; end - p >= 8; p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t x = word ^ breaks;   // a zero byte where '\n' is
            // The lowest flag marks the first zero byte exactly.
            const std::uint64_t zeros = (x - ones) & ~x & highs;
            if (zeros)
                return p + (std::countr_zero(zeros) >> 3);
        }
    }
    while (p < end && *p != '\n')
        ++p;
    return p;
}

} // namespace tikvane
