#include "platform/sdk/VoiceMixer.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kFromInt16 = 1.0f / 32768.0f;
// The effects sit well above the music. The effects gain makes up the pan law's 3 dB at the centre
// and drives the crash into the limiter a little, which keeps the pile loud and dense.
constexpr float kEffectsBus = 1.6f;
constexpr float kMusicBus = 0.42f;
// The looping effects (the roll) are a bed under the hits, not a hit themselves.
constexpr float kLoopBus = 0.22f;
// An impact's loudness for the voice cap: its volume, fading with this time constant (seconds).
constexpr float kImpactFade = 0.2f;
constexpr float kRampSeconds = 0.02f;
constexpr float kReleaseSeconds = 0.12f;
constexpr float kLookaheadSeconds = 0.002f;

// The sample at a fractional frame position, linearly interpolated; `loops` wraps the next frame.
float Sample(const std::vector<int16_t>& source, size_t frames, double position, int channel, bool loops) {
  auto k = static_cast<size_t>(position);
  auto w = static_cast<float>(position - static_cast<double>(k));
  size_t next = k + 1 < frames ? k + 1 : (loops ? 0 : k);
  auto c = static_cast<size_t>(channel);
  return (static_cast<float>(source[2 * k + c]) * (1 - w) + static_cast<float>(source[2 * next + c]) * w) * kFromInt16;
}
}  // namespace

VoiceMixer::StereoGains VoiceMixer::PanGains(float pan) {
  float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * kPi / 4.0f;
  return {std::cos(angle), std::sin(angle)};
}

VoiceMixer::VoiceMixer(int frequency)
    : _frequency(std::max(frequency, 1)),
      _ramp(1.0f / (kRampSeconds * static_cast<float>(_frequency))),
      _release(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(_frequency)))),
      _lookahead(std::max(1, static_cast<int>(kLookaheadSeconds * static_cast<float>(_frequency)))),
      _delayed(static_cast<size_t>(_lookahead) * 2, 0.0f),
      _needed(static_cast<size_t>(_lookahead) + 1, 1.0f),
      _least(static_cast<size_t>(_lookahead), 1.0f),
      _leastSum(_lookahead) {
  _voices.reserve(MaxVoices);
}

float VoiceMixer::Loudness(const Voice& voice) const {
  auto age = static_cast<float>(_mixedFrames - voice.StartFrame) / static_cast<float>(_frequency);
  return voice.Volume * std::exp(-age / kImpactFade);
}

int VoiceMixer::PlayingImpacts() const {
  return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.Impact; }));
}

bool VoiceMixer::Play(Samples samples, float volume, float pan, float rate, bool impact) {
  if (!samples || samples->size() < 2 || !(rate > 0) || !(volume > 0)) return false;
  Voice voice{std::move(samples), 0, rate, PanGains(pan), std::min(volume, 1.0f), impact, _mixedFrames};
  auto replace = _voices.end();
  if (impact && PlayingImpacts() >= MaxImpactVoices) {
    for (auto it = _voices.begin(); it != _voices.end(); ++it) {
      if (it->Impact && (replace == _voices.end() || Loudness(*it) < Loudness(*replace))) replace = it;
    }
    if (Loudness(*replace) >= voice.Volume) return false;
  } else if (static_cast<int>(_voices.size()) >= MaxVoices) {
    replace = std::min_element(_voices.begin(), _voices.end(),
                               [](const Voice& a, const Voice& b) { return a.StartFrame < b.StartFrame; });
  }
  if (replace != _voices.end()) {
    *replace = std::move(voice);
  } else {
    _voices.push_back(std::move(voice));
  }
  return true;
}

int VoiceMixer::AddLoop(Samples samples) {
  Loop loop;
  loop.Source = std::move(samples);
  _loops.push_back(std::move(loop));
  return static_cast<int>(_loops.size()) - 1;
}

void VoiceMixer::SetLoop(int id, float volume, float rate) {
  if (id < 0 || id >= static_cast<int>(_loops.size())) return;
  Loop& loop = _loops[static_cast<size_t>(id)];
  loop.Volume = std::clamp(volume, 0.0f, 1.0f);
  if (rate > 0) loop.Rate = rate;
}

void VoiceMixer::SetMusic(Samples samples, float rate) {
  _fadingMusic = std::move(_music);
  _fadingMusic.Volume = 0;
  _music = Loop{};
  if (!samples || samples->size() < 2) return;
  _music.Source = std::move(samples);
  _music.Rate = rate > 0 ? rate : 1;
  _music.Volume = 1;
}

void VoiceMixer::SetGains(float music, float effects) {
  _musicGain = std::clamp(music, 0.0f, 1.0f);
  _effectsGain = std::clamp(effects, 0.0f, 1.0f);
}

bool VoiceMixer::AddVoice(Voice& voice, float* mix, int frames, float gain) const {
  const std::vector<int16_t>& source = *voice.Source;
  size_t length = source.size() / 2;
  float left = voice.Gains.Left * voice.Volume * gain, right = voice.Gains.Right * voice.Volume * gain;
  for (int i = 0; i < frames; ++i) {
    if (voice.Position >= static_cast<double>(length)) return false;
    mix[2 * i] += Sample(source, length, voice.Position, 0, false) * left;
    mix[2 * i + 1] += Sample(source, length, voice.Position, 1, false) * right;
    voice.Position += voice.Rate;
  }
  return voice.Position < static_cast<double>(length);
}

void VoiceMixer::AddLoop(Loop& loop, float* mix, int frames, float gain) const {
  if (!loop.Source || (loop.Applied == 0 && loop.Volume == 0)) return;
  const std::vector<int16_t>& source = *loop.Source;
  size_t length = source.size() / 2;
  for (int i = 0; i < frames; ++i) {
    loop.Applied += std::clamp(loop.Volume - loop.Applied, -_ramp, _ramp);
    mix[2 * i] += Sample(source, length, loop.Position, 0, true) * loop.Applied * gain;
    mix[2 * i + 1] += Sample(source, length, loop.Position, 1, true) * loop.Applied * gain;
    loop.Position += loop.Rate;
    while (loop.Position >= static_cast<double>(length)) loop.Position -= static_cast<double>(length);
  }
}

void VoiceMixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  _scratch.assign(static_cast<size_t>(frames) * 2, 0.0f);
  float* mix = _scratch.data();
  float effects = _effectsGain * kEffectsBus;
  for (size_t v = 0; v < _voices.size();) {
    if (AddVoice(_voices[v], mix, frames, effects)) {
      ++v;
    } else {
      _voices[v] = std::move(_voices.back());
      _voices.pop_back();
    }
  }
  for (Loop& loop : _loops) AddLoop(loop, mix, frames, _effectsGain * kLoopBus);
  AddLoop(_music, mix, frames, _musicGain * kMusicBus);
  AddLoop(_fadingMusic, mix, frames, _musicGain * kMusicBus);
  if (_fadingMusic.Applied == 0) _fadingMusic.Source.reset();

  for (int i = 0; i < frames; ++i) Limit(mix[2 * i], mix[2 * i + 1], out[2 * i], out[2 * i + 1]);
  _mixedFrames += frames;
}

// The frame leaving the delay line is scaled by the moving average (over the look-ahead) of the least
// gain needed within the look-ahead. Every frame averaged is a minimum over a window that holds the
// leaving frame, so the average never exceeds what that frame needs: no sample passes the ceiling,
// and the gain reaches a peak's need along a ramp as long as the look-ahead.
void VoiceMixer::Limit(float left, float right, float& outLeft, float& outRight) {
  auto at = static_cast<size_t>(_cursor);
  float leavingLeft = _delayed[2 * at], leavingRight = _delayed[2 * at + 1];
  _delayed[2 * at] = left;
  _delayed[2 * at + 1] = right;
  float peak = std::max(std::fabs(left), std::fabs(right));
  // The needs of the frames from the leaving one to the newest: one more than the delay holds.
  _needed[static_cast<size_t>(_neededCursor)] = peak > Ceiling ? Ceiling / peak : 1.0f;
  _neededCursor = (_neededCursor + 1) % static_cast<int>(_needed.size());
  float least = *std::min_element(_needed.begin(), _needed.end());
  _leastSum += static_cast<double>(least) - static_cast<double>(_least[at]);
  _least[at] = least;
  _cursor = (_cursor + 1) % _lookahead;
  auto smooth = static_cast<float>(_leastSum / _lookahead);
  if (smooth < _limiterGain) {
    _limiterGain = smooth;
  } else {
    _limiterGain += (smooth - _limiterGain) * _release;
  }
  outLeft = std::clamp(leavingLeft * _limiterGain, -Ceiling, Ceiling);
  outRight = std::clamp(leavingRight * _limiterGain, -Ceiling, Ceiling);
}
