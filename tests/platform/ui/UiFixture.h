/*
 * Gives UI tests an engine and short ways to build canvases and rectangles in it. A test makes a
 * canvas first and passes the returned RectTransform as the parent of further elements. The screen
 * size is global to the process, so it is set before each test and put back afterwards, which lets
 * a test change it freely.
 */
#pragma once
// A headless engine with a screen of a chosen size and helpers that build UI trees.
#include <gtest/gtest.h>

#include "platform/device/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/GameTestContext.h"

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() { Device::SetScreen({1280, 720}); }
  ~UiFixture() override { Device::SetScreen({1280, 720}); }

  Engine& GetEngine() { return _context.GetEngine(); }
  GameTestContext& Context() { return _context; }
  UiSystem& Ui() { return GetEngine().Require<UiSystem>(); }

  RectTransform* MakeCanvas(Vector2 reference = {1280, 720}, int sortOrder = 0) {
    SceneObject* object = GetEngine().CreateObject("Canvas");
    auto* rect = object->AddComponent<RectTransform>();
    auto* canvas = object->AddComponent<Canvas>();
    canvas->ReferenceResolution = reference;
    canvas->SortOrder = sortOrder;
    return rect;
  }

  // The parent is dereferenced, so it must not be null.
  RectTransform* MakeRect(const char* name, RectTransform* parent, Vector2 size = {100, 100}, Vector2 anchored = {}) {
    SceneObject* object = GetEngine().CreateObject(name, &parent->GetTransform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->SizeDelta = size;
    rect->SetAnchoredPosition(anchored);
    return rect;
  }

  // Screen bounds as fractions of the screen.
  UiRect Relative(const RectTransform& rect) {
    // Divides by the current screen size, so results compare across resolutions: 320 pixels of
    // 1280 give 0.25.
    UiRect r = Ui().ScreenBounds(rect);
    auto w = static_cast<float>(Device::Screen().Width), h = static_cast<float>(Device::Screen().Height);
    return {r.X / w, r.Y / h, r.Width / w, r.Height / h};
  }

 private:
  GameTestContext _context;
};

// The default tolerance suits fractions, where 0.001 of a 1280 wide screen is 1.28 pixels.
inline void ExpectRectNear(const UiRect& actual, const UiRect& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.X, expected.X, tolerance);
  EXPECT_NEAR(actual.Y, expected.Y, tolerance);
  EXPECT_NEAR(actual.Width, expected.Width, tolerance);
  EXPECT_NEAR(actual.Height, expected.Height, tolerance);
}
