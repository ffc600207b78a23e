/*
 * Checks how rows of value, bounds and curve become a flat list of values at a given t. The
 * curve's height at t picks a point between the bounds, that number is made whole, and the value
 * is repeated so many times. Make() sets the fields inside a deferred-creation batch, so they are
 * in place before creation completes. The logged table needs a frame as well, because it is
 * printed at start-up.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "support/GameTestContext.h"
#include "traffic/Repartition.h"

namespace {
// With the default curve the share between the bounds is t itself.
Repartition::ValueDesc Row(int32_t value, Vector2 minMax, Curve curve = Curve::Linear(0, 0, 1, 1)) {
  return {value, minMax, std::move(curve)};
}

class RepartitionTest : public ::testing::Test {
 protected:
  // The engine owns the component, so the reference holds only while ctx and its object live.
  Repartition& Make(std::vector<Repartition::ValueDesc> descs, bool roundUp = false, bool log = false) {
    SceneObject* object = ctx.GetEngine().CreateObject("Vehicle mix");
    ctx.GetEngine().BeginDeferredCreation();
    Repartition* r = object->AddComponent<Repartition>();
    r->Descs = std::move(descs);
    r->RoundUp = roundUp;
    r->Log = log;
    ctx.GetEngine().EndDeferredCreation();
    return *r;
  }
  GameTestContext ctx;
};

TEST_F(RepartitionTest, CountsTruncateOrRoundUpAndStayWithinTheBounds) {
  struct Case {
    Vector2 MinMax;
    Curve Shape;
    bool RoundUp;
    float T;
    size_t Copies;
  };
  // For example, {0, 4} at t = 0.3 gives 1.2, so 1 copy, or 2 when rounding up. {-3, -1} at 0.5
  // gives -2, so none.
  std::vector<Case> cases = {
      {{0, 4}, Curve::Linear(0, 0, 1, 1), false, 0.3f, 1},  // 1.2 truncated
      {{0, 4}, Curve::Linear(0, 0, 1, 1), false, 0.5f, 2},
      {{0, 4}, Curve::Linear(0, 0, 1, 1), false, 1.0f, 4},
      {{0, 4}, Curve::Linear(0, 0, 1, 1), true, 0.3f, 2},
      {{0, 4}, Curve::Constant(3.0f), false, 0.1f, 4},   // curve above 1: MinMax.y
      {{1, 4}, Curve::Constant(-2.0f), false, 0.9f, 1},  // curve below 0: MinMax.x
      {{2, 2}, Curve::Linear(0, 0, 1, 1), false, 0.7f, 2},
      {{-3, -1}, Curve::Linear(0, 0, 1, 1), true, 0.5f, 0},  // negative counts give nothing
  };
  for (const Case& c : cases) {
    Repartition& r = Make({Row(7, c.MinMax, c.Shape)}, c.RoundUp);
    std::vector<int32_t> result = r.GetRepartition(c.T);
    EXPECT_EQ(result.size(), c.Copies) << "MinMax (" << c.MinMax.x << ", " << c.MinMax.y << ") t=" << c.T;
    for (int32_t v : result) EXPECT_EQ(v, 7);
  }
}

TEST_F(RepartitionTest, RowsAppendInOrderAndRepeatedValuesAddUp) {
  // Rows with the same value are not merged: the last 2 comes after the 3.
  Repartition& r = Make({Row(2, {2, 2}), Row(3, {1, 1}), Row(2, {1, 1})});
  EXPECT_EQ(r.GetRepartition(0.5f), (std::vector<int32_t>{2, 2, 3, 2}));
  EXPECT_TRUE(Make({}).GetRepartition(0.5f).empty());
}

TEST_F(RepartitionTest, StartUpTablePrintsOnlyWhenAsked) {
  LogCapture capture;
  Make({Row(2, {0, 2}), Row(3, {1, 1})}, false, true);
  Make({}, false, true);
  Make({Row(1, {1, 1})}, false, false);
  ctx.Frame();
  std::vector<std::string> lines = capture.Texts(LogLevel::Info);
  // Two tables of 13 lines: a title, eleven values of t from 0 to 1 and a closing line. The third
  // object adds none.
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[0], "=== Vehicle mix ===");
  EXPECT_EQ(lines[1], "0  3;");
  // At t = 0.5 the bounds {0, 2} give one 2, and {1, 1} gives one 3.
  EXPECT_EQ(lines[6], "0.5  2;3;");
  EXPECT_EQ(lines[11], "1  2;2;3;");
  EXPECT_EQ(lines[12], "===============================");
  EXPECT_EQ(lines[14], "0  ") << "no rows: t alone";
  EXPECT_EQ(lines[24], "1  ");
}
}  // namespace
