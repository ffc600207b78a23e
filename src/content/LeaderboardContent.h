#pragma once
// The map scene's leaderboard UI: the overlay of the ten best scores that the desktop game services
// show, and the menu's leaderboard button.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/sdk/LocalGameServices.h"

class Engine;
class Text;
class Transform;
class UiImage;

class LeaderboardOverlay : public Component<LeaderboardOverlay>, public LeaderboardPresenter {
 public:
  struct Row {
    Ref<SceneObject> Root;
    Ref<UiImage> Back;
    Ref<Text> Rank;
    Ref<Text> Score;
    Ref<Text> Date;
    Ref<SceneObject> LatestTag;
  };

  Ref<SceneObject> Panel;
  std::vector<Row> Rows;
  // "No scores yet", or that they cannot be read.
  Ref<Text> Notice;
  Ref<Transform> CloseButton;

  void ShowLeaderboard(const LeaderboardView& view) override;
  void Hide();
  bool IsShown() const;
  // The rows filled by the last ShowLeaderboard, and which of them is the latest score (-1: none).
  int FilledRows() const { return _filled; }
  int LatestRow() const { return _latestRow; }

  void Awake() override;
  void OnDestroy() override;

 private:
  LocalGameServices* _services = nullptr;
  int _filled = 0;
  int _latestRow = -1;
};

// The menu's leaderboard button: shown while the player is in the menu, hidden once a game starts.
class LeaderboardButton : public Component<LeaderboardButton> {
 public:
  Ref<SceneObject> Face;

  void Update() override;
};

namespace LeaderboardContent {
// The overlay on its own canvas, above the game's UI.
void BuildOverlay(Engine& engine);
// The button on `canvas`, calling Gameplay::OpenLeaderboardUI. Gives the button's object.
SceneObject* BuildButton(Engine& engine, Transform& canvas);
}  // namespace LeaderboardContent
