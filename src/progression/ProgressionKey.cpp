/*
 * Fills in one level key and switches on either its picture or its text.
 */
#include "progression/ProgressionKey.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

void ProgressionKey::SetKey(int32_t lvl, Color color, std::shared_ptr<const Sprite> sprite, const std::string& str) {
  if (TextLvl) TextLvl->SetText(std::to_string(lvl + 1));
  // Taken before the move below, which leaves sprite null; testing sprite again later would switch
  // the text on as well.
  bool hasSprite = sprite != nullptr;
  if (ImageKey) {
    ImageKey->GetSceneObject().SetActive(hasSprite);
    if (hasSprite) {
      ImageKey->SpriteRef = std::move(sprite);
      ImageKey->SetColor(color);
    }
  }
  if (TextKey) {
    TextKey->GetSceneObject().SetActive(!hasSprite);
    if (!hasSprite) {
      TextKey->SetText(str);
      TextKey->SetColor(color);
    }
  }
}
