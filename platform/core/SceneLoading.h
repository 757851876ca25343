#pragma once
// What a component can ask of whoever hosts its scene: replace it by another scene of the scene
// list, at once (after this frame) or in the background. Found as a scene service; absent when a
// scene runs on its own (tests).
namespace isles {

class SceneLoading {
public:
    virtual ~SceneLoading() = default;
    virtual void LoadScene(int buildIndex) = 0;             // replaces the scene after this frame
    virtual void LoadSceneInBackground(int buildIndex) = 0;  // the current scene runs meanwhile
    virtual bool IsLoading() const = 0;
    virtual float LoadProgress() const = 0;  // 0 .. 1 while loading
};

}  // namespace isles
