// The navigation menu: day and coin texts, the fold-out hall menu, the calendar, the coin board,
// the offer panel and the video buttons.
#include <fstream>

#include "window_fixture.h"

using namespace engine;

namespace {

// Drives the navigation menu of a started game through taps, posted notifications and clock steps,
// then reads its widgets, the save and the recorded host calls. The set-up prepares the save and
// four window makers; each test starts the game itself, so a test can still change settings or
// host answers around that start. Windows opened from the menu are counted through madeWindows,
// and those that report back are answered through report(). Many waits lie just before or just
// after an expected moment, so changing one advance() shifts the later checks of the same test.
class NavMenuTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 1);
        // Marks the day's board as already shown; the calendar test expects its first tap to make
        // board number one.
        SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, true);
        provideWindows({WINDOW_ID_KITCHEN, WINDOW_ID_REWARD, WINDOW_ID_VIDEO_REWARD, WINDOW_ID_PHOTO});
    }
    std::string text(const std::string& path) {
        Node* n = find(path);
        if (auto* t = dynamic_cast<ui::Text*>(n)) return t->getString();
        if (auto* b = dynamic_cast<ui::TextBMFont*>(n)) return b->getString();
        return "<none>";
    }
    int made(int id) const {
        int n = 0;
        // The comparison adds 1 for each entry with the asked id. Nothing here clears the list, so
        // the counts add up over a whole test.
        for (auto& [w, arg] : madeWindows) n += w == id;
        return n;
    }
};

TEST_F(NavMenuTest, DayAndCoinTextsFollowRefresh) {
    startGame();
    EXPECT_EQ(text("Txt_Day"), "1");
    EXPECT_EQ(text("Fnt_Gold"), "0");
    // Day 0 is shown as "1", the lowest day. The coins are 5, 5+10, 25 and 125 in turn, different
    // in each pass, so a text left over from the pass before cannot match.
    const std::pair<int, const char*> days[] = {{0, "1"}, {1, "1"}, {2, "2"}, {12, "12"}};
    for (auto [day, shown] : days) {
        SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, day);
        SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, day * 10 + 5);
        NotificationCenter::getInstance().postNotification("ENotify_Refresh");
        EXPECT_EQ(text("Txt_Day"), shown) << day;
        EXPECT_EQ(text("Fnt_Gold"), std::to_string(day * 10 + 5));
    }
    // A broken saved total shows as the counter reads it.
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, -40);
    NotificationCenter::getInstance().postNotification("ENotify_Refresh");
    EXPECT_EQ(text("Fnt_Gold"), "0");
}

// Every number the save can hold fits its board, the day the calendar and the coins the coin board:
// a long one is shrunk, a short one (also after a long one) keeps its size.
TEST_F(NavMenuTest, SavedNumbersOfAnyLengthFitTheirBoards) {
    startGame();
    const struct {
        SAVE_ID id;
        int value;
        const char* shown;
        bool shrunk;
    } cases[] = {
        {SAVE_ID_INT_GAME_DAYS, 7, "7", false},
        {SAVE_ID_INT_GAME_DAYS, 2147483647, "2147483647", true},
        {SAVE_ID_INT_GAME_DAYS, 100000, "100000", true},
        {SAVE_ID_INT_GAME_DAYS, 12, "12", false},
        {SAVE_ID_INT_COIN, 0, "0", false},
        {SAVE_ID_INT_COIN, 2147483647, "2147483647", true},
        {SAVE_ID_INT_COIN, 9999, "9999", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const bool day = c.id == SAVE_ID_INT_GAME_DAYS;
        SaveManage::getInstance()->setIntSave(c.id, c.value);
        NotificationCenter::getInstance().postNotification("ENotify_Refresh");
        const std::string path = day ? "Img_Calendar/Txt_Day" : "Img_Gold/Fnt_Gold";
        ASSERT_EQ(text(path), c.shown) << "the whole number";
        Node* t = find(path);
        const Rect box = t->getBoundingBox();  // in the board's own units
        const Size board = t->getParent()->getContentSize();
        EXPECT_GE(box.getMinX(), 0.0f);
        EXPECT_LE(box.getMaxX(), board.width);
        EXPECT_GE(box.getMinY(), 0.0f);
        EXPECT_LE(box.getMaxY(), board.height);
        if (c.shrunk) {
            EXPECT_LT(t->getScale(), 1.0f);
            EXPECT_GT(t->getScale(), 0.25f) << "still to be read";
        } else {
            EXPECT_FLOAT_EQ(t->getScale(), 1.0f);
        }
    }
}

TEST_F(NavMenuTest, CoinsFlyToTheBoardAndThenTheTextsAreRedrawn) {
    startGame();
    // Saved without a refresh notification, so the text keeps "0" until the animation itself
    // redraws it.
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, 77);
    // The menu has children of its own, so the coins are measured as a difference: 3 more in
    // flight, none left over at the end.
    const size_t before = menu()->getChildrenCount();
    menu()->playAddCoinAnimation(Vec2(320, 480), 3);
    EXPECT_EQ(menu()->getChildrenCount(), before + 3);
    EXPECT_EQ(text("Fnt_Gold"), "0");
    driver.advance(1.3);
    EXPECT_EQ(text("Fnt_Gold"), "77");
    EXPECT_EQ(menu()->getChildrenCount(), before) << "the coins are gone";
}

TEST_F(NavMenuTest, TipNotificationShowsItsMessageWithOkOnly) {
    startGame();
    NotificationCenter::getInstance().postNotification("ENotify_Dialog_Tip");
    EXPECT_TRUE(dialogs().empty()) << "no object, no dialog";
    NotificationCenter::getInstance().postNotification("ENotify_Dialog_Tip", Integer::create(4));
    // Stops the test when the count is wrong, because the next lines index the first dialog.
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->getMsgID(), 4);
    EXPECT_FALSE(dialogs()[0]->getIsConfirmButton());
}

TEST_F(NavMenuTest, HallMenuUnfoldsFoldsAndIgnoresTapsWhileMoving) {
    startGame();
    driver.advance(0.6);
    EXPECT_EQ(menu()->getMenuState(), 0);
    EXPECT_FALSE(visible("Btn_Home"));
    ASSERT_TRUE(driver.tap("Btn_Open"));
    // The state changes at the tap itself; the movement follows and ends within the next second.
    EXPECT_EQ(menu()->getMenuState(), 1);
    EXPECT_TRUE(menu()->isMoving());
    EXPECT_TRUE(visible("Btn_Close"));
    EXPECT_FALSE(visible("Btn_Open"));
    driver.advance(1.0);
    EXPECT_FALSE(menu()->isMoving());
    EXPECT_TRUE(visible("Btn_Home"));
    EXPECT_TRUE(visible("Btn_Shop"));
    EXPECT_TRUE(visible("Btn_Capture"));
    EXPECT_TRUE(visible("Btn_SoundOn"));
    EXPECT_FALSE(visible("Btn_SoundOff"));
    Node* open = find("Btn_Open");
    // Unfolded, the home button rests 110 units to the right of the open button at the same
    // height.
    EXPECT_EQ(find("Btn_Home")->getPosition(), open->getPosition() + Vec2(110, 0));
    // A touch that no button claims folds the menu.
    EXPECT_FALSE(driver.tap(Vec2(320, 300))) << "no button takes it";
    EXPECT_EQ(menu()->getMenuState(), 0);
    EXPECT_TRUE(visible("Btn_Open"));
    // A tap on the open button during the next second does nothing.
    driver.advance(0.3);
    // Only 0.3 s after the fold the menu still moves. The button takes the touch, hence true, but
    // the state stays 0.
    EXPECT_TRUE(driver.tap("Btn_Open"));
    EXPECT_EQ(menu()->getMenuState(), 0);
    driver.advance(1.0);
    EXPECT_FALSE(visible("Btn_Home"));
}

TEST_F(NavMenuTest, WithSoundOffUnfoldingShowsTheSoundOffButton) {
    // Set before the game starts, so the menu meets sound already off when it unfolds and has to
    // choose the other button.
    SoundManage::getInstance()->setSoundOn(false);
    startGame();
    driver.advance(0.6);
    EXPECT_TRUE(driver.tap("Btn_Open"));
    driver.advance(1.1);
    EXPECT_TRUE(visible("Btn_SoundOff"));
    EXPECT_FALSE(visible("Btn_SoundOn"));
    // Switching sound on from the menu starts the game music.
    ASSERT_TRUE(driver.tap("Btn_SoundOff"));
    driver.advance(0.55);
    EXPECT_TRUE(SoundManage::getInstance()->isSoundOn());
    EXPECT_EQ(SoundManage::getInstance()->getDefaultScene(), 1);
    EXPECT_TRUE(visible("Btn_SoundOn"));
}

TEST_F(NavMenuTest, CalendarOpensTheBoardOnlyByDay) {
    startGame();
    driver.advance(0.6);
    // The rest of the test relies on the hall being in state 1; the calendar opens the board only
    // then.
    ASSERT_EQ(HallForm::_status, 1);
    ASSERT_TRUE(driver.tap("Img_Calendar"));
    EXPECT_EQ(boardsMade, 1);
    ui::Layout* first = menu()->getPopLayer();
    ASSERT_NE(first, nullptr);
    // A second opening replaces the layer.
    NotificationCenter::getInstance().postNotification("ENotify_ShowDailyTaskBoard");
    EXPECT_EQ(boardsMade, 2);
    EXPECT_NE(menu()->getPopLayer(), nullptr);
    EXPECT_EQ(first->getParent(), nullptr);
    // Empties the pop layer first, so the null check at the end proves that neither the tap nor
    // the notification built a new one.
    menu()->clearPopLayer();
    HallForm::_status = 2;
    // In state 2 the calendar still takes the touch, but no board is made.
    EXPECT_TRUE(driver.tap("Img_Calendar"));
    NotificationCenter::getInstance().postNotification("ENotify_ShowDailyTaskBoard");
    EXPECT_EQ(boardsMade, 2);
    EXPECT_EQ(menu()->getPopLayer(), nullptr);
}

TEST_F(NavMenuTest, CoinBoardOpensTheEarnCoinsWindowOnlyInTheHall) {
    startGame();
    driver.advance(0.6);
    ASSERT_TRUE(driver.tap("Img_Gold"));
    // The window opens between 0.45 and 0.55 s after the tap, so a count taken right after the tap
    // would miss it.
    driver.advance(0.45);
    EXPECT_EQ(made(WINDOW_ID_REWARD), 0);
    driver.advance(0.1);
    EXPECT_EQ(made(WINDOW_ID_REWARD), 1);
    // Makes the kitchen the current window. The second tap on the coin board is taken, yet the
    // count has to stay at 1.
    gameScene()->showWinForm(WINDOW_ID_KITCHEN);
    driver.advance(3.1);
    EXPECT_TRUE(driver.tap("Img_Gold"));
    driver.advance(0.6);
    EXPECT_EQ(made(WINDOW_ID_REWARD), 1);
}

// The earn-coins window is made 0.5 s after the tap: a room that took the hall's place meanwhile
// keeps it shut, whenever in that half second the room came.
TEST_F(NavMenuTest, CoinBoardTappedJustBeforeARoomOpensNothingOverTheRoom) {
    for (double after : {0.0, 0.2, 0.45}) {
        SCOPED_TRACE(after);
        madeWindows.clear();
        startGame();
        driver.advance(0.6);
        ASSERT_TRUE(driver.tap("Img_Gold"));
        driver.advance(after);
        gameScene()->showWinForm(WINDOW_ID_KITCHEN);
        driver.advance(1.0);
        EXPECT_EQ(gameScene()->getCurrentForm(), WINDOW_ID_KITCHEN);
        EXPECT_EQ(made(WINDOW_ID_REWARD), 0);
    }
}

// Each of these opens its window 0.2 s or 0.5 s after the tap. A room card tapped at once starts the
// hall's way to the room (its story first): the window stays shut, and what the tap turned off works
// again.
TEST_F(NavMenuTest, APopUpAskedForJustBeforeARoomCardOpensNothingOverTheStory) {
    struct Case {
        const char* what;
        const char* button;
        int window;
        std::function<void()> prepare;
    };
    auto unfold = [this] {
        ASSERT_TRUE(driver.tap("Btn_Open"));
        driver.advance(1.1);
    };
    auto videoReady = [this] {
        host->setAnswer("canPlayVideo", true);
        ASSERT_TRUE(driver.tap("Img_VideoAd"));
        driver.advance(2.3);
        ASSERT_TRUE(visible("Img_VideoReward"));
    };
    auto giftOffer = [this] {
        ui::Widget* block = menu()->getAdBlock();
        ASSERT_TRUE(advanceUntil([&] { return block->getTag() == 0 && block->isTouchEnabled(); }, 60));
    };
    const Case cases[] = {
        {"coin board", "Img_Gold", WINDOW_ID_REWARD, [] {}},
        {"shop", "Btn_Shop", WINDOW_ID_REWARD, unfold},
        {"photo", "Btn_Capture", WINDOW_ID_PHOTO, unfold},
        {"video reward", "Img_VideoReward", WINDOW_ID_VIDEO_REWARD, videoReady},
        {"gift offer", "Panel_AdBlock", WINDOW_ID_VIDEO_REWARD, giftOffer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        madeWindows.clear();
        startGame();
        driver.advance(0.6);
        c.prepare();
        ASSERT_TRUE(driver.tap(c.button)) << driver.lastError();
        ASSERT_TRUE(driver.tap("Panel_Module_1")) << driver.lastError();
        driver.advance(1.0);
        EXPECT_EQ(made(c.window), 0);
        EXPECT_NE(UIManager::getInstance()->findForm(WINDOW_ID_DIALOG), nullptr) << "the story is up";
        auto* tapped = dynamic_cast<ui::Widget*>(find(c.button));
        ASSERT_NE(tapped, nullptr);
        EXPECT_TRUE(tapped->isTouchEnabled()) << "turned on again";
    }
}

// Nothing may open a board under a window that hides its only OK: the board does not open over a
// question or pop-up, nor for a window on its way out.
TEST_F(NavMenuTest, NoTaskBoardOpensOverAPopUpOrForAWindowOnItsWayOut) {
    struct Case {
        const char* what;
        std::function<void()> cover;
    };
    const Case cases[] = {
        {"a question", [] { NotificationCenter::getInstance().postNotification("ENotify_Dialog_Tip", Integer::create(5)); }},
        {"the earn-coins window", [] { NotificationCenter::getInstance().postNotification("ENotify_ShowShopForm"); }},
        {"a room card tapped", [this] { ASSERT_TRUE(driver.tap("Panel_Module_1")); }},
        {"the loading screen", [this] { gameScene()->showWinForm(WINDOW_ID_KITCHEN); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boardsMade = 0;
        startGame();
        driver.advance(0.6);
        c.cover();
        driver.frames(1);
        NotificationCenter::getInstance().postNotification("ENotify_ShowDailyTaskBoard");
        EXPECT_EQ(boardsMade, 0);
        EXPECT_EQ(menu()->getPopLayer(), nullptr);
    }
}

TEST_F(NavMenuTest, CaptureOpensThePhotoWindowForTheCurrentWindow) {
    startGame();
    driver.advance(0.6);
    EXPECT_TRUE(driver.tap("Btn_Open"));
    driver.advance(1.1);
    ASSERT_TRUE(driver.tap("Btn_Capture"));
    driver.advance(0.55);
    ASSERT_EQ(made(WINDOW_ID_PHOTO), 1);
    // The second value of the entry is the argument handed to the window maker, here the window
    // that was current at the tap.
    EXPECT_EQ(madeWindows.back().second, WINDOW_ID_HALL);
}

TEST_F(NavMenuTest, HomeButtonGoesToTheTitleWithoutAQuestion) {
    startGame();
    driver.advance(0.6);
    EXPECT_TRUE(driver.tap("Btn_Open"));
    driver.advance(1.1);
    ASSERT_TRUE(driver.tap("Btn_Home"));
    driver.advance(0.6);
    EXPECT_EQ(GameScene::running(), nullptr);
    EXPECT_NE(UIManager::getInstance()->findForm(WINDOW_ID_HOME), nullptr);
    EXPECT_TRUE(dialogs().empty());
}

// The home button and the mini-game button acting in one frame (home released 0.3 s before): home
// replaces the game scene by the title, and the mini games asked by the game scene that has gone are
// dropped, so they never run over the title.
TEST_F(NavMenuTest, HomeAndTheMiniGamesInOneFrameLeaveForTheTitleOnly) {
    startGame();
    driver.advance(0.6);
    EXPECT_TRUE(driver.tap("Btn_Open"));
    driver.advance(1.1);
    MiniGTools::getInstance()->resultCallback = nullptr;
    auto release = [&](const char* name) {
        const Vec2 at = engine::testing::Driver::centreOf(find(name));
        driver.press(at);
        driver.release(at);
    };
    release("Btn_Home");  // acts 0.5 s after its release
    driver.advance(0.3);
    release("Img_MiniGame");  // acts 0.2 s after its release
    driver.advance(0.6);
    EXPECT_NE(UIManager::getInstance()->findForm(WINDOW_ID_HOME), nullptr) << "the title runs";
    EXPECT_EQ(Director::getInstance().sceneStackSize(), 1u) << "with no mini games over it";
    EXPECT_FALSE(MiniGTools::getInstance()->resultCallback);
    EXPECT_EQ(calls("censusEventTimes"), 0u) << "no mini-game launch counted";
}

TEST_F(NavMenuTest, OffersAlternateEveryFortySecondsStartingWithTheMiniGame) {
    startGame();
    ui::Widget* block = menu()->getAdBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->isVisible());
    // The check runs every 2 s, so the first offer is up just after 2 s. The block's tag carries
    // the kind: 1 for the mini game, 0 for the gift box.
    driver.advance(2.05);
    EXPECT_TRUE(block->isVisible());
    EXPECT_EQ(block->getTag(), 1);
    ASSERT_NE(block->getChildByTag(NavMenuForm::kOfferTag), nullptr);
    // The next offer comes at the first 2 s check at least 40 s after this one.
    driver.advance(39.8);
    EXPECT_EQ(block->getTag(), 1);
    driver.advance(2.5);
    EXPECT_EQ(block->getTag(), 0);
    EXPECT_EQ(block->getChildrenCount(), 1u) << "one offer animation at a time";
    driver.advance(42.5);
    EXPECT_EQ(block->getTag(), 1);
}

TEST_F(NavMenuTest, OfferTakesTapsOnlyFromItsAnimationsEventAndThenLaunchesTheMiniGames) {
    startGame();
    ui::Widget* block = menu()->getAdBlock();
    driver.advance(2.05);
    ASSERT_TRUE(block->isVisible());
    EXPECT_FALSE(block->isTouchEnabled());
    // The panel is already visible here, so only the disabled touch keeps the tap out, and the
    // census count stays 0.
    EXPECT_FALSE(driver.tap(block)) << "the offer takes no tap before its animation's event";
    driver.advance(0.25);
    EXPECT_EQ(calls("censusEventTimes"), 0u);
    driver.advance(0.5);
    ASSERT_TRUE(block->isTouchEnabled()) << "the entrance animation sends its event";
    ASSERT_TRUE(driver.tap(block));
    driver.advance(0.25);
    EXPECT_EQ(calls("censusEventTimes"), 1u) << "the mini games were launched";
    // The scene change shows one frame later, both when leaving for the mini games and when coming
    // back.
    driver.frames(1);
    ASSERT_NE(Director::getInstance().getRunningScene(), gameScene());
    MiniGTools::getInstance()->returnGameMainScene(MINI_GAME_RESULT_NOT_PLAYED);
    driver.frames(1);
    ASSERT_NE(gameScene(), nullptr);
    // The check restarts at once: the panel is cleared and stays empty until 40 s after the offer.
    EXPECT_FALSE(block->isVisible());
    // The offer came at 2 s and the game is back at about 3.1 s. After 30 s the clock shows about
    // 33 s, too early; after 12 more about 45 s, past the 42 s that the next offer needs.
    driver.advance(30);
    EXPECT_FALSE(block->isVisible());
    driver.advance(12);
    EXPECT_TRUE(block->isVisible());
    EXPECT_EQ(block->getTag(), 0);
}

// An offer skeleton that never sends "event" (damaged, so that an empty one stands in, or without its
// events) still makes the offer tappable: at the end of its entrance animation, at once when that
// animation cannot be played.
TEST_F(NavMenuTest, AnOfferWhoseSkeletonSendsNoEventIsTappableWhenItsEntranceEnds) {
    std::string ui;
    ASSERT_TRUE(FileUtils::readFile(FileUtils::getInstance().fullPathForFilename("skeleton/ui/ui.json"), ui));
    std::string noEvents = ui;
    for (size_t at; (at = noEvents.find("\"event\"")) != std::string::npos;) noEvents.replace(at, 7, "\"other\"");
    struct Case {
        const char* what;
        std::string json;
        double miniGameEntrance, giftBoxEntrance;  // when the offer turns tappable, after it came up
    };
    const Case cases[] = {
        {"cut short", ui.substr(0, ui.size() / 3), 0, 0},
        {"without its events", noEvents, 0.6, 0.8},
    };
    const std::vector<std::string> paths = FileUtils::getInstance().getSearchPaths();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(FileUtils::makeDirectories(_tmp + "/skeleton/ui"));
        std::ofstream(_tmp + "/skeleton/ui/ui.json", std::ios::binary) << c.json;
        FileUtils::getInstance().addSearchPath(_tmp, true);
        startGame();
        ui::Widget* block = menu()->getAdBlock();
        ASSERT_NE(block, nullptr);
        // The mini-game offer, then (the check restarted by its tap) the gift box offer.
        for (int kind : {1, 0}) {
            SCOPED_TRACE(kind);
            const double entrance = kind == 1 ? c.miniGameEntrance : c.giftBoxEntrance;
            bool up = false;
            for (int i = 0; i < 2600 && !up; ++i) {
                up = block->isVisible() && block->getTag() == kind && block->getChildByTag(NavMenuForm::kOfferTag);
                if (!up) driver.frames(1);
            }
            ASSERT_TRUE(up) << "the offer never came up";
            if (entrance > 0) {
                driver.advance(entrance - 0.05);
                EXPECT_FALSE(block->isTouchEnabled()) << "not before the entrance has played";
            }
            driver.advance(entrance > 0 ? 0.1 : 2.0 / 60);
            EXPECT_TRUE(block->isTouchEnabled()) << "tappable once the entrance is over";
            EXPECT_TRUE(driver.tap(block));
            driver.advance(0.25);
            if (kind == 1) {
                EXPECT_EQ(calls("censusEventTimes"), 1u) << "the mini games were launched";
                driver.frames(1);
                MiniGTools::getInstance()->returnGameMainScene(MINI_GAME_RESULT_NOT_PLAYED);
                driver.frames(1);
                ASSERT_EQ(Director::getInstance().getRunningScene(), gameScene());
            } else {
                EXPECT_EQ(made(WINDOW_ID_VIDEO_REWARD), 1) << "the gift box offer opens its window";
                driver.advance(1.0);
                EXPECT_FALSE(block->isTouchEnabled()) << "a tapped offer takes no more taps";
            }
        }
        host->clearCalls();
        madeWindows.clear();
        FileUtils::getInstance().setSearchPaths(paths);
    }
}

TEST_F(NavMenuTest, VideoButtonPlaysAVideoAndTheRewardButtonShowsWhenAnotherIsReady) {
    startGame();
    driver.advance(0.3);
    EXPECT_FALSE(visible("Img_VideoReward"));
    ASSERT_TRUE(driver.tap("Img_VideoAd"));
    driver.advance(0.25);
    EXPECT_EQ(calls("playRewardVideo"), 1u);
    EXPECT_EQ(calls("censusEventTimes"), 1u);
    // Two checks pass in 4 s, and both find that the host has no video.
    driver.advance(4.0);
    EXPECT_FALSE(visible("Img_VideoReward")) << "the host has no video";
    host->setAnswer("canPlayVideo", true);
    // One check period is enough for the new answer to be noticed; the button follows the check,
    // not the answer itself.
    driver.advance(2.05);
    EXPECT_TRUE(visible("Img_VideoReward"));
    ASSERT_TRUE(driver.tap("Img_VideoReward"));
    driver.advance(0.25);
    EXPECT_EQ(made(WINDOW_ID_VIDEO_REWARD), 1);
}

TEST_F(NavMenuTest, GiftBoxOfferOpensTheVideoGiftWindowAndItsCloseRestartsTheCheck) {
    startGame();
    ui::Widget* block = menu()->getAdBlock();
    ASSERT_NE(block, nullptr);
    // Lets time pass until the offer of the kind is up; the time it came up.
    auto waitForOffer = [&](int kind) {
        // At most 200 steps of 0.25 s, so 50 s, longer than the gap between two offers. The
        // returned time can be up to one step late.
        for (int i = 0; i < 200; ++i) {
            if (block->isVisible() && block->getTag() == kind && block->getChildByTag(NavMenuForm::kOfferTag))
                return Clock::now();
            driver.advance(0.25);
        }
        // ADD_FAILURE records the miss and goes on; the fatal ASSERT macros cannot be used in a
        // lambda that returns a value.
        ADD_FAILURE() << "no offer of kind " << kind;
        return Clock::now();
    };
    // The mini game comes first, so the gift box is the next offer to wait for.
    waitForOffer(1);
    // A gift that was not watched and one that was must both clear the panel and restart the
    // check.
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched);
        const double giftUp = waitForOffer(0);
        driver.advance(1.0);
        ASSERT_TRUE(block->isTouchEnabled()) << "the entrance sent its event";
        ASSERT_TRUE(driver.tap(block));
        driver.advance(0.25);
        auto* offer = dynamic_cast<StandInForm*>(UIManager::getInstance()->findForm(WINDOW_ID_VIDEO_REWARD));
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->getParent(), gameScene());
        EXPECT_EQ(offer->getLocalZOrder(), 10);
        driver.advance(1.0);
        EXPECT_FALSE(block->isTouchEnabled()) << "the tap ended the check and its re-enabling";
        offer->report(watched);
        EXPECT_FALSE(block->isVisible());
        EXPECT_EQ(block->getChildByTag(NavMenuForm::kOfferTag), nullptr) << "the panel is cleared";
        // The restarted check puts the next offer up only 40 s after the gift box came up.
        driver.advance(giftUp + 38.0 - Clock::now());
        EXPECT_FALSE(block->isVisible());
        const double next = waitForOffer(1);
        // The gap is 40 s, stretched by up to one 2 s check and blurred by the 0.25 s steps of the
        // waiting on both ends, hence 39 to 43.
        EXPECT_GE(next - giftUp, 39.0);
        EXPECT_LE(next - giftUp, 43.0);
    }
    EXPECT_EQ(made(WINDOW_ID_VIDEO_REWARD), 2);
}

TEST_F(NavMenuTest, VideoRewardButtonStopsBreathingAtItsTapAndComesBackOnlyWhenTheGiftIsNotWatched) {
    startGame();
    // The host is ready before the first video plays, so the reward button can show at the next
    // check.
    host->setAnswer("canPlayVideo", true);
    ASSERT_TRUE(driver.tap("Img_VideoAd"));
    driver.advance(2.3);
    ui::Widget* reward = dynamic_cast<ui::Widget*>(find("Img_VideoReward"));
    ASSERT_NE(reward, nullptr);
    ASSERT_TRUE(reward->isVisible());
    EXPECT_GT(reward->getNumberOfRunningActions(), 0u) << "it breathes";
    ASSERT_TRUE(driver.tap(reward));
    driver.advance(0.6);
    EXPECT_EQ(reward->getNumberOfRunningActions(), 0u) << "the squash stopped the breathing for good";
    auto* offer = dynamic_cast<StandInForm*>(UIManager::getInstance()->findForm(WINDOW_ID_VIDEO_REWARD));
    ASSERT_NE(offer, nullptr);
    offer->report(false);
    driver.advance(0.2);
    EXPECT_TRUE(reward->isVisible()) << "not watched: the button stays";
    EXPECT_TRUE(reward->isTouchEnabled());
    // The second tap proves that the button which stayed can really be used again.
    ASSERT_TRUE(driver.tap(reward));
    driver.advance(0.3);
    offer = dynamic_cast<StandInForm*>(UIManager::getInstance()->findForm(WINDOW_ID_VIDEO_REWARD));
    ASSERT_NE(offer, nullptr);
    // Changed before the report; otherwise the next check would find a video ready and show the
    // button again.
    host->setAnswer("canPlayVideo", false);
    offer->report(true);
    EXPECT_FALSE(reward->isVisible()) << "watched: hidden until another video is ready";
    // Two more checks pass without a video, so the button has to stay hidden through both.
    driver.advance(4.1);
    EXPECT_FALSE(reward->isVisible());
    host->setAnswer("canPlayVideo", true);
    driver.advance(2.05);
    EXPECT_TRUE(reward->isVisible());
    EXPECT_EQ(reward->getNumberOfRunningActions(), 0u) << "it does not breathe again";
}

// The room lock over a room not bought, the calendar in the top bar: the board opens over the
// lock, its OK takes the tap, and leave requests work again once it is closed.
class MenuOverTheLockTest : public PopUpWindowTest {};

TEST_F(MenuOverTheLockTest, TheTaskBoardOpensOverTheRoomLockAndItsOkClosesIt) {
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 3);
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, true);
    setCoins(10);
    startGame();
    driver.advance(0.6);
    ASSERT_EQ(HallForm::_status, 1) << "by day";
    gameScene()->showWinForm(WINDOW_ID_KITCHEN);
    driver.advance(3.05);
    Form* lock = gameScene()->getLockForm();
    ASSERT_NE(lock, nullptr);
    // The shade beside the lock opens the unlock window and rests for 1.0 s, in which the calendar
    // under it can be reached; the back key closes the unlock window.
    ASSERT_TRUE(driver.tap(Vec2(100, 300)));
    driver.advance(0.3);
    ASSERT_NE(shownWindow(WINDOW_ID_UNLOCK_ITEM), nullptr);
    EXPECT_TRUE(driver.back());
    driver.advance(0.4);
    ASSERT_EQ(shownWindow(WINDOW_ID_UNLOCK_ITEM), nullptr);
    ASSERT_TRUE(driver.tap("Img_Calendar")) << driver.lastError();
    ui::Layout* layer = menu()->getPopLayer();
    ASSERT_NE(layer, nullptr);
    driver.advance(1.0);
    ui::Widget* ok = Form::getChildWidgetByName(layer, "Btn_Ok");
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(driver.tap(ok)) << driver.lastError();
    driver.advance(0.4);
    EXPECT_EQ(menu()->getPopLayer(), nullptr) << "the OK closed the board";
    EXPECT_EQ(shownWindow(WINDOW_ID_UNLOCK_ITEM), nullptr) << "the lock under the board took no tap";
    EXPECT_TRUE(driver.back());
    ASSERT_EQ(dialogs().size(), 1u) << "the room's leave question";
    EXPECT_EQ(dialogs()[0]->getMsgID(), 1);
}

}  // namespace
