#pragma once
// One key of the level bar: the player's key (the current level) or a next-level key showing the
// level number and the picture, or else the text, of the reward waiting there.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Color.h"

struct Sprite;
class CanvasGroup;
class Text;
class UiImage;

class ProgressionKey : public Component<ProgressionKey> {
 public:
  Ref<CanvasGroup> CanvasGroupKey;
  Ref<Text> TextLvl;
  Ref<UiImage> ImageKey;
  Ref<Text> TextKey;

  // Shows level index `lvl` (as lvl + 1) with the picture tinted `color`, or without a picture the
  // text `str` in `color`.
  void SetKey(int32_t lvl, Color color, std::shared_ptr<const Sprite> sprite, const std::string& str);
};
