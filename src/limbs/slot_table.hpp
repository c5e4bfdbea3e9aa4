// SlotTable: a fixed table of double slots addressed by int, every index checked in checked
// builds.
#pragma once

#include <array>
#include <cstddef>

#include "checks.hpp"

namespace primi {

template <int SLOTS>
struct SlotTable {
  std::array<double, SLOTS> slots{};

  double& operator[](int i) {
    PRIMI_ASSERT(i >= 0 && i < SLOTS);
    return slots[static_cast<std::size_t>(i)];
  }
  const double& operator[](int i) const {
    PRIMI_ASSERT(i >= 0 && i < SLOTS);
    return slots[static_cast<std::size_t>(i)];
  }
  // For the hot loops that the vectoriser wants on plain pointers.
  double* data() { return slots.data(); }
  const double* data() const { return slots.data(); }
  static constexpr int size() { return SLOTS; }

  bool operator==(const SlotTable&) const = default;
};

}  // namespace primi
