#include "platform/sdk/MixerAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include "platform/log/Log.h"
#include "platform/sdk/SoundSynth.h"
#include "platform/sdk/VoiceMixer.h"

namespace {
constexpr int kMixChannel = 0;
constexpr float kMinPitch = 0.125f, kMaxPitch = 4.0f;
constexpr uint32_t kImpactSeed = 0xC0FFEEu;

std::atomic<long long> g_mixedFrames{0};

// Runs on the mixer's thread after each mix. A stereo 16-bit frame takes four bytes, so 4096 bytes
// count as 1024 frames.
void CountMixed(void*, Uint8*, int length) { g_mixedFrames += length / static_cast<int>(2 * sizeof(int16_t)); }
}  // namespace

struct MixerAudio::State {
  explicit State(int frequency) : Frequency(frequency), Mixer(frequency) {}

  int Frequency;
  // Held by the mixer's thread while it mixes and by the game's thread while it changes the mix.
  std::mutex Lock;
  VoiceMixer Mixer;
  // Empty until made (in the page, after the first frame): until then hits are silent.
  std::optional<SoundSynth::ImpactBank> Impacts;
  // A sound not made yet plays nothing.
  std::unordered_map<std::string, VoiceMixer::Samples> Sounds;
  std::unordered_map<std::string, int> Loops;
  std::string MusicName;
  // What the mix channel plays underneath the effect that writes the mix.
  std::vector<int16_t> Silence = std::vector<int16_t>(4096, 0);
  Mix_Chunk* Carrier = nullptr;
  std::vector<float> Block;

  // Source frames per device frame for a pitch.
  float Rate(float pitch) const {
    return std::clamp(pitch, kMinPitch, kMaxPitch) * SoundSynth::SampleRate / static_cast<float>(Frequency);
  }
};

namespace {
void MixEffect(int, void* stream, int length, void* user) {
  auto* state = static_cast<MixerAudio::State*>(user);
  auto* out = static_cast<int16_t*>(stream);
  int frames = length / static_cast<int>(2 * sizeof(int16_t));
  state->Block.resize(static_cast<size_t>(frames) * 2);
  {
    std::lock_guard<std::mutex> guard(state->Lock);
    state->Mixer.Mix(state->Block.data(), frames);
  }
  for (size_t i = 0; i < state->Block.size(); ++i) out[i] = static_cast<int16_t>(std::lround(state->Block[i] * 32767.0f));
}

#ifdef __EMSCRIPTEN__
// In the page the synthesis would take a third of the time before the first frame, for sounds the
// browser keeps silent until the player's first gesture anyway: the sounds are made after the first
// frame instead, one per browser task so that frames go on between them. The "impact_*" sounds are
// left out (hits are composed from the bank, the last task).
// The state whose sounds are being made; cleared when it is destroyed, so that a task left behind
// does nothing.
MixerAudio::State* g_synthesising = nullptr;
struct Synthesis {
  std::vector<std::string> Names;
  size_t Next = 0;
  double Started = 0, Busy = 0;
};
Synthesis g_synthesis;

void SynthesiseNext(void* user) {
  auto* state = static_cast<MixerAudio::State*>(user);
  if (state != g_synthesising) return;
  double start = emscripten_get_now();
  if (g_synthesis.Next < g_synthesis.Names.size()) {
    SoundSynth::Sound sound = SoundSynth::Render(g_synthesis.Names[g_synthesis.Next++]);
    auto samples = std::make_shared<const std::vector<int16_t>>(std::move(sound.Samples));
    std::lock_guard<std::mutex> guard(state->Lock);
    state->Sounds.emplace(sound.Name, samples);
    // The music asked for before it was made starts now.
    if (sound.Name == state->MusicName) state->Mixer.SetMusic(std::move(samples), state->Rate(1));
  } else {
    SoundSynth::ImpactBank bank(kImpactSeed);
    std::lock_guard<std::mutex> guard(state->Lock);
    state->Impacts.emplace(std::move(bank));
  }
  g_synthesis.Busy += emscripten_get_now() - start;
  if (!state->Impacts) {
    emscripten_async_call(SynthesiseNext, state, 0);
    return;
  }
  g_synthesising = nullptr;
  Log::Info("Audio: {} sounds and the impact bank synthesised after the first frame: {:.0f} ms of work over {:.0f} ms",
            state->Sounds.size(), g_synthesis.Busy, emscripten_get_now() - g_synthesis.Started);
}

void SynthesiseLater(MixerAudio::State& state) {
  g_synthesising = &state;
  g_synthesis = {};
  for (std::string& name : SoundSynth::Names()) {
    SoundSynth::ImpactKind kind{};
    if (!SoundSynth::ImpactKindOf(name, kind)) g_synthesis.Names.push_back(std::move(name));
  }
  g_synthesis.Started = emscripten_get_now();
  // The next animation frame is the first one; the tasks start once it has been drawn.
  emscripten_async_call([](void* user) { emscripten_async_call(SynthesiseNext, user, 0); }, &state, -1);
}
#endif
}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info("Audio: no audio device ({}); playing without sound", SDL_GetError());
    return nullptr;
  }
#ifdef __EMSCRIPTEN__
  std::vector<SoundSynth::Sound> sounds;  // made later (SynthesiseLater)
#else
  // Synthesised before the device opens: the device mixes from the moment it opens, and the count of
  // mixed seconds must start there, or the log's audio positions lag the mix by the synthesis time.
  std::vector<SoundSynth::Sound> sounds = SoundSynth::RenderAll();
#endif
  if (Mix_OpenAudio(SoundSynth::SampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Info("Audio: cannot open the mixer ({}); playing without sound", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  g_mixedFrames = 0;
  Mix_SetPostMix(CountMixed, nullptr);
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  if (format != AUDIO_S16SYS || channels != 2 || frequency <= 0) {
    Log::Info("Audio: the device wants another sample format; playing without sound");
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<MixerAudio> audio(new MixerAudio());
  audio->_state = std::make_unique<State>(frequency);
  State& state = *audio->_state;
  for (SoundSynth::Sound& sound : sounds) {
    state.Sounds.emplace(sound.Name, std::make_shared<const std::vector<int16_t>>(std::move(sound.Samples)));
  }
  Mix_AllocateChannels(1);
  Mix_ReserveChannels(1);
  state.Carrier = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(state.Silence.data()),
                                    static_cast<Uint32>(state.Silence.size() * sizeof(int16_t)));
  Mix_RegisterEffect(kMixChannel, MixEffect, nullptr, &state);
  Mix_Volume(kMixChannel, MIX_MAX_VOLUME);
  Mix_PlayChannel(kMixChannel, state.Carrier, -1);
#ifdef __EMSCRIPTEN__
  Log::Info("Audio: {} Hz on the \"{}\" driver, the sounds to be synthesised after the first frame", frequency,
            SDL_GetCurrentAudioDriver());
  SynthesiseLater(state);
#else
  state.Impacts.emplace(kImpactSeed);
  Log::Info("Audio: {} Hz on the \"{}\" driver, {} sounds synthesised", frequency, SDL_GetCurrentAudioDriver(),
            state.Sounds.size());
#endif
  return audio;
}

MixerAudio::~MixerAudio() {
#ifdef __EMSCRIPTEN__
  if (g_synthesising == _state.get()) g_synthesising = nullptr;
#endif
  Mix_HaltChannel(-1);
  Mix_SetPostMix(nullptr, nullptr);
  Mix_UnregisterAllEffects(kMixChannel);
  if (_state->Carrier) Mix_FreeChunk(_state->Carrier);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::PlayEffect(std::string_view name, float volume, float pitch, float pan) {
  SoundSynth::ImpactKind kind{};
  bool impact = SoundSynth::ImpactKindOf(name, kind);
  VoiceMixer::Samples samples;
  if (impact) {
    if (!_state->Impacts) return;
    samples = std::make_shared<const std::vector<int16_t>>(_state->Impacts->Compose(kind));
  } else {
    auto found = _state->Sounds.find(std::string(name));
    if (found == _state->Sounds.end()) return;
    samples = found->second;
  }
  std::lock_guard<std::mutex> guard(_state->Lock);
  _state->Mixer.Play(std::move(samples), std::clamp(volume, 0.0f, 1.0f), pan, _state->Rate(pitch), impact);
}

void MixerAudio::SetLoop(std::string_view name, float volume, float pitch) {
  std::string key(name);
  std::lock_guard<std::mutex> guard(_state->Lock);
  auto loop = _state->Loops.find(key);
  if (loop == _state->Loops.end()) {
    auto sound = _state->Sounds.find(key);
    if (sound == _state->Sounds.end()) return;
    loop = _state->Loops.emplace(key, _state->Mixer.AddLoop(sound->second)).first;
  }
  _state->Mixer.SetLoop(loop->second, std::clamp(volume, 0.0f, 1.0f), _state->Rate(pitch));
}

void MixerAudio::PlayMusic(std::string_view name) {
  if (name == _state->MusicName) return;
  _state->MusicName = std::string(name);
  auto sound = _state->Sounds.find(_state->MusicName);
  VoiceMixer::Samples samples = sound == _state->Sounds.end() ? nullptr : sound->second;
  std::lock_guard<std::mutex> guard(_state->Lock);
  _state->Mixer.SetMusic(std::move(samples), _state->Rate(1));
}

void MixerAudio::SetVolumes(float music, float effects) {
  std::lock_guard<std::mutex> guard(_state->Lock);
  _state->Mixer.SetGains(music, effects);
}

double MixerAudio::MixedSeconds() const {
  return static_cast<double>(g_mixedFrames.load()) / static_cast<double>(_state->Frequency);
}
