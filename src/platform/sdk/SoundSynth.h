#pragma once
// Every sound of the game, synthesised in code: oscillators, noise, envelopes, a one-pole low-pass
// and pitch slides, rendered once to 16-bit stereo PCM at SampleRate. No sound files are read.
//
// Names: "roll" (a seamless loop of filtered brown noise), "impact_ball", "impact_vehicle",
// "impact_building", "blast", "pickup_size", "pickup_speed", "pickup_magnet", "pickup_spikes",
// "pickup_multiply", "tap", "tick", "levelup", "unlock", "music_menu", "music_play" (loops).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SoundSynth {
inline constexpr int SampleRate = 44100;

struct Sound {
  std::string Name;
  // Interleaved left, right.
  std::vector<int16_t> Samples;
  bool Loops = false;
};

// Every sound above, in that order.
std::vector<Sound> RenderAll();
// Their names, in the same order, for rendering them one at a time.
std::vector<std::string> Names();
// One of them; an empty Sound for an unknown name.
Sound Render(std::string_view name);

// The impacts are layered from three parts, each pre-rendered in a few variants: a crunch (a noise
// burst, crackle and a pitched thump), a metal ring (inharmonic partials and a clank) and, on some
// hits, glass (a scatter of high pings over a hiss). An ImpactBank composes every hit afresh from
// them, so no two hits of a pile sound the same; the "impact_*" sounds above are one such hit.
enum class ImpactKind { Ball, Vehicle, Building };
// The kind an "impact_*" name stands for; false for any other name.
bool ImpactKindOf(std::string_view name, ImpactKind& kind);

class ImpactBank {
 public:
  // The seed drives the bank's own generator: the variants and every later choice.
  explicit ImpactBank(uint32_t seed);
  // One hit, interleaved stereo (the same on both sides: the mixer places it), peaking at 0.9.
  std::vector<int16_t> Compose(ImpactKind kind);

 private:
  float Uniform(float low, float high);
  std::vector<std::vector<float>> _crunch, _metal, _glass;
  uint32_t _state;
};

// The sound played `pitch` times faster (linear interpolation), as the mixer's pitch control.
std::vector<int16_t> Resample(const std::vector<int16_t>& stereo, float pitch);
}  // namespace SoundSynth
