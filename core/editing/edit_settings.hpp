#pragma once
// The setting values model editing needs, as a plain record: the program fills
// it from its settings, tests and the command line use the built-in values.

#include <array>

#include "core/data/profile.hpp"

namespace telvor {

// Element quantities: the two layer parameters, then thickness and depth.
inline constexpr int QuantityThickness = 2;
inline constexpr int QuantityDepth = 3;
inline constexpr int QuantityCount = 4;

// How a parameter is drawn and averaged: 0 logarithmic, 1 linear.
inline constexpr int LogScale = 0;
inline constexpr int LinearScale = 1;

struct EditSettings {
    // Absolute range of each value (low, high); edits clamp to it.
    std::array<complex, ParamKindCount> ParameterBounds{{{1e-4, 1e8}, {0.0, 90.0}}};
    complex ThicknessBounds{0.01, 27.0};
    // Limits the table's "Default limits" applies.
    std::array<complex, ParamKindCount> DefaultParameterLimits{{{0.01, 1e6}, {0.0, 50.0}}};
    complex DefaultThicknessLimits{0.05, 3.0};
    // Values the table's "Default values" and paste of an unused parameter write.
    std::array<double, ParamKindCount> DefaultValue{100.0, 0.0};
    double DefaultThickness = 0.3;
    std::array<int, ParamKindCount> ParameterScaleKind{LogScale, LinearScale};

    // Absolute range of a quantity; depths have none, (0, 0).
    complex absoluteBounds(int quantity) const {
        if (quantity >= 0 && quantity < ParamKindCount) return ParameterBounds[quantity];
        if (quantity == QuantityThickness) return ThicknessBounds;
        return {};
    }
    complex defaultLimits(int quantity) const {
        if (quantity >= 0 && quantity < ParamKindCount) return DefaultParameterLimits[quantity];
        if (quantity == QuantityThickness) return DefaultThicknessLimits;
        return {};
    }
    bool isLogScale(int param) const {
        return param >= 0 && param < ParamKindCount && ParameterScaleKind[param] != LinearScale;
    }
};

}  // namespace telvor
