/*
 * Builds each sound by adding layers into a mono float buffer and converting the sum to 16-bit
 * stereo. The Add functions mix tones, slides and noise into a buffer at a start frame and stop at
 * its end, so a recipe's buffer length bounds what is heard. Recipes ties names to those builders,
 * and RenderAll and Render run them afresh on each call. Noise generators are local to a builder,
 * so a sound does not depend on which others were rendered before it. Resample works separately,
 * on finished stereo samples.
 */
#include "platform/sdk/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace SoundSynth {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kRate = static_cast<float>(SampleRate);

using Mono = std::vector<float>;

// Cuts off any part of a frame: 0.5 s is 22050 frames.
int Frames(float seconds) { return static_cast<int>(seconds * kRate); }

// A fixed-seed generator: the same sounds on every run.
struct Noise {
  // Must not be zero: the shifts and XORs in Next would then give zero forever.
  uint32_t State = 0x9E3779B9u;
  float Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    // Scales the 32-bit state to the range -1 to 1.
    return static_cast<float>(State) / 2147483648.0f - 1.0f;
  }
};

// Note 69 is 440 Hz and twelve notes double it, so 81 is 880 Hz; 72 comes to about 523 Hz.
float MidiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Attack-decay envelope with an exponential tail: 0 -> 1 over `attack`, then e^(-t / decay).
float Envelope(float t, float attack, float decay) {
  // With an attack of 0 this branch is not taken for t = 0, so nothing is divided by zero.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Phases count whole cycles, not radians. The triangle is -1 at phase 0, 0 at 0.25 and 1 at 0.5.
float Triangle(float phase) { return 4.0f * std::fabs(phase - std::floor(phase + 0.5f)) - 1.0f; }
float Square(float phase) { return phase - std::floor(phase) < 0.5f ? 1.0f : -1.0f; }

// Adds a tone whose frequency slides exponentially from `fromHz` to `toHz` over its length.
void AddSlide(Mono& out, int start, float seconds, float fromHz, float toHz, float gain, float decay,
              const std::function<float(float)>& wave) {
  int n = Frames(seconds);
  float phase = 0;
  for (int i = 0; i < n && start + i < static_cast<int>(out.size()); ++i) {
    float t = static_cast<float>(i) / kRate;
    // Equal times give equal frequency ratios: a slide from 110 to 45 Hz passes about 70 Hz
    // halfway, not 77.5. Both ends must be above zero.
    float hz = fromHz * std::pow(toHz / fromHz, t / seconds);
    // Phase is summed frame by frame because the frequency keeps changing; hz * t would give the
    // wrong pitch during a slide.
    phase += hz / kRate;
    out[static_cast<size_t>(start + i)] += wave(phase) * gain * Envelope(t, 0.002f, decay);
  }
}

void AddTone(Mono& out, int start, float seconds, float hz, float gain, float attack, float decay,
             const std::function<float(float)>& wave) {
  int n = Frames(seconds);
  for (int i = 0; i < n && start + i < static_cast<int>(out.size()); ++i) {
    float t = static_cast<float>(i) / kRate;
    // A short release at the end avoids a click where the note stops.
    float release = std::min(1.0f, (seconds - t) / 0.01f);
    out[static_cast<size_t>(start + i)] += wave(hz * t) * gain * Envelope(t, attack, decay) * release;
  }
}

float SineWave(float phase) { return std::sin(2 * kPi * phase); }

// Noise through a one-pole low-pass whose cut-off slides from `fromHz` to `toHz`.
void AddFilteredNoise(Mono& out, int start, float seconds, float fromHz, float toHz, float gain, float decay, Noise& noise) {
  int n = Frames(seconds);
  float y = 0;
  for (int i = 0; i < n && start + i < static_cast<int>(out.size()); ++i) {
    float t = static_cast<float>(i) / kRate;
    float hz = fromHz * std::pow(toHz / fromHz, t / seconds);
    // The share of the gap to the new noise value that the filter closes per frame: about 0.29 at
    // 2400 Hz and 0.07 at 500 Hz, so a lower cut-off follows more slowly and sounds duller.
    float a = 1 - std::exp(-2 * kPi * hz / kRate);
    y += a * (noise.Next() - y);
    out[static_cast<size_t>(start + i)] += y * gain * Envelope(t, 0.003f, decay);
  }
}

// A short noise burst for the hit over a sine that falls to 45% of its pitch: the ball's thump
// drops from 95 to about 43 Hz in 0.35 s.
Mono Impact(float thumpHz, float noiseHz, float seconds) {
  Mono out(static_cast<size_t>(Frames(seconds)), 0.0f);
  Noise noise;
  AddFilteredNoise(out, 0, 0.12f, noiseHz, noiseHz * 0.3f, 1.6f, 0.03f, noise);
  AddSlide(out, 0, seconds, thumpHz, thumpHz * 0.45f, 0.8f, seconds * 0.35f, SineWave);
  return out;
}

Mono Blast() {
  Mono out(static_cast<size_t>(Frames(1.8f)), 0.0f);
  Noise noise;
  // A gain above 1 is fine in these float buffers, since ToStereo scales the finished sum.
  AddFilteredNoise(out, 0, 1.8f, 2500.0f, 80.0f, 2.2f, 0.45f, noise);
  AddSlide(out, 0, 1.2f, 70.0f, 28.0f, 0.9f, 0.4f, SineWave);
  return out;
}

Mono Roll() {
  // Brown noise (integrated white noise, leaky so it stays centred), low-passed.
  Mono out(static_cast<size_t>(Frames(2.0f)), 0.0f);
  Noise noise;
  float brown = 0, y = 0;
  float a = 1 - std::exp(-2 * kPi * 500.0f / kRate);
  for (float& sample : out) {
    // The 0.995 lets old noise fade, so the running sum cannot wander off without limit.
    brown = brown * 0.995f + noise.Next() * 0.08f;
    y += a * (brown - y);
    sample = y * 0.5f;
  }
  // Crossfade the last 0.2 s into the start so the loop has no seam.
  int fade = Frames(0.2f);
  int n = static_cast<int>(out.size());
  for (int i = 0; i < fade; ++i) {
    // Frame 0 gets weight 0 and so equals frame 79380, the one that followed the last frame kept,
    // 79379. The jump from end to start therefore continues the original signal, and the start's
    // own samples take over by frame 8820.
    float w = static_cast<float>(i) / static_cast<float>(fade);
    out[static_cast<size_t>(i)] = out[static_cast<size_t>(i)] * w + out[static_cast<size_t>(n - fade + i)] * (1 - w);
  }
  // The tail now lives in the start, so it is cut: 88200 - 8820 = 79380 frames, or 1.8 s.
  out.resize(static_cast<size_t>(n - fade));
  return out;
}

// Two rising notes (MIDI note numbers), a distinct pair per pick-up kind.
Mono Chime(float first, float second) {
  Mono out(static_cast<size_t>(Frames(0.45f)), 0.0f);
  auto bell = [](float phase) { return 0.7f * SineWave(phase) + 0.3f * Triangle(phase * 2); };
  AddTone(out, 0, 0.2f, MidiHz(first), 0.5f, 0.004f, 0.08f, bell);
  // Starts at 0.09 s and lasts 0.36 s, so it ends with the 0.45 s buffer.
  AddTone(out, Frames(0.09f), 0.36f, MidiHz(second), 0.55f, 0.004f, 0.12f, bell);
  return out;
}

Mono Arpeggio(const std::vector<float>& notes, float step, bool shimmer) {
  // The extra 0.4 s leaves room for the last note to finish: four notes 0.08 s apart get 0.72 s,
  // and the last one ends at 0.64 s.
  Mono out(static_cast<size_t>(Frames(step * static_cast<float>(notes.size()) + 0.4f)), 0.0f);
  for (size_t i = 0; i < notes.size(); ++i) {
    int start = Frames(step * static_cast<float>(i));
    float hz = MidiHz(notes[i]);
    AddTone(out, start, 0.4f, hz, 0.3f, 0.003f, 0.12f, [](float p) { return 0.6f * Square(p) * 0.5f + 0.5f * SineWave(p); });
    if (shimmer) {
      // Two quiet partials, slightly off twice and three times the note, die away more slowly than
      // the note itself and leave a ringing tail.
      AddTone(out, start, 0.4f, hz * 2.004f, 0.12f, 0.003f, 0.2f, SineWave);
      AddTone(out, start, 0.4f, hz * 3.01f, 0.06f, 0.003f, 0.25f, SineWave);
    }
  }
  return out;
}

Mono Tap() {
  Mono out(static_cast<size_t>(Frames(0.05f)), 0.0f);
  Noise noise;
  AddFilteredNoise(out, 0, 0.02f, 3000.0f, 1500.0f, 0.4f, 0.004f, noise);
  AddTone(out, 0, 0.04f, 1800.0f, 0.35f, 0.001f, 0.008f, SineWave);
  return out;
}

Mono Tick() {
  Mono out(static_cast<size_t>(Frames(0.04f)), 0.0f);
  AddTone(out, 0, 0.035f, 1320.0f, 0.3f, 0.001f, 0.012f, Triangle);
  return out;
}

// A loop of `bars` bars of four beats: a kick on every beat (and more when driving), a bass line,
// a chord pad and, when driving, noise hats on the off-beats. Kept quiet: the effects sit above it.
Mono Music(float bpm, const std::vector<std::vector<float>>& chords, bool driving) {
  // At 128 beats a minute a beat is 0.469 s, a bar 1.875 s and four bars 7.5 s.
  float beat = 60.0f / bpm;
  int bars = static_cast<int>(chords.size());
  Mono out(static_cast<size_t>(Frames(beat * 4.0f * static_cast<float>(bars))), 0.0f);
  Noise noise;
  for (int bar = 0; bar < bars; ++bar) {
    const std::vector<float>& chord = chords[static_cast<size_t>(bar)];
    // Computed from the bar number rather than summed, so rounding to frames does not build up
    // over the loop.
    int barStart = Frames(beat * 4.0f * static_cast<float>(bar));
    for (float note : chord) {
      // The pad fades in over 0.3 s and AddTone releases it in the bar's last 10 ms, so chords
      // change, and the loop wraps, without a click.
      AddTone(out, barStart, beat * 4.0f, MidiHz(note), 0.07f, 0.3f, beat * 6.0f, [](float p) {
        return 0.5f * Triangle(p) + 0.5f * SineWave(p * 1.003f);
      });
    }
    int steps = driving ? 8 : 4;
    for (int s = 0; s < steps; ++s) {
      float at = beat * 4.0f * static_cast<float>(s) / static_cast<float>(steps);
      int start = barStart + Frames(at);
      // The bass plays the chord's first note an octave down, so chords must not be empty and
      // their order matters. When driving, odd steps return to the written octave: 57 gives 45,
      // then 57.
      float bassNote = chord.front() - 12.0f + ((driving && s % 2 == 1) ? 12.0f : 0.0f);
      AddTone(out, start, beat * 4.0f / static_cast<float>(steps) * 0.9f, MidiHz(bassNote), driving ? 0.16f : 0.12f, 0.005f,
              beat * 0.6f, [](float p) { return 0.6f * Square(p) * 0.4f + 0.6f * SineWave(p); });
      // Four kicks a bar either way: on each of four steps, or on the even ones of eight.
      if (!driving || s % 2 == 0) AddSlide(out, start, 0.25f, 110.0f, 45.0f, driving ? 0.35f : 0.2f, 0.08f, SineWave);
      if (driving && s % 2 == 1) AddFilteredNoise(out, start, 0.05f, 9000.0f, 6000.0f, 0.12f, 0.015f, noise);
    }
  }
  return out;
}

// Sounds whose layers add up past kPeak are scaled down to it rather than clipped.
constexpr float kPeak = 0.9f;

// Copies the mono signal to both channels. A peak of 1.8 halves the whole sound to 0.9, while a
// peak of 0.5 is left as it is, so quiet sounds stay quiet.
std::vector<int16_t> ToStereo(const Mono& mono) {
  float peak = 0;
  for (float sample : mono) peak = std::max(peak, std::fabs(sample));
  float gain = peak > kPeak ? kPeak / peak : 1.0f;
  std::vector<int16_t> stereo(mono.size() * 2);
  for (size_t i = 0; i < mono.size(); ++i) {
    float clamped = std::clamp(mono[i] * gain, -1.0f, 1.0f);
    auto value = static_cast<int16_t>(std::lround(clamped * 32767.0f));
    stereo[2 * i] = value;
    stereo[2 * i + 1] = value;
  }
  return stereo;
}

struct Recipe {
  const char* Name;
  bool Loops;
  std::function<Mono()> Make;
};

// The table is built once, and its order is the order RenderAll returns.
const std::vector<Recipe>& Recipes() {
  // C major family: C4 = 60.
  static const std::vector<Recipe> recipes = {
      {"roll", true, Roll},
      {"impact_ball", false, [] { return Impact(95.0f, 2400.0f, 0.35f); }},
      {"impact_vehicle", false, [] { return Impact(140.0f, 3200.0f, 0.25f); }},
      {"impact_building", false, [] { return Impact(70.0f, 1500.0f, 0.4f); }},
      {"blast", false, Blast},
      {"pickup_size", false, [] { return Chime(72, 79); }},
      {"pickup_speed", false, [] { return Chime(76, 84); }},
      {"pickup_magnet", false, [] { return Chime(69, 76); }},
      {"pickup_spikes", false, [] { return Chime(67, 74); }},
      {"pickup_multiply", false, [] { return Chime(79, 86); }},
      {"tap", false, Tap},
      {"tick", false, Tick},
      {"levelup", false, [] { return Arpeggio({72, 76, 79, 84}, 0.08f, false); }},
      {"unlock", false, [] { return Arpeggio({79, 84, 88, 91, 96}, 0.07f, true); }},
      {"music_menu", true, [] { return Music(88, {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}, false); }},
      {"music_play", true, [] { return Music(128, {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}}, true); }},
  };
  return recipes;
}
}  // namespace

std::vector<Sound> RenderAll() {
  std::vector<Sound> sounds;
  for (const Recipe& recipe : Recipes()) sounds.push_back({recipe.Name, ToStereo(recipe.Make()), recipe.Loops});
  return sounds;
}

Sound Render(std::string_view name) {
  for (const Recipe& recipe : Recipes()) {
    if (name == recipe.Name) return {recipe.Name, ToStereo(recipe.Make()), recipe.Loops};
  }
  return {};
}

// Steps through the source `pitch` frames at a time: 1000 frames at 1.5 give 666, the last read
// from position 997.5. A pitch above the frame count leaves no output.
std::vector<int16_t> Resample(const std::vector<int16_t>& stereo, float pitch) {
  size_t frames = stereo.size() / 2;
  // Written as a negation so that NaN is refused along with zero and negative pitches.
  if (frames == 0 || !(pitch > 0)) return {};
  auto outFrames = static_cast<size_t>(static_cast<double>(frames) / static_cast<double>(pitch));
  std::vector<int16_t> out(outFrames * 2);
  for (size_t i = 0; i < outFrames; ++i) {
    double at = static_cast<double>(i) * static_cast<double>(pitch);
    auto k = static_cast<size_t>(at);
    double w = at - static_cast<double>(k);
    // A slow pitch can land past the last frame's start; that frame is then blended with itself
    // instead of reading beyond the end.
    size_t next = std::min(k + 1, frames - 1);
    for (size_t c = 0; c < 2; ++c) {
      double v = stereo[2 * k + c] * (1 - w) + stereo[2 * next + c] * w;
      // A blend of two 16-bit values stays between them, so it needs no clamp.
      out[2 * i + c] = static_cast<int16_t>(std::lround(v));
    }
  }
  return out;
}
}  // namespace SoundSynth
