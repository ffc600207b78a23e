#pragma once
// A level bar built the way a scene builder does: 100 XP per level; bar 100 units wide, player key at
// 10 (fill starts at 0.1), keys from 0.4 by 0.2. One level's fill takes 1 s; bursts 0.3 s, slides
// 0.2 s with 0.05 s steps. The keys the bar reaches are recorded in `ui` (their values) and
// `reached` (whole); the keys the economy grants in `granted`.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "economy/Economy.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "progression/MainManager.h"
#include "progression/Progression.h"
#include "progression/ProgressionKey.h"
#include "save/SaveManager.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"

using Desc = Progression::RewardDesc;

inline Desc Reward(int32_t priority, int32_t position, bool isPattern, int32_t value, std::string text) {
  Desc desc;
  desc.Priority = priority;
  desc.Position = position;
  desc.IsPattern = isPattern;
  desc.Value = value;
  desc.UIString = std::move(text);
  return desc;
}

class LevelBarTest : public ::testing::Test {
 protected:

  // Builds the bar the way a scene builder does; `savedXp` is the save's XP before the scene starts;
  // a hand-over, when given, is stored before the scene's creation hooks run.
  Progression& Build(int32_t maxLvl, int32_t savedXp, std::vector<Desc> descs = {}) {
    Engine& engine = ctx.GetEngine();
    engine.BeginDeferredCreation();
    economy = engine.CreateObject("Economy")->AddComponent<Economy>();
    save = engine.CreateObject("Save")->AddComponent<SaveManager>();
    manager = engine.CreateObject("Main Manager")->AddComponent<MainManager>();
    Progression* p = engine.CreateObject("Progression")->AddComponent<Progression>();
    p->MaxLvl = maxLvl;
    p->XpPerLvlMinValue = p->XpPerLvlMaxValue = 100;
    if (descs.empty()) {
      // Level index i carries reward value 10 + i, so callbacks name their level.
      for (int32_t i = 0; i < maxLvl; ++i) descs.push_back(Reward(0, i, false, 10 + i, std::string("k").append(std::to_string(i))));
      descs.push_back(Reward(9, -1, false, 0, ""));
    }
    p->RewardDescs = std::move(descs);

    SceneObject* parent = engine.CreateObject("Level Bar");
    parent->AddComponent<RectTransform>()->SetAnchoredPosition({0, -200});
    p->ProgressionParent = parent->GetComponent<RectTransform>();
    SceneObject* fill = engine.CreateObject("Fill", &parent->GetTransform());
    p->ImageProgress = fill->AddComponent<UiImage>();
    SceneObject* pad = engine.CreateObject("Right Pad", &parent->GetTransform());
    pad->GetTransform().SetLocalPosition({100, 0, 0});
    p->RightPad = &pad->GetTransform();

    SceneObject* key = engine.CreateObject("Player Key", &parent->GetTransform());
    key->GetTransform().SetLocalPosition({10, 5, 0});
    ProgressionKey* k = key->AddComponent<ProgressionKey>();
    k->CanvasGroupKey = key->AddComponent<CanvasGroup>();
    k->TextLvl = engine.CreateObject("Level", &key->GetTransform())->AddComponent<Text>();
    k->ImageKey = engine.CreateObject("Picture", &key->GetTransform())->AddComponent<UiImage>();
    k->TextKey = engine.CreateObject("Label", &key->GetTransform())->AddComponent<Text>();
    p->ProgressionKeyPlayer = k;
    keys = &engine.CreateObject("Keys", &parent->GetTransform())->GetTransform();
    p->ProgressionKeyParent = keys;

    p->ImageProgressPerLvlDuration = 1;
    p->TextCurrentLvlUpdateDuration = 0.1f;
    p->TextCurrentLvlUpdateAmplitude = 1.5f;
    p->NextProgressionKeyCount = 3;
    p->NextProgressionKeyX0 = 0.4f;
    p->NextProgressionKeyDx = 0.2f;
    p->NextProgressionKeySlideDuration = 0.2f;
    p->NextProgressionKeySlideOffset = 0.05f;
    p->TriggeredProgressionKeyDuration = 0.3f;
    p->TriggeredProgressionKeyAmplitude = 2;
    engine.EndDeferredCreation();
    save->SetXP(savedXp);
    p->SetOnTriggerProgressionKeyUICallback([this](const GrantedKey& key) {
      ui.push_back(key.Value);
      reached.push_back(key);
    });
    economy->SubscribeKeyGranted([this](const GrantedKey& key) { granted.push_back(key.Value); });
    return *p;
  }

  std::string PlayerLevel(Progression& p) const { return p.ProgressionKeyPlayer->TextLvl->GetText(); }

  struct KeyView {
    std::string Level;
    float X;
    float Alpha;
  };
  // Next-level keys in sibling order (farthest first), the bursting ones left out.
  std::vector<KeyView> Keys() const {
    std::vector<KeyView> views;
    for (Transform* child : keys->Children()) {
      ProgressionKey* key = child->GetSceneObject().GetComponent<ProgressionKey>();
      if (key->CanvasGroupKey->GetAlpha() == 0) continue;
      views.push_back({key->TextLvl->GetText(), child->LocalPosition().x, key->CanvasGroupKey->GetAlpha()});
    }
    return views;
  }
  static std::vector<std::string> Levels(const std::vector<KeyView>& views) {
    std::vector<std::string> levels;
    for (const KeyView& v : views) levels.push_back(v.Level);
    return levels;
  }

  TempDataDir _dir{"levelbar"};
  GameTestContext ctx;
  SaveManager* save = nullptr;
  MainManager* manager = nullptr;
  Economy* economy = nullptr;
  Transform* keys = nullptr;
  std::vector<int32_t> ui;
  std::vector<GrantedKey> reached;
  std::vector<int32_t> granted;
};
