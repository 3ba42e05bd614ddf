// F with the outcome of the plain recursion and a small part of its work.
//
// Take a call F(S, T, K) with S >= 1 and K >= 2. Each of its passes has
// 1 <= S <= I <= T div K, so T - I lies in 0..T - 1 and K - 1 >= 1: no range
// check can fire in it or in any call below it; only the overflow check on
// SUM can stop it. Give each of the K terms its least value S; E = T - K * S
// is what is left to share out. The pass with I = S + J makes the call
// F(I, T - I, K - 1), whose own E is T - K * I = E - K * J, and the passes run
// for J = 0, 1, ... as long as that is not negative. So the whole tree of
// calls below F(S, T, K) (every count, every partial sum, the call in which
// an overflow fires and its depth below F(S, T, K)) depends on E and K alone.
// The count is the number of ways to split E into at most K parts.
//
// F keeps every pass and every check in the recursion's order and leaves out
// only calls that would return normally with a count known beforehand:
// - K = 1 returns 1;
// - E < 0 makes no pass and returns 0;
// - K = 2 and K = 3 have closed forms; their counts are at most 16383 and
//   89473024, so no partial sum of theirs can overflow;
// - K > E: the count is p(E), the number of all partitions of E, known for E
//   up to 121 (p(122) no longer fits 32 bits). Every count below such a call
//   is part of its own, so no partial sum can overflow there either. This
//   spares the chain of single passes, one call deep per K, that such a call
//   makes before K comes down to E;
// - for K >= 4, a count that a call with the same E and K has returned.
// Every other call is made as the recursion makes it. A run that stops thus
// stops in the same call, at the same depth, as the plain recursion.
// Calls with S < 1 or K < 1, where range checks can fire, are never left out.
#include <cstdint>

#include "count.h"

using namespace task;

namespace {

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
std::uint32_t remembered[kSlots];

// The slot of the key (E, K), or -1 when no count of that key fits 32 bits.
std::int32_t slot_of(std::int32_t e, std::int32_t k) {
  const std::int32_t shared = e > 4 ? e : 4;
  if (k > shared) k = shared;
  if (k > kMostK || e < k) return -1;
  const std::int32_t most = k - 4 < 36 ? kMostE[k - 4] : kMostK;
  if (e > most) return -1;
  return kLayout.first[k] + (e - k);
}

bool recall(std::int32_t slot, Long& count) {
  if (slot < 0 || remembered[slot] == 0) return false;
  count = static_cast<std::int32_t>(remembered[slot] - 1);
  return true;
}

void remember(std::int32_t slot, Long count) {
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
std::int32_t excess(Integer S, Integer T, Integer K) {
  return T.value() - K.value() * S.value();
}

// The count of F(S, T, K) when the call is known to return it normally.
bool settled(Integer S, Integer T, Integer K, Long& count) {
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

}  // namespace

Long F(Integer S, Integer T, Integer K) {
  TASK_CALL;
  if (K == 1) return 1;
  Long SUM = 0;
  Integer U = div(T, K);
  Integer I;
  for_to(I, S, U, [&] {
    // K - 1 is checked before T - I, as the passes take them.
    Integer K1 = K - 1;
    Integer T1 = T - I;
    Long COUNT;
    if (!settled(I, T1, K1, COUNT)) COUNT = F(I, T1, K1);
    SUM = SUM + COUNT;
  });
  if (S >= 1 && K >= 4) {
    const std::int32_t e = excess(S, T, K);
    if (e >= 0) remember(slot_of(e, K.value()), SUM);
  }
  return SUM;
}
