/*
 * Owns the application object and takes the game from library load to its first scene.
 * dusterkinAppInit creates the object; applicationDidFinishLaunching then sets up the view, the
 * pixel factors, the first-run save values and the window table before it asks the scene factory
 * for a scene. The factory is file-level state read once there, so a replacement must be set
 * before launch finishes.
 */
#include "framework/AppDelegate.h"

#include <ctime>

#include "engine/clock.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/store.h"
#include "GUI/WindowTable.h"
#include "GUI/LoadingForm.h"
#include "framework/GameDefine.h"
#include "framework/SaveManage.h"

namespace {
// Null until dusterkinAppInit has run, and so is what getAppDelegate returns.
std::unique_ptr<AppDelegate> s_holder;

engine::Scene* emptyFirstScene() { return engine::Scene::create(); }
// Launch opens the start-up loading screen.
constexpr AppDelegate::SceneFactory kDefaultFirstScene = &LoadingForm::scene;
AppDelegate::SceneFactory s_firstScene = kDefaultFirstScene;
}  // namespace

AppDelegate* getAppDelegate() { return s_holder.get(); }

extern "C" void dusterkinAppInit(void*) {
    engine::systemLog("main", "dusterkin: library loaded, creating the application");
    // Moving the earlier object out first keeps it alive while the new one is constructed; during
    // that time getAppDelegate gives null.
    std::unique_ptr<AppDelegate> earlier = std::move(s_holder);
    s_holder.reset(new AppDelegate());
    earlier.reset();
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::setFirstSceneFactory(SceneFactory factory) { s_firstScene = factory ? factory : kDefaultFirstScene; }

AppDelegate::SceneFactory AppDelegate::getFirstSceneFactory() { return s_firstScene; }

bool AppDelegate::hasFirstSceneFactory() { return s_firstScene != nullptr; }

void AppDelegate::initContextAttrs() {
    engine::RenderContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    engine::RenderView::setContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::getInstance();
    engine::RenderView* view = engine::RenderView::current();
    if (!view) {
        view = engine::RenderView::create(kViewName);
        engine::RenderView::setCurrent(view);
    }
    const engine::Size frame = view->getFrameSize();
    director.setAnimationInterval(kFrameInterval);
    view->setDesignResolutionSize(GAME_DEFAULT_W, GAME_DEFAULT_H, engine::ResolutionPolicy::EXACT_FIT);
    // Exact fit stretches each axis on its own, so there are two factors: a 1080 by 1920 frame
    // gives 1080 / 640 = 1.6875 and 1920 / 960 = 2.
    GAME_DESTINY_X = frame.width / GAME_DEFAULT_W;
    GAME_DESTINY_Y = frame.height / GAME_DEFAULT_H;

    // Runs before the scene is made, so the search path and the first-run values are ready for its
    // code.
    initGameConfig();
    WindowTable::install();

    engine::Scene* first = s_firstScene ? s_firstScene() : emptyFirstScene();
    if (!first) {
        engine::log("AppDelegate: the first scene could not be made; running an empty one");
        first = emptyFirstScene();
    }
    director.runWithScene(first);
    return true;
}

void AppDelegate::initGameConfig() {
    engine::seedRandom((uint32_t)time(nullptr));
    engine::FileUtils::getInstance().addSearchPath("res", true);

    SaveManage* save = SaveManage::getInstance();
    // A save without the flag reads as false and counts as a first run; true means the values
    // below were already written.
    if (save->getBoolSave(SAVE_ID_BOOL_IS_FIRST_INSTALL, false)) return;

    // The first-run values reach the save together, in one flush.
    auto& store = engine::KeyValueStore::getInstance();
    engine::KeyValueStore::Batch batch(store);
    save->setIntSave(SAVE_ID_INT_GAME_DAYS, 1);
    store.setBoolForKey(kSaveKeyIsShowAd, true);
    store.flush();
    // Last: until it is saved, the next start runs the first-run branch again.
    save->setBoolSave(SAVE_ID_BOOL_IS_FIRST_INSTALL, true);
}

void AppDelegate::applicationDidEnterBackground() { engine::Director::getInstance().stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { engine::Director::getInstance().startAnimation(); }
