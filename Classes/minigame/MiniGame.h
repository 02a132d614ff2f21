// Entry of the mini games.
#pragma once

namespace engine {
class Scene;
}

class MiniGame {
public:
    // The first scene of a visit, to push over the running scene; with `reset` the saved
    // "HAS_RUN_MINIGAME" is cleared first.
    static engine::Scene* loadMiniGame(bool reset);
};
