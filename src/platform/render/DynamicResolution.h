#pragma once
// Dynamic resolution of the 3D view: the share of the screen's resolution (each side) the world is
// rendered at, following the measured frame time. The window loop reports every frame's wall time;
// the renderer draws the world at Scale() and stretches it over the screen, the UI at full size.
//
// Frames are judged by medians, so that one long frame (a scene load, a stall) moves nothing. Every
// LowerFrames frames, a median of those over the budget lowers the scale at once, by as much as the
// fill cost (the pixels, so the square of the scale) needs to come back under it, in steps of Step,
// never under Floor: a frame that turns heavy (the crash) is answered within a few frames. Rising
// is slow: only after RiseWindows windows of WindowFrames in a row with a median under RiseShare
// of the budget does it rise, one Step at a time; off the floor only under RiseShareFromFloor of
// it, because the floor is drawn doubled (on an even-sized screen) and the step above it brings
// back the filtered stretch, which costs far more than the step's extra pixels (on llvmpipe at
// 1280x720 about 2 ms of a 9-12 ms crash frame). Between the two thresholds the scale stays put, so a frame time near the budget
// does not make it flicker.
#include <array>

class DynamicResolution {
 public:
  static constexpr float Floor = 0.5f;
  static constexpr float Step = 0.05f;
  static constexpr int LowerFrames = 3;
  static constexpr int WindowFrames = 15;
  static constexpr int RiseWindows = 3;
  static constexpr double RiseShare = 0.7;
  static constexpr double RiseShareFromFloor = 0.5;
  static_assert(WindowFrames % LowerFrames == 0, "a rise window is whole lowering checks");

  // Off: always full scale.
  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // The frame time aimed at (seconds); 1/60 s unless set.
  double Budget() const { return _budget; }
  void SetBudget(double seconds) { _budget = seconds > 0 ? seconds : _budget; }
  // Holds the scale at `scale` (clamped to Floor..1) whatever the frame times, for screenshots and
  // measurements; a scale of 0 or less lets it follow them again.
  void Fix(float scale);

  // One frame took `seconds` of wall time.
  void AddFrame(double seconds);
  // The scale to draw the next frame's 3D view at, Floor..1.
  float Scale() const;
  // The lowest scale used since the last reset.
  float LowestScale() const { return _lowest; }
  void ResetLowest() { _lowest = Scale(); }

 private:
  bool _enabled = true;
  double _budget = 1.0 / 60.0;
  float _fixed = 0;
  float _scale = 1;
  float _lowest = 1;
  std::array<double, WindowFrames> _window{};
  int _windowCount = 0;
  int _quietWindows = 0;
};
