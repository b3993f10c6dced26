#pragma once
// A dense square matrix stored row by row in one block, for the small normal
// equations of the inversion (tens to a hundred unknowns): one allocation,
// cache-friendly sums such as A + lambda * R, and no copy into the solver.

#include <cstddef>
#include <vector>

namespace telvor {

struct SquareMatrix {
    int n = 0;
    std::vector<double> a;  // element (i, j) at a[i * n + j]

    SquareMatrix() = default;
    explicit SquareMatrix(int size, double fill = 0.0)
        : n(size), a(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), fill) {}

    double& operator()(int i, int j) { return a[static_cast<std::size_t>(i) * n + j]; }
    double operator()(int i, int j) const { return a[static_cast<std::size_t>(i) * n + j]; }
    double* row(int i) { return a.data() + static_cast<std::size_t>(i) * n; }
    const double* row(int i) const { return a.data() + static_cast<std::size_t>(i) * n; }
};

}  // namespace telvor
