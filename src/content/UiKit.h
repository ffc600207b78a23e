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

// Every screen is laid out for the way the screen is held when its scene is built: upright for a
// 720 x 1280 reference, on its side for 1280 x 720. A canvas unit is then the same size on a phone
// held either way (a 1280 x 720 screen shows a button as large as a 720 x 1280 one), and an element
// that sits differently on a wide screen takes its landscape place from ByOrientation or from the
// "landscape" part of its data file. A screen turned while a scene runs keeps that scene's layout,
// fitted whole into the new shape, until the scene is built again (game/LayoutOrientation).
bool Landscape();
// The reference of the orientation in effect, `portrait` being the upright one: its sides swap on a
// landscape screen.
Vector2 ReferenceFor(Vector2 portrait);
template <class T>
T ByOrientation(T portrait, T landscape) {
  return Landscape() ? landscape : portrait;
}

// The layout every screen shares: nothing that can be pressed comes closer than kSafeMargin to a
// screen edge; the column of round menu buttons stands against the right edge, clear of the road in
// the middle (upright above the upgrade row at the bottom, on a wide screen beside it, down in the
// thumb's reach); the game's one big button sits in the bottom-right corner under the thumb.
constexpr float kSafeMargin = 40;
// Slot `slot` (0 lowest) of the right-hand column for a button of `size`: the anchored position of
// an element anchored and pivoted at the bottom-right corner, every slot centred on one line.
Vector2 SideColumnSlot(int slot, float size);
// The anchored position of an element anchored and pivoted at the bottom-right corner that sits in
// that corner, a little higher off the bottom edge than the side (thumbs rest low on the glass).
Vector2 ThumbCorner();

// A screen-space canvas laid out for ReferenceFor(`portraitReference`) (all of it kept in view),
// drawn above canvases of lower order.
SceneObject* ScreenCanvas(Engine& engine, const std::string& name, Vector2 portraitReference, int sortOrder);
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
