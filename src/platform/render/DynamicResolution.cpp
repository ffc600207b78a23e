#include "platform/render/DynamicResolution.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Whole steps, so the target's size comes back to a few values instead of a new one every window.
float ToStep(float scale) { return std::round(scale / DynamicResolution::Step) * DynamicResolution::Step; }
}  // namespace

void DynamicResolution::SetEnabled(bool enabled) {
  _enabled = enabled;
  _scale = 1;
  _windowCount = 0;
  _quietWindows = 0;
  _lowest = Scale();
}

void DynamicResolution::Fix(float scale) {
  _fixed = scale > 0 ? std::clamp(scale, Floor, 1.0f) : 0;
  _lowest = Scale();
}

float DynamicResolution::Scale() const {
  if (_fixed > 0) return _fixed;
  return _enabled ? _scale : 1.0f;
}

void DynamicResolution::AddFrame(double seconds) {
  if (!_enabled || _fixed > 0 || !(seconds >= 0)) return;
  _window[static_cast<size_t>(_windowCount)] = seconds;
  ++_windowCount;
  if (_windowCount % LowerFrames == 0) {
    std::array<double, LowerFrames> last;
    std::copy_n(_window.begin() + (_windowCount - LowerFrames), LowerFrames, last.begin());
    auto middle = last.begin() + LowerFrames / 2;
    std::nth_element(last.begin(), middle, last.end());
    double median = *middle;
    if (median > _budget) {
      // The fill cost goes with the pixels: aim a little under the budget.
      float wanted = _scale * static_cast<float>(std::sqrt(0.9 * _budget / median));
      float lowered = std::min(ToStep(wanted), _scale - Step);
      _scale = std::max(lowered, Floor);
      _lowest = std::min(_lowest, _scale);
      // The frames before the change say nothing about the new scale.
      _windowCount = 0;
      _quietWindows = 0;
      return;
    }
  }
  if (_windowCount < WindowFrames) return;
  _windowCount = 0;
  auto middle = _window.begin() + WindowFrames / 2;
  std::nth_element(_window.begin(), middle, _window.end());
  double median = *middle;
  double riseShare = _scale <= Floor ? RiseShareFromFloor : RiseShare;
  if (median < _budget * riseShare) {
    if (++_quietWindows >= RiseWindows) {
      _scale = std::min(ToStep(_scale + Step), 1.0f);
      _quietWindows = 0;
    }
  } else {
    _quietWindows = 0;
  }
  _lowest = std::min(_lowest, _scale);
}
