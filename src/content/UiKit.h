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
// A screen-space canvas laid out for `referenceResolution`, drawn above canvases of lower order.
SceneObject* ScreenCanvas(Engine& engine, const std::string& name, Vector2 referenceResolution, int sortOrder);
// An element anchored (anchors and pivot) at `point`, a fraction of the parent, offset by `position`.
SceneObject* Element(Engine& engine, Transform& parent, const std::string& name, Vector2 point, Vector2 size,
                     Vector2 position = {});
// An element that fills its parent.
SceneObject* Fill(Engine& engine, Transform& parent, const std::string& name);
UiImage* AddImage(SceneObject& object, std::shared_ptr<const Sprite> sprite, Color tint);
Text* AddText(SceneObject& object, const std::string& value, float size, Color color);
}  // namespace UiKit
