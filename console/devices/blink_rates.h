#pragma once
// How fast the PC's display blinks, for the front ends that draw pixels (window, web page): it
// runs at about 60 frames a second; blinking text changes every 16 frames (about 1.9 Hz), the
// cursor every 8.
namespace con {

inline constexpr double frames_per_second = 60.0;
inline constexpr int blink_frames = 16, cursor_frames = 8;

}  // namespace con
