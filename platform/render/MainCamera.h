#pragma once
// The camera the window shows: the scene's main camera, else the first enabled camera; null when
// the scene has none.
namespace isles {

class Camera;
class Scene;

Camera* MainCameraOf(Scene& scene);

}  // namespace isles
