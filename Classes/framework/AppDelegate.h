// The application object: launch on the 640 by 960 design, first-run values, background and foreground.
#pragma once
#include <memory>

#include "engine/application.h"

namespace engine {
class Scene;
}

class AppDelegate : public engine::Application {
public:
    static constexpr const char* kViewName = "Dusterkin";
    static constexpr float kFrameInterval = 1.0f / 60.0f;

    AppDelegate() = default;
    ~AppDelegate() override;

    // Render view, frame interval, exact-fit design resolution, GAME_DESTINY_X/Y, initGameConfig,
    // then the first scene. Always true.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop; music, sounds and saved values are left as they are.
    void applicationDidEnterBackground() override;
    // Starts the frame loop again.
    void applicationWillEnterForeground() override;
    // 8 bits per colour channel and alpha, 24-bit depth, 8-bit stencil, no multisampling.
    void initContextAttrs() override;

    // Seeds the random generator with the time, puts "res" first on the search path and, on the
    // first run, saves the day counter 1 and advertisements on before the first-install flag, so a
    // first run cut short is run again whole.
    void initGameConfig();

    // The first scene of launch: by default the start-up loading screen's scene (LoadingForm::scene).
    // Tests may set another; null restores the default.
    using SceneFactory = engine::Scene* (*)();
    static void setFirstSceneFactory(SceneFactory factory);
    static SceneFactory getFirstSceneFactory();
    // Whether a first scene other than the empty one is set.
    static bool hasFirstSceneFactory();
};

// The one application object of the process, owned by the library: deleted when the library's
// static objects are destroyed.
AppDelegate* getAppDelegate();

// The init hook the host's library loader calls (the JNI environment is not read): creates the
// application object; one made by an earlier call is deleted once the new one is in place.
extern "C" void dusterkinAppInit(void* env);
