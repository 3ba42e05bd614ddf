// The shortcuts of partcount's F (see count.cpp): the closed forms, the
// numbers of partitions and the table of remembered counts, shared by the
// recursion and by the iteration that stands in for it.
#pragma once

#include <cstdint>

#include "partcount.h"

namespace partcount_shortcuts {

using task::Integer;
using task::Long;

// Remembered counts, by E and K. With K > E a call has the single pass J = 0
// and returns the count of (E, K - 1) unchanged, so every K >= max(E, 4)
// shares one entry, that of K = max(E, 4); with E >= 4 the key's K is then
// at most its E.
//
// Only counts up to 2147483647 are ever returned, and only few keys have
// one: for each K from 4 to 121, E up to kMostE[K - 4] (K = 4 with E up to
// 6757, K = 5 up to 1569, K = 6 up to 703, ..., 121 from K = 40 on, and no
// K above 121). So the table holds a slot for each of them, K after K and E
// after E within each K: 16784 slots of 4 bytes, with no search and no
// collision, and the counts of neighbouring calls lie side by side, so a run
// touches few of the table's pages.
constexpr std::int32_t kMostK = 121;
constexpr std::int32_t kMostE[kMostK - 3] = {
    6757, 1569, 703, 431, 313, 251, 214, 191, 175, 163, 155, 149, 144, 140, 137, 134, 132, 130,
    129,  128,  127, 126, 125, 125, 124, 124, 123, 123, 123, 122, 122, 122, 122, 122, 122, 122};

// The first slot of each K; slots of K hold E = K .. kMostE[K - 4].
struct Layout {
  std::int32_t first[kMostK + 2];
};

constexpr Layout layout() {
  Layout table{};
  std::int32_t next = 0;
  for (std::int32_t k = 4; k <= kMostK; ++k) {
    table.first[k] = next;
    const std::int32_t most = k - 4 < 36 ? kMostE[k - 4] : kMostK;
    next += most - k + 1;
  }
  table.first[kMostK + 1] = next;
  return table;
}

constexpr Layout kLayout = layout();
constexpr std::int32_t kSlots = kLayout.first[kMostK + 1];
static_assert(kSlots == 16784);

// The count + 1 of each key; 0 for one not remembered yet.
inline std::uint32_t remembered[kSlots];

// The slot of the key (E, K), or -1 when no count of that key fits 32 bits.
inline std::int32_t slot_of(std::int32_t e, std::int32_t k) {
  const std::int32_t shared = e > 4 ? e : 4;
  if (k > shared) k = shared;
  if (k > kMostK || e < k) return -1;
  const std::int32_t most = k - 4 < 36 ? kMostE[k - 4] : kMostK;
  if (e > most) return -1;
  return kLayout.first[k] + (e - k);
}

inline bool recall(std::int32_t slot, Long& count) {
  if (slot < 0 || remembered[slot] == 0) return false;
  count = static_cast<std::int32_t>(remembered[slot] - 1);
  return true;
}

inline void remember(std::int32_t slot, Long count) {
  if (slot >= 0) remembered[slot] = static_cast<std::uint32_t>(count.value()) + 1;
}

// p(E), the number of partitions of E, for every E whose count fits 32 bits.
constexpr std::int32_t kMostPartitioned = 121;

struct Partitions {
  std::int32_t count[kMostPartitioned + 1];
};

constexpr Partitions partitions() {
  std::int64_t ways[kMostPartitioned + 1] = {1};
  for (std::int32_t part = 1; part <= kMostPartitioned; ++part) {
    for (std::int32_t e = part; e <= kMostPartitioned; ++e)
      ways[e] += ways[e - part];
  }
  Partitions table{};
  for (std::int32_t e = 0; e <= kMostPartitioned; ++e)
    table.count[e] = static_cast<std::int32_t>(ways[e]);
  return table;
}

constexpr Partitions kPartitions = partitions();
static_assert(kPartitions.count[kMostPartitioned] == 2056148051);

// E of a call with S >= 1 and K >= 2; at least -32767 * 32767 - 32768.
inline std::int32_t excess(Integer S, Integer T, Integer K) {
  return T.value() - K.value() * S.value();
}

// The count of F(S, T, K) when the call is known to return it normally.
inline bool settled(Integer S, Integer T, Integer K, Long& count) {
  if (K == 1) {
    count = 1;
    return true;
  }
  if (S < 1 || K < 2) return false;
  const std::int64_t e = excess(S, T, K);
  if (e < 0) {
    count = 0;
    return true;
  }
  if (K == 2) {
    count = static_cast<std::int32_t>(e / 2 + 1);
    return true;
  }
  if (K == 3) {
    // The nearest whole number to (E + 3)^2 / 12.
    count = static_cast<std::int32_t>(((e + 3) * (e + 3) + 6) / 12);
    return true;
  }
  if (e < K.value() && e <= kMostPartitioned) {
    count = kPartitions.count[e];
    return true;
  }
  return recall(slot_of(static_cast<std::int32_t>(e), K.value()), count);
}

}  // namespace partcount_shortcuts
