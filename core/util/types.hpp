#pragma once
// Shared array types and the missing-value marker used by every layer.

#include <string>
#include <vector>

namespace telvor {

// A complex number, or a (low, high) pair of limits where (0, 0) means "none".
struct complex {
    double re = 0.0;
    double im = 0.0;
    friend bool operator==(const complex&, const complex&) = default;
};

using arofdouble = std::vector<double>;
using ararofdouble = std::vector<arofdouble>;
using arararofdouble = std::vector<ararofdouble>;
using aroffloat = std::vector<long double>;
using araroffloat = std::vector<aroffloat>;
using arofint = std::vector<int>;
using arofbool = std::vector<bool>;
using ararofbool = std::vector<arofbool>;
using arofstr = std::vector<std::string>;
using arofcomplex = std::vector<complex>;
using ararofcomplex = std::vector<arofcomplex>;
using arararofcomplex = std::vector<ararofcomplex>;

// Marks an absent value in every data array; printed as "*".
inline constexpr double MissingValue = 123456789.0;

inline bool isMissing(double v) { return v == MissingValue; }

}  // namespace telvor
