/*
 * Takes the player from a loading screen to the list of games, on to the preview of one game and
 * from there into the game itself. Each step replaces the running scene, so going back from the
 * preview builds a new list instead of returning to the old one. The game index travels as the tag
 * of a list icon, then as the argument of the preview's createScene, and finally picks both the
 * pictures and the game class. A stored flag links the two ends: starting a game sets it, and
 * leaving the list reads it to choose the result.
 */
#include "minigame/MiniGame.h"

#include <cstdio>

#include "GUI/GuiServices.h"
#include "minigame/MiniFindCatScene.h"
#include "minigame/MiniFishingScene.h"
#include "minigame/MiniGTools.h"
#include "minigame/MiniGameEntries.h"
#include "minigame/MiniHitMouseScene.h"
#include "minigame/MiniUi.h"

using namespace engine;
using TouchType = ui::Widget::TouchEventType;

namespace {
// Kept in the key-value store, so a game started in an earlier visit still counts as played until
// loadMiniGame is called with reset.
const char* const kHasRun = "HAS_RUN_MINIGAME";

// A null layer gives an empty scene, not a null one, so callers that must not show an empty scene
// check the layer first, as onStartGameClick does.
Scene* sceneWith(Node* layer) {
    Scene* scene = Scene::create();
    if (layer) scene->addChild(layer);
    return scene;
}
}  // namespace

Scene* MiniGame::loadMiniGame(bool reset) {
    if (reset) {
        // Flushed at once, as leave decides the result of the visit from the stored value.
        KeyValueStore::getInstance().setBoolForKey(kHasRun, false);
        KeyValueStore::getInstance().flush();
    }
    return MiniLoadingLayer::createScene();
}

// ---------------------------------------------------------------- loading screen

Scene* MiniLoadingLayer::createScene() { return sceneWith(MiniLoadingLayer::create()); }

bool MiniLoadingLayer::init() {
    if (!Layer::init()) return false;
    // The banner stays hidden while loading; MiniGame::init shows it again when the list is built.
    MiniGTools::getInstance()->hideBannerAd();
    return true;
}

void MiniLoadingLayer::onEnter() {
    Layer::onEnter();
    createUI();
}

void MiniLoadingLayer::onExit() {
    Layer::onExit();
    _dots.clear();
}

void MiniLoadingLayer::createUI() {
    Node* root = LayoutReader::createNode("Minigames/Mini_UI_Loading.json");
    addChild(root);
    const Size win = Director::getInstance().getWinSize();
    miniui::fillWindow(miniui::widget(root, "Image_Bg"));
    if (ui::Widget* loading = miniui::widget(root, "Image_Loading")) {
        // With a native ad loaded the loading image moves from the middle of the window down to a
        // quarter of its height. The ad is also shown when the layout has no loading image.
        if (MiniGTools::getInstance()->isNativeAdLoaded()) {
            loading->setPosition(Vec2(win.width * 0.5f, win.height * 0.25f));
            MiniGTools::getInstance()->showLoadingNativeAd();
        } else {
            loading->setPosition(Vec2(win.width * 0.5f, win.height * 0.5f));
        }
    } else if (MiniGTools::getInstance()->isNativeAdLoaded()) {
        MiniGTools::getInstance()->showLoadingNativeAd();
    }
    _dots.clear();
    for (int i = 1; i <= 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Image_Loading_Dot%d", i);
        ui::Widget* dot = miniui::widget(root, name);
        if (dot) dot->setVisible(false);
        // A missing dot is stored as null rather than skipped, so that entry i still stands for
        // dot i + 1 in tick.
        _dots.emplace_back(dot);
    }
    // The delay alone ends the screen; the 0.2 s tick only moves the dots and has no say in when
    // loading is over.
    runAction(Sequence::create(DelayTime::create(3.0f), CallFunc::create([this] { onFinishLoadingCallbakc(); })));
    schedule([this](float dt) { tick(dt); }, 0.2f, "tick");
}

void MiniLoadingLayer::tick(float) {
    // The dots run through a cycle of four ticks, 0.8 s long: none, one, two, three. At _tickCount
    // 6, k is 2, so dots 1 and 2 show and dot 3 is hidden.
    const int k = _tickCount % 4;
    for (size_t i = 0; i < _dots.size(); ++i)
        if (_dots[i]) _dots[i]->setVisible(k >= (int)i + 1);
    ++_tickCount;
}

void MiniLoadingLayer::onFinishLoadingCallbakc() {
    unschedule("tick");
    MiniGTools::getInstance()->hideNativeAd();
    Director::getInstance().replaceScene(MiniGame::createScene(), this);
}

// ---------------------------------------------------------------- list

Scene* MiniGame::createScene() { return sceneWith(MiniGame::create()); }

bool MiniGame::init() {
    if (!Layer::init()) return false;
    createUI();
    // The listener starts disabled and onEnter turns it on. It switches itself off before leaving,
    // so a second release of the key cannot ask to leave again.
    _backListener = miniui::addBackKeyListener(this, [this] {
        _backListener->setEnabled(false);
        leave();
    });
    MiniGTools::getInstance()->showBannerAd();
    return true;
}

void MiniGame::onEnter() {
    Layer::onEnter();
    if (_backListener) _backListener->setEnabled(true);
}

void MiniGame::onExit() {
    Layer::onExit();
    if (_backListener) _backListener->setEnabled(false);
}

void MiniGame::createUI() {
    Node* root = LayoutReader::createNode("Minigames/Mini_UI_List.json");
    const Size win = Director::getInstance().getWinSize();
    const float topHeight = miniui::addTopScreenLayout(
        this, root, "Button_Close", [this](Ref* s, TouchType t) { onQuitMiniGameClick(s, t); });
    if (ui::Widget* coin = miniui::widget(root, "Image_CoinBg")) coin->setVisible(false);
    auto* list = dynamic_cast<ui::ListView*>(miniui::widget(root, "ListView_Items"));
    if (list) {
        list->setContentSize(Size(win.width, win.height - topHeight));
        if (ui::Widget* row = miniui::widget(list, "Panel_Row")) {
            // The reference must be taken before the row leaves its parent, or the removal could
            // free the row that is cloned below.
            _rowTemplate = row;
            row->removeFromParentAndCleanup(false);
        }
    }
    auto* title = Sprite::create("Minigames/Common/minigame_title.png");
    title->setPosition(Vec2(win.width * 0.5f, win.height - title->getContentSize().height * 0.5f - 20));
    root->addChild(title, 5);
    // Checked only after the top bar and title are in place, so a layout without list or row still
    // gives a screen that can be closed.
    if (!list || !_rowTemplate) {
        log("mini game list: the layout has no list view or row template");
        return;
    }
    const float xs[3] = {0.2f, 0.5f, 0.8f};
    // Slots are numbered row by row, g = 3 * r + s. With three games, row 0 takes games 0 to 2,
    // while rows 1 and 2 would hold 3 to 8 and lose their slots, though the rows themselves stay
    // in the list.
    for (int r = 0; r < 3; ++r) {
        ui::Widget* row = _rowTemplate->clone(true);
        list->pushBackCustomItem(row);
        for (int s = 0; s < 3; ++s) {
            char name[16];
            std::snprintf(name, sizeof name, "Item_%d", s + 1);
            ui::Widget* slot = miniui::widget(row, name);
            if (!slot) continue;
            const int g = 3 * r + s;
            if (g >= MINI_GAME_COUNT) {
                slot->removeFromParent();
                continue;
            }
            if (auto* image = dynamic_cast<ui::ImageView*>(slot)) image->loadTexture(miniGameEntries[g].listIcon);
            slot->setPositionX(win.width * xs[s]);
            // onListItemClick reads the game index back from this tag, so the tag must not be used
            // for anything else.
            slot->setTag(g);
            slot->setTouchEnabled(true);
            slot->addTouchEventListener([this](Ref* sender, TouchType t) { onListItemClick(sender, t); });
        }
    }
}

void MiniGame::onListItemClick(Ref* sender, TouchType type) {
    auto* icon = dynamic_cast<ui::Widget*>(sender);
    if (!icon) return;
    switch (type) {
    // The icon grows while pressed, and any move or cancel puts it back to normal size. A touch
    // that moved but still ends on the icon opens the preview.
    case TouchType::BEGAN: icon->setScale(1.1f); break;
    case TouchType::MOVED:
    case TouchType::CANCELED: icon->setScale(1.0f); break;
    case TouchType::ENDED:
        MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_BUTTON, false);
        icon->setScale(1.0f);
        Director::getInstance().replaceScene(MiniGamePreview::createScene(icon->getTag()), this);
        break;
    }
}

void MiniGame::onQuitMiniGameClick(Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_BUTTON, false);
    // Both ways out are shut before leaving: the back key here, and the close button for half a
    // second.
    if (_backListener) _backListener->setEnabled(false);
    MiniGTools::delayEnableWidget(dynamic_cast<ui::Widget*>(sender));
    leave();
}

void MiniGame::leave() {
    const bool played = KeyValueStore::getInstance().getBoolForKey(kHasRun, false);
    // Passing this layer lets returnGameMainScene ignore the request when the scene has already
    // been left in the same frame.
    MiniGTools::getInstance()->returnGameMainScene(played ? MINI_GAME_RESULT_PLAYED : MINI_GAME_RESULT_NOT_PLAYED, this);
}

// ---------------------------------------------------------------- preview

Scene* MiniGamePreview::createScene(int gameIndex) {
    MiniGamePreview* layer = MiniGamePreview::create();
    // create has already run init by now, so init cannot know the index. That is why the preview
    // builds its UI in onEnter and not in init.
    if (layer) layer->setGameIndex(gameIndex);
    return sceneWith(layer);
}

bool MiniGamePreview::init() {
    if (!Layer::init()) return false;
    _backListener = miniui::addBackKeyListener(this, [this] {
        _backListener->setEnabled(false);
        Director::getInstance().replaceScene(MiniGame::createScene(), this);
    });
    return true;
}

void MiniGamePreview::onEnter() {
    Layer::onEnter();
    // The layer may be entered more than once; the flag keeps a second entry from adding another
    // copy of the layout.
    if (!_built) {
        _built = true;
        createUI();
    }
    if (_backListener) _backListener->setEnabled(true);
}

void MiniGamePreview::onExit() {
    Layer::onExit();
    if (_backListener) _backListener->setEnabled(false);
}

void MiniGamePreview::createUI() {
    Node* root = LayoutReader::createNode("Minigames/Mini_UI_Select.json");
    const Size win = Director::getInstance().getWinSize();
    const float topHeight = miniui::addTopScreenLayout(
        this, root, "Button_Start", [this](Ref* s, TouchType t) { onStartGameClick(s, t); });
    // Centres the picture in the area below the top panel. With a window 1000 high and a panel of
    // 200, y is 500 - 100 = 400, the middle of 0 to 800.
    if (ui::Widget* preview = miniui::widget(root, "Image_Preview"))
        preview->setPosition(Vec2(win.width * 0.5f, win.height * 0.5f - topHeight * 0.5f));
    // An index out of range keeps the layout's own pictures, and Start then does nothing but play
    // its sound.
    if (_gameIndex < 0 || _gameIndex >= MINI_GAME_COUNT) {
        log("mini game preview: no game %d", _gameIndex);
        return;
    }
    if (auto* game = dynamic_cast<ui::ImageView*>(miniui::widget(root, "Image_Game")))
        game->loadTexture(miniGameEntries[_gameIndex].preview);
    if (auto* name = dynamic_cast<ui::ImageView*>(miniui::widget(root, "Image_Name_Title")))
        name->loadTexture(miniGameEntries[_gameIndex].nameTitle);
}

void MiniGamePreview::onStartGameClick(Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_BUTTON, false);
    MiniBaseLayer* game = nullptr;
    // The case numbers must follow the order of miniGameEntries, because the same index chose the
    // icon and the preview the player saw.
    switch (_gameIndex) {
    case 0: game = MiniHitMouseScene::create(); break;
    case 1: game = MiniFindCatScene::create(); break;
    case 2: game = MiniFishingScene::create(); break;
    default: return;
    }
    if (!game) return;
    // When the switch is refused, the visit does not count as played and no effects are preloaded.
    // After a successful switch only shared services are used, no members of this layer.
    if (!Director::getInstance().replaceScene(sceneWith(game), this)) return;
    MiniGTools::getInstance()->preloadAllEffect();
    KeyValueStore::getInstance().setBoolForKey(kHasRun, true);
    KeyValueStore::getInstance().flush();
}
