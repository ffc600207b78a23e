/*
 * Keeps an image's fill amount between 0 and 1.
 */
#include "platform/ui/UiImage.h"

#include <algorithm>

void UiImage::SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }
