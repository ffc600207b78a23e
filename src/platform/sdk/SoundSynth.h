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
// One of them; an empty Sound for an unknown name.
Sound Render(std::string_view name);

// The sound played `pitch` times faster (linear interpolation), as the mixer's pitch control.
std::vector<int16_t> Resample(const std::vector<int16_t>& stereo, float pitch);
}  // namespace SoundSynth
