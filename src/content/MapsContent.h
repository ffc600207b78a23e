#pragma once
// The maps panel of a map scene, from the catalogue (assets/maps/Maps.json): the maps button under
// the money at the top left, and the panel it opens, a window with one card per map in unlock order
// (its preview turning in a 3D slot, its title; a locked map greyed under a lock; the map being
// played marked), a close control and a dimmed background. Makes the scene's MapsManager with every
// map's MapDesc and builds each map's preview model among the templates (the unlock pop-up shows it).
class Engine;
class SceneObject;
class Transform;

namespace MapCatalogue {
struct Entry;
}

namespace MapsContent {
void Build(Engine& engine, Transform& templates, Transform& canvas, const MapCatalogue::Entry& playing);
// The preview model of a map: its catalogue parts under one root, about four units across, centred
// on the root.
SceneObject* BuildPreview(Engine& engine, Transform& parent, const MapCatalogue::Entry& map);
}  // namespace MapsContent
