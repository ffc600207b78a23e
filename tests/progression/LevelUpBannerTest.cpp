// The level-up announcement: what each kind of key says it gave, and the banner's life: popped in
// by a level, replaced by the next, gone after its hold.
#include <gtest/gtest.h>

#include "localisation/Localisation.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/LevelUpBanner.h"
#include "support/GameTestContext.h"

namespace {
// The expected strings below come from the `en` column, with {0} replaced by the level number:
// level 5 gives "LEVEL 5!".
constexpr const char* kTable =
    "localisation,en,fr,es\n"
    "levelup.title,LEVEL {0}!,NIVEAU {0} !,¡NIVEL {0}!\n"
    "levelup.skin,NEW SKIN,NOUVEAU SKIN,NUEVO ASPECTO\n"
    "levelup.map,NEW MAP,NOUVELLE CARTE,NUEVO MAPA\n";

class LevelUpBannerTest : public ::testing::Test {
 protected:
  // `batch` closes the deferred creation when the constructor returns, so the table, the language
  // and the banner's references are all set before the creation hooks run.
  LevelUpBannerTest() {
    DeferredCreation batch(engine);
    auto* localisation = engine.CreateObject("Localisation")->AddComponent<Localisation>();
    localisation->DB = kTable;
    localisation->DefaultLang = "en";
    banner = engine.CreateObject("Level Up")->AddComponent<LevelUpBanner>();
    SceneObject* root = engine.CreateObject("Banner");
    banner->Banner = root->AddComponent<RectTransform>();
    group = root->AddComponent<CanvasGroup>();
    // The loop goes over the addresses of the two fields, so the assignment at its end fills
    // `Title` and `Gift` themselves.
    for (Ref<Text>* text : {&banner->Title, &banner->Gift}) {
      SceneObject* label = engine.CreateObject("Text", &root->GetTransform());
      label->AddComponent<RectTransform>();
      *text = label->AddComponent<Text>();
    }
  }

  GameTestContext ctx;
  // Initialised from `ctx`, so it has to stay declared after it.
  Engine& engine = ctx.GetEngine();
  LevelUpBanner* banner = nullptr;
  CanvasGroup* group = nullptr;
};

TEST_F(LevelUpBannerTest, EachKeySaysWhatItGaveAndAKeyThatGaveNothingSaysNothing) {
  struct Case {
    GrantedKey Key;
    const char* Gift;
  };
  // The text needs more than the kind of key: a Skin key that holds kNoItem gives an empty string,
  // just like a key of value 0.
  const Case cases[] = {
      {{4, LevelKeyValue::Money, kNoItem, kNoItem, 5000}, "+$5000"},
      {{5, LevelKeyValue::Skin, kNoItem, 7, 0}, "NEW SKIN"},
      {{8, LevelKeyValue::Map, 2, kNoItem, 0}, "NEW MAP"},
      {{9, LevelKeyValue::Skin, kNoItem, kNoItem, 0}, ""},  // every skin already owned
      {{6, 0}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LevelUpBanner::GiftText(c.Key), c.Gift) << "level " << c.Key.Level;
  EXPECT_EQ(LevelUpBanner::TitleText({4, 0}), "LEVEL 5!") << "counted from 1, as the bar shows it";
}

TEST_F(LevelUpBannerTest, ALevelPopsTheBannerInTheNextReplacesItAndItLeavesAfterItsHold) {
  ctx.Frame();
  EXPECT_FALSE(banner->Banner->GetSceneObject().ActiveSelf());
  banner->Show({4, LevelKeyValue::Money, kNoItem, kNoItem, 5000});
  EXPECT_TRUE(banner->Banner->GetSceneObject().ActiveSelf());
  EXPECT_EQ(banner->Title->GetText(), "LEVEL 5!");
  EXPECT_TRUE(banner->Gift->GetSceneObject().ActiveSelf());

  // The second level comes 1 s into the first one's life. After another second the first is 2 s
  // old and the second 1 s old, and the full alpha shows that only the second one's clock counts.
  ctx.Simulate(1.0);
  banner->Show({5, 0});
  EXPECT_EQ(banner->Title->GetText(), "LEVEL 6!");
  EXPECT_FALSE(banner->Gift->GetSceneObject().ActiveSelf()) << "no gift line for a key that gave nothing";
  ctx.Simulate(1.0);
  EXPECT_TRUE(banner->IsShown()) << "the first level's fade does not cut the second short";
  EXPECT_FLOAT_EQ(group->Alpha, 1);

  // One whole life is simulated on top of the second already spent, so the banner is well past its
  // end whatever the three durations are.
  ctx.Simulate(banner->PopDuration + banner->HoldDuration + banner->FadeDuration);
  EXPECT_FALSE(banner->IsShown());
  EXPECT_FALSE(banner->Banner->GetSceneObject().ActiveSelf());
}
}  // namespace
