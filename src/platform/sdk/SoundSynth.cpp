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
  uint32_t State = 0x9E3779B9u;
  float Uniform(float low, float high) { return low + (high - low) * (Next() * 0.5f + 0.5f); }
  float Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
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

// White noise minus its low-passed self: the hiss above `hz`.
void AddHighNoise(Mono& out, int start, float seconds, float hz, float gain, float decay, Noise& noise) {
  int n = Frames(seconds);
  float y = 0, a = 1 - std::exp(-2 * kPi * hz / kRate);
  for (int i = 0; i < n && start + i < static_cast<int>(out.size()); ++i) {
    float t = static_cast<float>(i) / kRate;
    float x = noise.Next();
    y += a * (x - y);
    out[static_cast<size_t>(start + i)] += (x - y) * gain * Envelope(t, 0.001f, decay);
  }
}

Mono Normalised(Mono mono, float peak) {
  float most = 0;
  for (float sample : mono) most = std::max(most, std::fabs(sample));
  if (most > 0) {
    for (float& sample : mono) sample *= peak / most;
  }
  return mono;
}

// The body of a hit: a low-passed noise burst, a crackle of short grains (crumpling sheet metal and
// plastic) and a thump sliding down in pitch.
Mono Crunch(uint32_t seed) {
  Noise noise{seed};
  Mono out(static_cast<size_t>(Frames(0.4f)), 0.0f);
  float cutoff = noise.Uniform(1800, 4200);
  AddFilteredNoise(out, 0, 0.15f, cutoff, cutoff * 0.2f, 1.4f, noise.Uniform(0.03f, 0.06f), noise);
  int grains = 6 + static_cast<int>(noise.Uniform(0, 8));
  for (int g = 0; g < grains; ++g) {
    float at = noise.Uniform(0, 1);
    at = at * at * 0.14f;
    AddFilteredNoise(out, Frames(at), noise.Uniform(0.004f, 0.012f), noise.Uniform(2500, 6000), 1500, noise.Uniform(0.4f, 1.0f) * (1 - at * 4),
                     0.004f, noise);
  }
  float thump = noise.Uniform(70, 130);
  AddSlide(out, 0, 0.3f, thump, thump * 0.45f, 0.9f, noise.Uniform(0.06f, 0.11f), SineWave);
  return Normalised(std::move(out), 1.0f);
}

// Struck sheet metal: four inharmonic partials that ring and beat, over a short clank.
Mono Metal(uint32_t seed) {
  Noise noise{seed};
  Mono out(static_cast<size_t>(Frames(0.6f)), 0.0f);
  float base = noise.Uniform(260, 720);
  const float ratios[] = {1.0f, 2.32f, 4.25f, 6.63f};
  const float gains[] = {0.6f, 0.45f, 0.3f, 0.2f};
  const float decays[] = {0.22f, 0.16f, 0.1f, 0.07f};
  for (int p = 0; p < 4; ++p) {
    float hz = base * ratios[p] * noise.Uniform(0.97f, 1.03f);
    AddTone(out, Frames(noise.Uniform(0, 0.004f)), 0.58f, hz, gains[p], 0.001f, decays[p] * noise.Uniform(0.7f, 1.3f), SineWave);
    // A slightly detuned twin makes the partial beat like a real panel.
    AddTone(out, 0, 0.58f, hz * noise.Uniform(1.004f, 1.012f), gains[p] * 0.5f, 0.001f, decays[p], SineWave);
  }
  AddHighNoise(out, 0, 0.03f, noise.Uniform(1500, 3000), 0.8f, 0.008f, noise);
  return Normalised(std::move(out), 1.0f);
}

// Breaking glass: a scatter of short high pings, most of them early, over a bright hiss.
Mono Glass(uint32_t seed) {
  Noise noise{seed};
  Mono out(static_cast<size_t>(Frames(0.4f)), 0.0f);
  AddHighNoise(out, 0, 0.12f, 4000, 0.5f, 0.025f, noise);
  int pings = 8 + static_cast<int>(noise.Uniform(0, 8));
  for (int p = 0; p < pings; ++p) {
    float at = noise.Uniform(0, 1);
    at = at * at * 0.2f;
    AddTone(out, Frames(at), 0.12f, noise.Uniform(2600, 7500), noise.Uniform(0.15f, 0.45f), 0.0005f, noise.Uniform(0.012f, 0.045f), SineWave);
  }
  return Normalised(std::move(out), 1.0f);
}

// How much of each part a kind of hit has, and how low its crunch sits.
struct ImpactMix {
  float Crunch, Metal, Glass, GlassChance, CrunchRate;
};

ImpactMix MixOf(ImpactKind kind) {
  switch (kind) {
    case ImpactKind::Ball:
      return {1.0f, 0.55f, 0.4f, 0.5f, 0.85f};
    case ImpactKind::Vehicle:
      return {0.7f, 0.85f, 0.35f, 0.35f, 1.0f};
    case ImpactKind::Building:
      return {1.0f, 0.3f, 0.3f, 0.25f, 0.7f};
  }
  return {1, 0, 0, 0, 1};
}

// Adds `part` read `rate` times faster, `delay` frames late.
void AddPart(Mono& out, const Mono& part, float gain, float rate, int delay) {
  for (size_t i = static_cast<size_t>(delay); i < out.size(); ++i) {
    float at = static_cast<float>(i - static_cast<size_t>(delay)) * rate;
    auto k = static_cast<size_t>(at);
    if (k + 1 >= part.size()) break;
    float w = at - static_cast<float>(k);
    out[i] += (part[k] * (1 - w) + part[k + 1] * w) * gain;
  }
}

// The blast: a crack, then noise through a low-pass falling from bright to a rumble, a sub thump
// sliding under 30 Hz and a long brown-noise tail, each side from its own noise so the boom is
// wide; gently saturated so it stays dense and loud.
Mono BlastSide(uint32_t seed) {
  Mono out(static_cast<size_t>(Frames(3.2f)), 0.0f);
  Noise noise{seed};
  AddHighNoise(out, 0, 0.06f, 1500, 0.9f, 0.018f, noise);
  AddFilteredNoise(out, 0, 3.2f, 3500.0f, 45.0f, 4.5f, 0.9f, noise);
  AddSlide(out, 0, 2.0f, 64.0f, 26.0f, 0.9f, 0.75f, SineWave);
  AddSlide(out, 0, 0.6f, 130.0f, 50.0f, 0.45f, 0.16f, SineWave);
  float brown = 0, y = 0, a = 1 - std::exp(-2 * kPi * 180.0f / kRate);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    brown = brown * 0.997f + noise.Next() * 0.06f;
    y += a * (brown - y);
    out[i] += y * 1.6f * Envelope(t, 0.25f, 1.1f);
  }
  out = Normalised(std::move(out), 1.0f);
  for (float& sample : out) sample = std::tanh(2.6f * sample) / std::tanh(2.6f);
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

// A tiny blip: a sine that flicks upwards, with a touch of its octave.
Mono Tick() {
  Mono out(static_cast<size_t>(Frames(0.045f)), 0.0f);
  AddSlide(out, 0, 0.04f, 1500.0f, 2100.0f, 0.45f, 0.009f, SineWave);
  AddSlide(out, 0, 0.04f, 3000.0f, 4200.0f, 0.08f, 0.006f, SineWave);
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

std::vector<int16_t> ToStereo(const Mono& left, const Mono& right) {
  std::vector<int16_t> stereo(std::min(left.size(), right.size()) * 2);
  for (size_t i = 0; i < stereo.size() / 2; ++i) {
    stereo[2 * i] = static_cast<int16_t>(std::lround(std::clamp(left[i] * kPeak, -1.0f, 1.0f) * 32767.0f));
    stereo[2 * i + 1] = static_cast<int16_t>(std::lround(std::clamp(right[i] * kPeak, -1.0f, 1.0f) * 32767.0f));
  }
  return stereo;
}

using Render = std::function<std::vector<int16_t>()>;
Render Mono1(std::function<Mono()> make) {
  return [make = std::move(make)] { return ToStereo(make()); };
}
// One hit of a fixed bank: the same sound on every run.
Render FixedImpact(ImpactKind kind) {
  return [kind] { return ImpactBank(0x51ED27u).Compose(kind); };
}

struct Recipe {
  const char* Name;
  bool Loops;
  Render Make;
};

const std::vector<Recipe>& Recipes() {
  // C major family: C4 = 60.
  static const std::vector<Recipe> recipes = {
      {"roll", true, Mono1(Roll)},
      {"impact_ball", false, FixedImpact(ImpactKind::Ball)},
      {"impact_vehicle", false, FixedImpact(ImpactKind::Vehicle)},
      {"impact_building", false, FixedImpact(ImpactKind::Building)},
      {"blast", false, [] { return ToStereo(BlastSide(0xB1A57u), BlastSide(0x5EED5u)); }},
      {"pickup_size", false, Mono1([] { return Chime(72, 79); })},
      {"pickup_speed", false, Mono1([] { return Chime(76, 84); })},
      {"pickup_magnet", false, Mono1([] { return Chime(69, 76); })},
      {"pickup_spikes", false, Mono1([] { return Chime(67, 74); })},
      {"pickup_multiply", false, Mono1([] { return Chime(79, 86); })},
      {"tap", false, Mono1(Tap)},
      {"tick", false, Mono1(Tick)},
      {"levelup", false, Mono1([] { return Arpeggio({72, 76, 79, 84}, 0.08f, false); })},
      {"unlock", false, Mono1([] { return Arpeggio({79, 84, 88, 91, 96}, 0.07f, true); })},
      // The loops are brought to one peak so the mix's music gain alone sets how loud they are.
      {"music_menu", true, Mono1([] { return Normalised(Music(88, {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}, false), 1.0f); })},
      {"music_play", true, Mono1([] { return Normalised(Music(128, {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}}, true), 1.0f); })},
  };
  return recipes;
}
}  // namespace

std::vector<Sound> RenderAll() {
  std::vector<Sound> sounds;
  for (const Recipe& recipe : Recipes()) sounds.push_back({recipe.Name, recipe.Make(), recipe.Loops});
  return sounds;
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const Recipe& recipe : Recipes()) names.emplace_back(recipe.Name);
  return names;
}

Sound Render(std::string_view name) {
  for (const Recipe& recipe : Recipes()) {
    if (name == recipe.Name) return {recipe.Name, recipe.Make(), recipe.Loops};
  }
  return {};
}

bool ImpactKindOf(std::string_view name, ImpactKind& kind) {
  if (name == "impact_ball") {
    kind = ImpactKind::Ball;
  } else if (name == "impact_vehicle") {
    kind = ImpactKind::Vehicle;
  } else if (name == "impact_building") {
    kind = ImpactKind::Building;
  } else {
    return false;
  }
  return true;
}

namespace {
constexpr int kVariants = 6;
}  // namespace

ImpactBank::ImpactBank(uint32_t seed) : _state(seed ? seed : 1u) {
  for (int v = 0; v < kVariants; ++v) {
    auto variant = static_cast<uint32_t>(v + 1);
    _crunch.push_back(Crunch(seed * 2654435761u + variant * 97u));
    _metal.push_back(Metal(seed * 2246822519u + variant * 193u));
    _glass.push_back(Glass(seed * 3266489917u + variant * 389u));
  }
}

float ImpactBank::Uniform(float low, float high) {
  _state ^= _state << 13;
  _state ^= _state >> 17;
  _state ^= _state << 5;
  return low + (high - low) * static_cast<float>(_state >> 8) / 16777216.0f;
}

std::vector<int16_t> ImpactBank::Compose(ImpactKind kind) {
  ImpactMix mix = MixOf(kind);
  auto pick = [this](const std::vector<Mono>& parts) -> const Mono& {
    return parts[std::min(static_cast<size_t>(Uniform(0, static_cast<float>(parts.size()))), parts.size() - 1)];
  };
  Mono out(static_cast<size_t>(Frames(0.55f)), 0.0f);
  AddPart(out, pick(_crunch), mix.Crunch * Uniform(0.75f, 1.1f), mix.CrunchRate * Uniform(0.9f, 1.1f), 0);
  AddPart(out, pick(_metal), mix.Metal * Uniform(0.6f, 1.1f), Uniform(0.88f, 1.12f), Frames(Uniform(0, 0.008f)));
  if (Uniform(0, 1) < mix.GlassChance) {
    AddPart(out, pick(_glass), mix.Glass * Uniform(0.7f, 1.1f), Uniform(0.9f, 1.1f), Frames(Uniform(0.005f, 0.025f)));
  }
  return ToStereo(Normalised(std::move(out), 1.0f));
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
