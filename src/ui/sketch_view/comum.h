#pragma once
// What the sketch preview and the contour editor's board share.

namespace ravelin {

// Drawing margin on every side of the sketch preview and the contour board.
inline constexpr int _MARGEM_PX = 62;

}  // namespace ravelin
