#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

/// The median of `values` (not empty).
inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/// The least of `values` (not empty): the run that other work on the machine disturbed least.
inline double minimum(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

/// Each of `over` divided by its partner in `under`.
inline std::vector<double> ratios(const std::vector<double>& over,
                                  const std::vector<double>& under) {
  std::vector<double> result;
  for (std::size_t i = 0; i < over.size(); ++i) {
    result.push_back(over[i] / under[i]);
  }
  return result;
}

}  // namespace bench
