/*
 * Drives the mixer without an audio device. A test starts voices, loops or music, pulls stereo
 * blocks through MixFor, and judges the peak, the level of each side, the limiter's gain and the
 * voice counts. Mixing is also how time passes here: voices end and the limiter recovers as blocks
 * are drawn. The last test turns to the bank that composes impact sounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/sdk/SoundSynth.h"
#include "platform/sdk/VoiceMixer.h"

namespace {
constexpr int kRate = SoundSynth::SampleRate;

VoiceMixer::Samples Share(std::vector<int16_t> samples) { return std::make_shared<const std::vector<int16_t>>(std::move(samples)); }

// A full-scale square wave, the worst a voice can be.
VoiceMixer::Samples FullScale(float seconds) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * kRate) * 2);
  // i / 2 is the frame, so both sides get the same value and the sign flips every 50 frames. Using
  // -32767 keeps the two halves equally loud.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 2 / 50) % 2 ? 32767 : -32767;
  return Share(samples);
}

struct Levels {
  float Peak = 0;
  double LeftRms = 0, RightRms = 0;
};

Levels MixFor(VoiceMixer& mixer, float seconds) {
  int frames = static_cast<int>(seconds * kRate);
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  Levels levels;
  // Mixes in blocks of at most 1024 frames, the last one shorter: 2500 frames go as 1024, 1024 and
  // 452. The mixer must carry its state across the joins. The duration must give at least one
  // frame, since the levels are divided by the count.
  for (int done = 0; done < frames; done += 1024) {
    int block = std::min(1024, frames - done);
    mixer.Mix(out.data() + 2 * done, block);
  }
  for (int i = 0; i < frames; ++i) {
    levels.Peak = std::max({levels.Peak, std::fabs(out[2 * static_cast<size_t>(i)]), std::fabs(out[2 * static_cast<size_t>(i) + 1])});
    levels.LeftRms += static_cast<double>(out[2 * static_cast<size_t>(i)]) * out[2 * static_cast<size_t>(i)];
    levels.RightRms += static_cast<double>(out[2 * static_cast<size_t>(i) + 1]) * out[2 * static_cast<size_t>(i) + 1];
  }
  levels.LeftRms = std::sqrt(levels.LeftRms / frames);
  levels.RightRms = std::sqrt(levels.RightRms / frames);
  return levels;
}
}  // namespace

TEST(VoiceMixerTest, TheWorstPileUpStaysUnderTheCeiling) {
  VoiceMixer mixer(kRate);
  mixer.SetGains(1, 1);
  // Asks for more voices than there is room for, alternately hard right and hard left, every third
  // an impact. Some may be turned away, so the results of Play are ignored; the loop and the music
  // come on top.
  for (int i = 0; i < VoiceMixer::MaxVoices + 10; ++i) mixer.Play(FullScale(1), 1, i % 2 ? -1.0f : 1.0f, 1, i % 3 == 0);
  mixer.SetLoop(mixer.AddLoop(FullScale(1)), 1, 1);
  mixer.SetMusic(FullScale(1), 1);
  Levels levels = MixFor(mixer, 0.5f);
  EXPECT_LE(levels.Peak, VoiceMixer::Ceiling);
  // Limited, not silenced.
  EXPECT_GT(levels.Peak, 0.8f * VoiceMixer::Ceiling);
  EXPECT_LT(mixer.LimiterGain(), 1.0f);
}

TEST(VoiceMixerTest, TheLimiterLetsGoOnceTheLoudPassageEnds) {
  VoiceMixer mixer(kRate);
  // At the centre each side gets about 0.71 of a voice, so eight of them add up to some 5.7 times
  // full scale before any other gain. They last just as long as the first mix, which leaves the
  // second one silent for the limiter to recover in.
  for (int i = 0; i < 8; ++i) mixer.Play(FullScale(0.1f), 1, 0, 1, false);
  MixFor(mixer, 0.1f);
  EXPECT_LT(mixer.LimiterGain(), 0.5f);
  MixFor(mixer, 1.0f);
  EXPECT_GT(mixer.LimiterGain(), 0.99f);
  EXPECT_EQ(mixer.PlayingVoices(), 0);
}

TEST(VoiceMixerTest, PanLawKeepsThePowerAndPlacesTheSides) {
  struct Case {
    float Pan, Left, Right;
  };
  const float half = std::sqrt(0.5f);
  // Values beyond -1 and 1 act like the nearest end. At the centre each side gets the root of one
  // half, so the squares add up to 1 and a sound keeps its power as it moves across.
  for (Case c : {Case{-1, 1, 0}, Case{0, half, half}, Case{1, 0, 1}, Case{-5, 1, 0}, Case{5, 0, 1}}) {
    SCOPED_TRACE(c.Pan);
    VoiceMixer::StereoGains gains = VoiceMixer::PanGains(c.Pan);
    EXPECT_NEAR(gains.Left, c.Left, 1e-5);
    EXPECT_NEAR(gains.Right, c.Right, 1e-5);
  }
  for (float pan = -1; pan <= 1; pan += 0.25f) {
    VoiceMixer::StereoGains gains = VoiceMixer::PanGains(pan);
    EXPECT_NEAR(gains.Left * gains.Left + gains.Right * gains.Right, 1.0f, 1e-5);
  }
}

TEST(VoiceMixerTest, APannedVoiceIsLouderOnItsSide) {
  std::vector<int16_t> quiet(static_cast<size_t>(kRate / 10) * 2);
  for (size_t i = 0; i < quiet.size(); ++i) quiet[i] = static_cast<int16_t>(std::lround(3000 * std::sin(static_cast<double>(i / 2) * 0.05)));
  VoiceMixer left(kRate), right(kRate);
  left.Play(Share(quiet), 1, -0.6f, 1, true);
  right.Play(Share(quiet), 1, 0.6f, 1, true);
  Levels l = MixFor(left, 0.1f), r = MixFor(right, 0.1f);
  EXPECT_GT(l.LeftRms, 2 * l.RightRms);
  EXPECT_GT(r.RightRms, 2 * r.LeftRms);
}

TEST(VoiceMixerTest, AtMostAHandfulOfImpactsAndTheQuietestGivesWay) {
  VoiceMixer mixer(kRate);
  for (int i = 0; i < 3 * VoiceMixer::MaxImpactVoices; ++i) mixer.Play(FullScale(1), 0.5f, 0, 1, true);
  EXPECT_EQ(mixer.PlayingImpacts(), VoiceMixer::MaxImpactVoices);
  // Quieter than every impact playing: dropped. Louder: takes a place. Other effects are not impacts.
  EXPECT_FALSE(mixer.Play(FullScale(1), 0.2f, 0, 1, true));
  EXPECT_TRUE(mixer.Play(FullScale(1), 0.9f, 0, 1, true));
  EXPECT_TRUE(mixer.Play(FullScale(1), 0.1f, 0, 1, false));
  EXPECT_EQ(mixer.PlayingImpacts(), VoiceMixer::MaxImpactVoices);
  EXPECT_EQ(mixer.PlayingVoices(), VoiceMixer::MaxImpactVoices + 1);
  // An old hit has faded: a softer new one may take its place.
  MixFor(mixer, 0.5f);
  // 0.3 is below the 0.5 the others started with, yet it gets in. The clip itself never fades, so
  // it is the time already played that makes an old hit count for less.
  EXPECT_TRUE(mixer.Play(FullScale(1), 0.3f, 0, 1, true));
}

TEST(VoiceMixerTest, ALoopGlidesToItsVolumeAndTheMusicFollowsItsGain) {
  VoiceMixer mixer(kRate);
  std::vector<int16_t> tone(static_cast<size_t>(kRate) * 2);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(std::lround(8000 * std::sin(static_cast<double>(i / 2) * 0.03)));
  int loop = mixer.AddLoop(Share(tone));
  // A loop is silent from AddLoop until SetLoop gives it a volume.
  EXPECT_EQ(MixFor(mixer, 0.1f).Peak, 0.0f);
  mixer.SetLoop(loop, 1, 1);
  Levels loud = MixFor(mixer, 0.5f);
  EXPECT_GT(loud.LeftRms, 0.02);
  mixer.SetLoop(loop, 0, 1);
  mixer.SetMusic(Share(tone), 1);
  mixer.SetGains(0, 1);
  // Gives the loop time to glide down to 0 and the music to follow its gain. Only the next stretch
  // has to be exactly silent, with the music still at volume 1 but its gain at 0.
  MixFor(mixer, 0.1f);
  EXPECT_EQ(MixFor(mixer, 0.1f).Peak, 0.0f);
}

TEST(ImpactBankTest, EveryHitIsComposedAfreshAndStaysInRange) {
  SoundSynth::ImpactBank bank(7);
  for (SoundSynth::ImpactKind kind : {SoundSynth::ImpactKind::Ball, SoundSynth::ImpactKind::Vehicle, SoundSynth::ImpactKind::Building}) {
    // Two hits in a row from one bank must differ, while two banks with the same seed must agree
    // on their first hit: the variety comes from the seed and the number of hits so far, not from
    // chance.
    std::vector<int16_t> first = bank.Compose(kind), second = bank.Compose(kind);
    EXPECT_NE(first, second);
    ASSERT_FALSE(first.empty());
    int16_t peak = 0;
    for (int16_t s : first) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
    EXPECT_GT(peak, 20000);
    EXPECT_LT(peak, 32000);
  }
  // The same seed, the same hits.
  SoundSynth::ImpactBank again(7), other(7);
  EXPECT_EQ(again.Compose(SoundSynth::ImpactKind::Ball), other.Compose(SoundSynth::ImpactKind::Ball));
  SoundSynth::ImpactKind kind{};
  EXPECT_TRUE(SoundSynth::ImpactKindOf("impact_building", kind));
  EXPECT_EQ(kind, SoundSynth::ImpactKind::Building);
  EXPECT_FALSE(SoundSynth::ImpactKindOf("blast", kind));
}
