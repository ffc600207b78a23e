#pragma once
// The whole mix in software: one-shot voices, looping voices whose rate and volume follow the game,
// and the music, summed in floating point and passed through a peak limiter, so that no pile-up of
// sounds ever clips. The limiter looks a couple of milliseconds ahead (the mix comes out that much
// late) so that its gain glides down to meet a peak instead of jumping at it, and lets go slowly. Plain maths, no SDL: MixerAudio feeds it from the game's thread and pulls the
// mix on the mixer's thread, under a lock of its own.
//
// Impacts are a voice class of their own: at most MaxImpactVoices sound at once. A new impact takes
// the place of the quietest one playing (its volume decayed by its age) when it is louder than that
// one, and is dropped otherwise, so a crash pile keeps its loudest hits.
#include <cstdint>
#include <memory>
#include <vector>

class VoiceMixer {
 public:
  // Interleaved left, right, at the sounds' own rate.
  using Samples = std::shared_ptr<const std::vector<int16_t>>;

  static constexpr int MaxImpactVoices = 5;
  static constexpr int MaxVoices = 24;
  // The limiter holds every output sample within this share of full scale (-1 dBFS).
  static constexpr float Ceiling = 0.89f;

  struct StereoGains {
    float Left, Right;
  };
  // Constant-power pan law: -1 is hard left, 1 hard right, 0 the centre (0.707 on each side).
  static StereoGains PanGains(float pan);

  // frequency: output frames per second (the limiter's times are set in seconds).
  explicit VoiceMixer(int frequency);

  // A one-shot at `volume` (0..1, before the effects gain), panned, read `rate` source frames per
  // output frame. False when it was dropped (an impact quieter than every impact playing).
  bool Play(Samples samples, float volume, float pan, float rate, bool impact);
  // A loop voice, silent until SetLoop; returns its id.
  int AddLoop(Samples samples);
  // The volume glides to `volume` within a few milliseconds, so changes never click.
  void SetLoop(int id, float volume, float rate);
  // The music loop from its start in place of the current one, which fades out; nullptr stops it.
  void SetMusic(Samples samples, float rate);
  // The listener's music and effects volumes (0..1) times the mix's own gains for each.
  void SetGains(float music, float effects);

  // Writes `frames` interleaved stereo frames to `out`, each sample within +-Ceiling.
  void Mix(float* out, int frames);

  int PlayingImpacts() const;
  int PlayingVoices() const { return static_cast<int>(_voices.size()); }
  // The limiter's current gain (1: not limiting).
  float LimiterGain() const { return _limiterGain; }

 private:
  struct Voice {
    Samples Source;
    double Position = 0;
    float Rate = 1;
    StereoGains Gains{};
    float Volume = 0;
    bool Impact = false;
    long long StartFrame = 0;
  };
  struct Loop {
    Samples Source;
    double Position = 0;
    float Rate = 1;
    float Volume = 0;
    float Applied = 0;
  };
  float Loudness(const Voice& voice) const;
  // Adds the voice into `mix`; false once it has played to its end.
  bool AddVoice(Voice& voice, float* mix, int frames, float gain) const;
  void AddLoop(Loop& loop, float* mix, int frames, float gain) const;
  // One frame through the limiter: the frame in, the frame the look-ahead's delay lets out.
  void Limit(float left, float right, float& outLeft, float& outRight);

  int _frequency;
  float _ramp;
  float _release;
  float _musicGain = 1, _effectsGain = 1;
  float _limiterGain = 1;
  // The limiter's look-ahead: the delayed mix (stereo), and per frame of it the gain its peak needs
  // and the least of those over the look-ahead, summed for a moving average.
  int _lookahead;
  int _cursor = 0, _neededCursor = 0;
  std::vector<float> _delayed, _needed, _least;
  double _leastSum;
  long long _mixedFrames = 0;
  std::vector<Voice> _voices;
  std::vector<Loop> _loops;
  Loop _music, _fadingMusic;
  std::vector<float> _scratch;
};
