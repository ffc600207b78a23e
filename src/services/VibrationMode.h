#pragma once
// Strengths of haptic feedback.
enum class VibrationMode {
  Tiny = 0,   // a 15 ms pulse: taps and choices, the blast, pick-ups
  Small = 1,  // a 25 ms pulse: a level key's reward
  Big = 2,    // the device's standard vibration: vibration switched on, the money code
  Count = 3,  // the number of strengths, not a strength
};
