/*
 * Plays the game's sounds through SDL_mixer from sample buffers held in memory. Open starts the
 * device, renders the sounds into State and hooks up a frame counter; PlayEffect then goes through
 * a cache of pitched copies, PlayMusic loops a sound's own buffer, and SetLoop steers a LoopVoice
 * that LoopEffect reads on the mixer's thread. Chunks only point at vectors owned by State, so
 * such a vector must stay unchanged until its chunk is freed, which the destructor does before
 * State goes. The two threads meet in the atomics of LoopVoice and in g_mixedFrames.
 */
#include "platform/sdk/MixerAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/log/Log.h"
#include "platform/sdk/SoundSynth.h"

namespace {
// Channel 0 carries music, 1 and 2 carry loops, and effects start at 3. Open reserves the first
// three, so asking the mixer for a free channel does not hand them out.
constexpr int kMusicChannel = 0;
constexpr int kFirstLoopChannel = 1;
constexpr int kLoopChannels = 2;
constexpr int kFirstEffectChannel = kFirstLoopChannel + kLoopChannels;
// Full-scale effects would clip as soon as two overlap; music sits well below them.
constexpr float kEffectsGain = 0.4f;
constexpr float kMusicGain = 0.25f;
constexpr float kLoopGain = 0.15f;
// Pitch steps of one twelfth of an octave keep the cache of resampled effects small.
constexpr float kPitchStepsPerOctave = 12.0f;
constexpr float kMinPitch = 0.125f, kMaxPitch = 4.0f;

// Maps a gain to the mixer's integer scale of 0 to 128: a full-volume effect has 0.4 * 128 = 51.2,
// which becomes 51.
int MixVolume(float factor) { return std::clamp(static_cast<int>(std::lround(factor * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME); }

// A looping sound read at a changeable rate; the mixer's thread reads pitch and volume.
struct LoopVoice {
  // Points into State::Sounds, which gets no new entries after Open, so the address holds for the
  // life of the voice.
  const std::vector<int16_t>* Source = nullptr;
  std::atomic<float> Pitch{1.0f};
  std::atomic<float> Volume{0.0f};
  // Counted in frames with a fraction, and kept below the source's frame count from one buffer to
  // the next.
  double Position = 0;     // mixer thread only
  float AppliedVolume = 0;  // mixer thread only: ramps towards Volume to avoid clicks
  int Channel = -1;
  std::vector<int16_t> Silence;  // what the channel plays underneath the effect
  Mix_Chunk* Carrier = nullptr;
};

// Overwrites the carrier's silence with the source, read at Pitch frames per output frame and
// blended linearly: position 10.25 gives three quarters of frame 10 and one quarter of frame 11.
// The source must not be empty, since positions wrap at its length.
void LoopEffect(int, void* stream, int length, void* user) {
  auto* voice = static_cast<LoopVoice*>(user);
  auto* out = static_cast<int16_t*>(stream);
  const std::vector<int16_t>& source = *voice->Source;
  size_t frames = source.size() / 2;
  int outFrames = length / static_cast<int>(2 * sizeof(int16_t));
  float pitch = voice->Pitch.load();
  float target = voice->Volume.load();
  // Spreads a volume change over the whole buffer: from 0 to 0.15 in 1024 frames is about 0.00015
  // a frame.
  float step = (target - voice->AppliedVolume) / static_cast<float>(std::max(outFrames, 1));
  for (int i = 0; i < outFrames; ++i) {
    auto k = static_cast<size_t>(voice->Position);
    double w = voice->Position - static_cast<double>(k);
    // The last frame blends into frame 0, so the loop point is interpolated like the rest.
    size_t next = (k + 1) % frames;
    voice->AppliedVolume += step;
    for (int c = 0; c < 2; ++c) {
      double v = source[2 * k + static_cast<size_t>(c)] * (1 - w) + source[2 * next + static_cast<size_t>(c)] * w;
      out[2 * i + c] = static_cast<int16_t>(std::clamp(v * voice->AppliedVolume, -32768.0, 32767.0));
    }
    voice->Position += pitch;
    while (voice->Position >= static_cast<double>(frames)) voice->Position -= static_cast<double>(frames);
  }
}

std::atomic<long long> g_mixedFrames{0};

// Runs on the mixer's thread after each mix. A stereo 16-bit frame takes four bytes, so 4096 bytes
// count as 1024 frames.
void CountMixed(void*, Uint8*, int length) { g_mixedFrames += length / static_cast<int>(2 * sizeof(int16_t)); }
}  // namespace

struct MixerAudio::State {
  struct Cached {
    std::vector<int16_t> Samples;
    Mix_Chunk* Chunk = nullptr;
  };
  std::unordered_map<std::string, SoundSynth::Sound> Sounds;
  // Keyed by name and pitch step. Map nodes do not move when others are added, so a chunk's
  // pointer into its Samples stays good while effects play.
  std::map<std::pair<std::string, int>, Cached> Effects;
  std::unordered_map<std::string, std::unique_ptr<LoopVoice>> Loops;
  Mix_Chunk* MusicChunk = nullptr;
  std::string MusicName;
  float MusicVolume = 1, EffectsVolume = 1;
  int Frequency = SoundSynth::SampleRate;

  // Gives the cached chunk for the nearest pitch step, making it on first use; null for an unknown
  // name. The pitch must be above zero for the logarithm, which PlayEffect's clamp sees to.
  Mix_Chunk* EffectChunk(const std::string& name, float pitch) {
    // Pitch 1.5 gives 12 * log2(1.5) = 7.02, so step 7. The clamped range of 0.125 to 4 spans
    // steps -36 to 24, at most 61 copies of one sound.
    int step = static_cast<int>(std::lround(std::log2(pitch) * kPitchStepsPerOctave));
    auto key = std::make_pair(name, step);
    auto found = Effects.find(key);
    if (found != Effects.end()) return found->second.Chunk;
    auto sound = Sounds.find(name);
    if (sound == Sounds.end()) return nullptr;
    float rate = std::pow(2.0f, static_cast<float>(step) / kPitchStepsPerOctave) * SoundSynth::SampleRate /
                 static_cast<float>(Frequency);
    Cached& cached = Effects[key];
    cached.Samples = SoundSynth::Resample(sound->second.Samples, rate);
    // The entry stays in the cache with a null chunk, so later requests return null without
    // resampling again.
    if (cached.Samples.empty()) return nullptr;
    cached.Chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(cached.Samples.data()),
                                     static_cast<Uint32>(cached.Samples.size() * sizeof(int16_t)));
    return cached.Chunk;
  }
};

std::unique_ptr<MixerAudio> MixerAudio::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info("Audio: no audio device ({}); playing without sound", SDL_GetError());
    return nullptr;
  }
  if (Mix_OpenAudio(SoundSynth::SampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Info("Audio: cannot open the mixer ({}); playing without sound", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<MixerAudio> audio(new MixerAudio());
  audio->_state = std::make_unique<State>();
  State& state = *audio->_state;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // The device may open with other settings than those asked for, while LoopEffect and CountMixed
  // take 16-bit stereo for granted.
  Mix_QuerySpec(&frequency, &format, &channels);
  if (format != AUDIO_S16SYS || channels != 2) {
    Log::Info("Audio: the device wants another sample format; playing without sound");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  state.Frequency = frequency;
  Mix_AllocateChannels(kFirstEffectChannel + EffectChannels);
  Mix_ReserveChannels(kFirstEffectChannel);
  for (SoundSynth::Sound& sound : SoundSynth::RenderAll()) {
    // The device may run at another rate than the sounds were made at.
    if (frequency != SoundSynth::SampleRate) {
      sound.Samples = SoundSynth::Resample(sound.Samples, static_cast<float>(SoundSynth::SampleRate) / static_cast<float>(frequency));
    }
    std::string name = sound.Name;
    state.Sounds.emplace(name, std::move(sound));
  }
  g_mixedFrames = 0;
  Mix_SetPostMix(CountMixed, nullptr);
  Log::Info("Audio: {} Hz on the \"{}\" driver, {} sounds synthesised", frequency, SDL_GetCurrentAudioDriver(),
            state.Sounds.size());
  return audio;
}

// Silences the channels and detaches the callbacks before anything they read is released. The
// chunks go next, while the mixer is still open, and the sample vectors last, with _state.
MixerAudio::~MixerAudio() {
  Mix_HaltChannel(-1);
  Mix_SetPostMix(nullptr, nullptr);
  for (auto& [name, voice] : _state->Loops) {
    Mix_UnregisterAllEffects(voice->Channel);
    if (voice->Carrier) Mix_FreeChunk(voice->Carrier);
  }
  for (auto& [key, cached] : _state->Effects) {
    if (cached.Chunk) Mix_FreeChunk(cached.Chunk);
  }
  if (_state->MusicChunk) Mix_FreeChunk(_state->MusicChunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The clamp bounds the number of cached copies as well as the pitch. An unknown name plays
// nothing.
void MixerAudio::PlayEffect(std::string_view name, float volume, float pitch) {
  pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
  Mix_Chunk* chunk = _state->EffectChunk(std::string(name), pitch);
  if (!chunk) return;
  int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel < 0) {
    // Every effect channel is busy: the oldest gives way.
    int oldest = Mix_GroupOldest(-1);
    if (oldest < 0) return;
    Mix_HaltChannel(oldest);
    channel = Mix_PlayChannel(oldest, chunk, 0);
  }
  // A channel keeps the volume of whatever it played before, so it is set on each play.
  if (channel >= 0) Mix_Volume(channel, MixVolume(std::clamp(volume, 0.0f, 1.0f) * _state->EffectsVolume * kEffectsGain));
}

// The first call for a name claims a loop channel and starts it; later calls only store new
// targets for LoopEffect. A voice keeps its channel until the backend is destroyed, and volume 0
// leaves it running silently.
void MixerAudio::SetLoop(std::string_view name, float volume, float pitch) {
  std::string key(name);
  auto found = _state->Loops.find(key);
  LoopVoice* voice = found == _state->Loops.end() ? nullptr : found->second.get();
  if (!voice) {
    auto sound = _state->Sounds.find(key);
    int channel = kFirstLoopChannel + static_cast<int>(_state->Loops.size());
    // Two loops take channels 1 and 2; a third would need channel 3, where effects begin, and is
    // ignored.
    if (sound == _state->Sounds.end() || !sound->second.Loops || channel >= kFirstEffectChannel) return;
    auto made = std::make_unique<LoopVoice>();
    voice = made.get();
    voice->Source = &sound->second.Samples;
    voice->Channel = channel;
    voice->Silence.assign(4096, 0);
    voice->Carrier = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(voice->Silence.data()),
                                       static_cast<Uint32>(voice->Silence.size() * sizeof(int16_t)));
    // Registered before the channel starts, so the first buffer already passes through LoopEffect.
    Mix_RegisterEffect(channel, LoopEffect, nullptr, voice);
    // The channel stays at full volume because LoopEffect applies the voice's own.
    Mix_Volume(channel, MIX_MAX_VOLUME);
    // Repeats without end: the mixer drops a channel's effects when it finishes playing.
    Mix_PlayChannel(channel, voice->Carrier, -1);
    _state->Loops.emplace(key, std::move(made));
  }
  voice->Pitch = std::clamp(pitch, kMinPitch, kMaxPitch) * SoundSynth::SampleRate / static_cast<float>(_state->Frequency);
  voice->Volume = std::clamp(volume, 0.0f, 1.0f) * _state->EffectsVolume * kLoopGain;
}

// Asking for the current name again lets the music run on instead of restarting it. An unknown
// name stops the music and is remembered as current.
void MixerAudio::PlayMusic(std::string_view name) {
  if (name == _state->MusicName) return;
  _state->MusicName = std::string(name);
  Mix_HaltChannel(kMusicChannel);
  if (_state->MusicChunk) Mix_FreeChunk(_state->MusicChunk);
  _state->MusicChunk = nullptr;
  auto sound = _state->Sounds.find(_state->MusicName);
  if (sound == _state->Sounds.end()) return;
  std::vector<int16_t>& samples = sound->second.Samples;
  _state->MusicChunk =
      Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples.data()), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
  Mix_Volume(kMusicChannel, MixVolume(_state->MusicVolume * kMusicGain));
  Mix_PlayChannel(kMusicChannel, _state->MusicChunk, -1);
}

// Music changes at once. One-shots already playing keep their volume, and a loop takes the new
// effects volume at its next SetLoop.
void MixerAudio::SetVolumes(float music, float effects) {
  _state->MusicVolume = std::clamp(music, 0.0f, 1.0f);
  _state->EffectsVolume = std::clamp(effects, 0.0f, 1.0f);
  Mix_Volume(kMusicChannel, MixVolume(_state->MusicVolume * kMusicGain));
}

double MixerAudio::MixedSeconds() const {
  return static_cast<double>(g_mixedFrames.load()) / static_cast<double>(_state->Frequency);
}
