/*
 * Checks the sounds made in code: each can be heard, hardly touches full scale, comes out the same
 * on every run and changes length with its pitch. Samples are interleaved stereo, so a sound has
 * half as many frames as samples, and Rms gives their level as a fraction of full scale.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/sdk/SoundSynth.h"

namespace {
double Rms(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (int16_t s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size())) / 32768.0;
}
}  // namespace

TEST(SoundSynthTest, EverySoundIsAudibleStereoAndUnclipped) {
  for (const SoundSynth::Sound& sound : SoundSynth::RenderAll()) {
    SCOPED_TRACE(sound.Name);
    ASSERT_FALSE(sound.Samples.empty());
    EXPECT_EQ(sound.Samples.size() % 2, 0u);
    EXPECT_GT(Rms(sound.Samples), 0.005);
    // Clipping shows as runs of samples at full scale.
    auto full = std::count_if(sound.Samples.begin(), sound.Samples.end(), [](int16_t s) { return std::abs(s) >= 32767; });
    // Single peaks may reach full scale, but fewer than one sample in a thousand: a sound of
    // 100,000 samples passes with 99 and fails with 100.
    EXPECT_LT(static_cast<double>(full), 0.001 * static_cast<double>(sound.Samples.size()));
  }
}

TEST(SoundSynthTest, TheSameSoundIsMadeOnEveryRun) {
  EXPECT_EQ(SoundSynth::Render("impact_ball").Samples, SoundSynth::Render("impact_ball").Samples);
  EXPECT_TRUE(SoundSynth::Render("no such sound").Samples.empty());
}

TEST(SoundSynthTest, ResamplingByAPitchChangesTheLengthInverse) {
  std::vector<int16_t> tone = SoundSynth::Render("tick").Samples;
  size_t frames = tone.size() / 2;
  EXPECT_EQ(SoundSynth::Resample(tone, 2.0f).size() / 2, frames / 2);
  EXPECT_EQ(SoundSynth::Resample(tone, 0.5f).size() / 2, frames * 2);
  EXPECT_TRUE(SoundSynth::Resample(tone, 0.0f).empty());
  EXPECT_EQ(SoundSynth::Resample(tone, 1.0f), tone);
}
