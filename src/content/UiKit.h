#pragma once
// Small helpers for building UI in scene builders.
#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

class Engine;
class SceneObject;
class Transform;
struct Sprite;
class UiImage;
class Text;

namespace UiKit {
// The one palette of every screen (the menu, the shop, the maps, the leaderboard, the pause, the
// pop-ups, the reward card): white cards, dark ink, one accent per action. The data files' colours
// of those screens use the same values.
namespace Palette {
inline constexpr Color Card = Color::Hex(0xFFFFFF);
inline constexpr Color Ink = Color::Hex(0x2F3A4A);
// Take, buy, confirm.
inline constexpr Color Take = Color::Hex(0x34B36A);
// A bonus or an advertisement.
inline constexpr Color Bonus = Color::Hex(0xF08A24);
// Move between screens and pages.
inline constexpr Color Navigate = Color::Hex(0x2F8FE0);
inline constexpr Color Disabled = Color::Hex(0xB8C0CC);
// The backdrop that dims the game under a panel.
inline constexpr Color Dim = Color(0.1f, 0.12f, 0.16f, 0.6f);
}  // namespace Palette

// A screen-space canvas laid out for `referenceResolution`, drawn above canvases of lower order.
SceneObject* ScreenCanvas(Engine& engine, const std::string& name, Vector2 referenceResolution, int sortOrder);
// An element anchored (anchors and pivot) at `point`, a fraction of the parent, offset by `position`.
SceneObject* Element(Engine& engine, Transform& parent, const std::string& name, Vector2 point, Vector2 size,
                     Vector2 position = {});
// An element that fills its parent.
SceneObject* Fill(Engine& engine, Transform& parent, const std::string& name);
UiImage* AddImage(SceneObject& object, std::shared_ptr<const Sprite> sprite, Color tint);
Text* AddText(SceneObject& object, const std::string& value, float size, Color color);
// With the left-handed setting in effect, mirrors `object`'s rectangle across its parent's middle
// (anchors, pivot and x), so a button at the right edge sits at the left one. Each object between
// the mirrored element and its canvas that is placed at an edge must be mirrored too. Call it while
// building, before any component reads the position.
void MirrorForLeftHand(SceneObject& object);
}  // namespace UiKit
