#pragma once

namespace ravelin {

// Lengths that differ by no more than this count as equal: one value for guides and bars alike,
// since their headers meet in one translation unit.
inline constexpr double TOL_MM = 1e-6;

}  // namespace ravelin
