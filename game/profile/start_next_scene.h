#pragma once
#include "engine/core/reflection.h"
#include "engine/core/routine.h"

namespace ss {

// The splash: reports itself to analytics and moves on to the menu after a fixed time.
class StartNextScene : public Behaviour {
public:
    float mPlaySceneInSeconds = 6;

    void Start() override;
    // Waits mPlaySceneInSeconds of game time, then loads "MainMenu".
    Routine PlayScene();
    void StartPlayScene() { StartCoroutine(PlayScene()); }
    static void Reflect(TypeBuilder<StartNextScene>& t);
};

}  // namespace ss
