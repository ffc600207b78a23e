// Finding a button by its identity: only buttons that are up are found, an index tells buttons of
// one identity apart, a destroyed button is gone, and of two that are up the one that came up last wins.
#include "ui/ButtonIdentity.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "support/GameTestContext.h"

namespace {
// Buttons are built in a bare engine, tagged with an identifier and an index, then looked up
// through FindButton, and each test compares the pointer it made with the one the lookup returns.
// Make and Find share the engine of ctx, which is new for each test, so no button carries over.
// Making, hiding or showing a button counts at once, without a frame in between, while a destroyed
// one is still found until the frame ends.
class ButtonIdentityTest : public ::testing::Test {
 protected:
  // The default index 0 matches the default in Find, so a button that is alone in its identity
  // needs no index in either call. With a parent, that object's active state also decides whether
  // the button is up.
  Button* Make(const char* name, ButtonId id, int index = 0, Transform* parent = nullptr) {
    Button* button = engine().CreateObject(name, parent)->AddComponent<Button>();
    ButtonIdentity::Attach(*button, id, index);
    return button;
  }
  Button* Find(ButtonId id, int index = 0) { return FindButton(engine(), id, index); }
  Engine& engine() { return ctx.GetEngine(); }

  GameTestContext ctx;
};

TEST_F(ButtonIdentityTest, AButtonIsFoundByItsIdentifierAndIndexWhateverItsName) {
  EXPECT_EQ(Find(ButtonId::ShopClose), nullptr) << "no button yet";
  Button* close = Make("Close", ButtonId::ShopClose);
  Button* slot0 = Make("Slot", ButtonId::ShopSlot, 0);
  Button* slot4 = Make("Slot", ButtonId::ShopSlot, 4);
  EXPECT_EQ(Find(ButtonId::ShopClose), close);
  EXPECT_EQ(Find(ButtonId::ShopSlot, 0), slot0);
  EXPECT_EQ(Find(ButtonId::ShopSlot, 4), slot4);
  // Slots 0 and 4 exist but 1 does not: the lookup gives null and does not fall back to another
  // slot.
  EXPECT_EQ(Find(ButtonId::ShopSlot, 1), nullptr);
  EXPECT_EQ(Find(ButtonId::ShopNext), nullptr);
  close->GetSceneObject().Name = "Fermer";
  EXPECT_EQ(Find(ButtonId::ShopClose), close) << "the name plays no part";
  ASSERT_NE(ButtonIdentity::Of(*slot4), nullptr);
  EXPECT_TRUE(ButtonIdentity::Of(*slot4)->Is(ButtonId::ShopSlot, 4));
}

TEST_F(ButtonIdentityTest, OnlyAButtonThatIsUpIsFound) {
  SceneObject* panel = engine().CreateObject("Panel");
  Button* ok = Make("OK", ButtonId::UnlockOk, 0, &panel->GetTransform());
  // The lambdas capture nothing, so they convert to these plain function pointers; the panel and
  // the button come in as arguments.
  struct Case {
    const char* What;
    void (*Hide)(SceneObject& panel, Button& ok);
    void (*Show)(SceneObject& panel, Button& ok);
  };
  const Case cases[] = {
      {"its panel inactive", [](SceneObject& p, Button&) { p.SetActive(false); }, [](SceneObject& p, Button&) { p.SetActive(true); }},
      {"its object inactive", [](SceneObject&, Button& b) { b.GetSceneObject().SetActive(false); },
       [](SceneObject&, Button& b) { b.GetSceneObject().SetActive(true); }},
      {"the button disabled", [](SceneObject&, Button& b) { b.SetEnabled(false); }, [](SceneObject&, Button& b) { b.SetEnabled(true); }},
      {"the identity disabled", [](SceneObject&, Button& b) { b.GetComponent<ButtonIdentity>()->SetEnabled(false); },
       [](SceneObject&, Button& b) { b.GetComponent<ButtonIdentity>()->SetEnabled(true); }},
  };
  for (const Case& c : cases) {
    c.Hide(*panel, *ok);
    EXPECT_EQ(Find(ButtonId::UnlockOk), nullptr) << c.What;
    // All cases share one panel and one button, so each must be undone fully or the next null
    // result would prove nothing.
    c.Show(*panel, *ok);
    EXPECT_EQ(Find(ButtonId::UnlockOk), ok) << c.What << ", then up again";
  }
}

TEST_F(ButtonIdentityTest, ADestroyedButtonIsGoneAtTheEndOfTheFrame) {
  Button* close = Make("Close", ButtonId::MapsClose);
  engine().Destroy(&close->GetSceneObject());
  EXPECT_EQ(Find(ButtonId::MapsClose), close) << "until the frame ends it still exists";
  ctx.Frame();
  EXPECT_EQ(Find(ButtonId::MapsClose), nullptr);
  // A scene load takes every button with it.
  int empty = engine().AddScene("Empty", [](Engine&) {});
  Make("Buy", ButtonId::ShopBuy);
  // No frame runs after the load, so the button must be gone by the time this call returns.
  engine().LoadSceneNow(empty);
  EXPECT_EQ(Find(ButtonId::ShopBuy), nullptr);
}

TEST_F(ButtonIdentityTest, OfTwoButtonsUpTheOneThatCameUpLastIsFound) {
  Button* under = Make("Close", ButtonId::LeaderboardClose);
  Button* over = Make("Close", ButtonId::LeaderboardClose);
  EXPECT_EQ(Find(ButtonId::LeaderboardClose), over);
  // Off and on again moves the older button past the newer one: the order follows the last
  // activation, not the creation.
  under->GetSceneObject().SetActive(false);
  under->GetSceneObject().SetActive(true);
  EXPECT_EQ(Find(ButtonId::LeaderboardClose), under) << "shown again, it is on top";
  under->GetSceneObject().SetActive(false);
  EXPECT_EQ(Find(ButtonId::LeaderboardClose), over);
}

TEST_F(ButtonIdentityTest, ACopyOfATemplateCarriesTheIdentityOnceItIsUp) {
  SceneObject* templates = engine().CreateObject("Templates");
  templates->SetActive(false);
  Button* original = Make("Slot", ButtonId::ShopSlot, 2, &templates->GetTransform());
  EXPECT_EQ(Find(ButtonId::ShopSlot, 2), nullptr) << "a template is not up";
  // No parent is given, so the copy lands outside the inactive templates and is up at once, with
  // its index 2 and no second Attach.
  SceneObject* copy = engine().Instantiate(original->GetSceneObject());
  // Without this check a copy lacking a button could pass below by comparing null with null.
  ASSERT_NE(copy->GetComponent<Button>(), nullptr);
  EXPECT_EQ(Find(ButtonId::ShopSlot, 2), copy->GetComponent<Button>());
}
}  // namespace
