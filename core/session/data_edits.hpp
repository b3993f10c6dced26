#pragma once
// Edits of the observed data that reach over the whole profile: the weight
// of one frequency at every station and the deletion of frequencies. Each
// refreshes the stations it changed and records one undo step.

#include <vector>

#include "core/session/session.hpp"

namespace telvor {

// Sets the weight of `frequency` in row `row` of data kind `kind` at every
// station that has an observed value there. A weight outside 0..1 (or not a
// number) changes nothing. Returns how many stations took it.
int SetFrequencyWeight(Session& session, int kind, int row, int frequency, double weight);

// Clears the listed frequencies at every station, for every data kind and
// row: observed and calculated values become MissingValue and the weights
// 0. Returns how many stations changed.
int DeleteFrequencies(Session& session, const std::vector<int>& frequencies);

}  // namespace telvor
