/*
 * Ties resource set 2 to the screen's lifetime, loading it on construction and removing it on
 * destruction, while a timed callback moves on to HomeForm.
 */
#include "GUI/LoadingForm.h"

#include "GUI/HomeForm.h"

using namespace engine;

Scene* LoadingForm::scene() { return sceneWith<LoadingForm>(); }

LoadingForm::LoadingForm() : Form(WINDOW_ID_LOADING) { ResourceManager::getInstance()->loadResourceByScene(2); }

LoadingForm::~LoadingForm() { ResourceManager::getInstance()->removeResourceByScene(2, true); }

bool LoadingForm::init() {
    if (!Form::init()) return false;
    createUI();
    return true;
}

void LoadingForm::createUI() {
    _root = LayoutReader::createNode("ui/UI_Loading.csb");
    addChild(_root, 1);
    auto* tl = Timeline::createFromFile("ui/UI_Loading.csb");
    tl->play("aniLoading", true);
    _root->runAction(tl);
    // The timer starts with the UI and does not wait for the animation, which loops until the
    // scene is replaced.
    delayExecute(this, kLoadingTime, [] { Director::getInstance().replaceScene(HomeForm::scene()); });
}

void LoadingForm::goHome() { Director::getInstance().replaceScene(HomeForm::scene()); }
