#pragma once
// The collection's screens of a map scene: the unlock pop-up and the skin shop with its catalogue
// (the skins of SkinContent), its page of live previews captioned with names and prices, its
// confirmation and its menu button.
class Engine;
class Transform;

namespace CollectionContent {
// `canvas` is the map's screen canvas, `kept` the inactive parent of templates, `ballRadius` the
// size the skins are built for.
void Build(Engine& engine, Transform& canvas, Transform& kept, float ballRadius);
}  // namespace CollectionContent
