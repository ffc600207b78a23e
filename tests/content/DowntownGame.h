#pragma once
// One Downtown game on its own engine and data directory, a second past the scene load, so two of
// them start alike (the tests that compare a played game with another or with its replay).
#include <string>

#include "content/GameScenes.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/StateHash.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"

struct DowntownGame {
  TempDataDir data;
  GameTestContext ctx;

  explicit DowntownGame(const std::string& dataName) : data(dataName) {
    GameScenes::AddAll(ctx.GetEngine());
    ctx.GetEngine().LoadSceneNow(GameScenes::DowntownScene);
    ctx.Simulate(1.0);
  }
  InputSystem& input() { return ctx.GetEngine().Require<InputSystem>(); }
  uint64_t Hash() { return StateHash(ctx.GetEngine()); }
};
