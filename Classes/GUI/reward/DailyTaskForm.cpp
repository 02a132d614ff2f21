/*
 * Shows the rooms chosen for today and which of them are finished, then tells its owner whether
 * the day is complete. The list comes from HallForm::todayTasks() and the finished flags from the
 * save data; nothing here writes either. On entering, the board grows from the start point to its
 * place in the layout, and marks and stars follow in a staggered order. Closing runs the movement
 * backwards and reports at its end, leaving the removal of the window to the callback's owner.
 */
#include "GUI/reward/DailyTaskForm.h"

#include <cstdio>

#include "Entity/ItemList.h"
#include "GUI/HallForm.h"

using namespace engine;

namespace {
const char* const kLayout = "ui/UI_Task.csb";
constexpr int kSoundClick = 11;
constexpr int kSoundOpen = 20;
constexpr int kSoundClose = 21;
constexpr int kTaskPanels = 3;
constexpr float kAdLift = 150.0f;

// The finished flag of a module lives in the save slot four above its id, so module 7 is read from
// slot 11. A slot never written reads as 0, which means not finished.
bool finishedToday(int moduleId) {
    return SaveManage::getInstance()->getIntSave(static_cast<SAVE_ID>(moduleId + 4), 0) > 0;
}

// A world point in the space of the node's parent (the node's own position space).
Vec2 toParentSpace(Node* node, const Vec2& world) {
    Node* parent = node->getParent();
    return parent ? parent->convertToNodeSpace(world) : world;
}
}  // namespace

DailyTaskForm* DailyTaskForm::create(Callback callback, const Vec2& startPoint) {
    auto* f = new DailyTaskForm();
    if (!f->init()) {
        f->release();
        return nullptr;
    }
    // Both values must be in place before the board enters the stage, since the build in onEnter()
    // already uses the start point.
    f->_callback = std::move(callback);
    f->_startPoint = startPoint;
    f->autorelease();
    return f;
}

DailyTaskForm::DailyTaskForm() : Form(WINDOW_ID_DAILY_TASK) {}

DailyTaskForm::~DailyTaskForm() = default;

void DailyTaskForm::onEnter() {
    Form::onEnter();
    if (_isUICreated) return;
    _isUICreated = true;
    createUI();
}

void DailyTaskForm::onExit() {
    Form::onExit();
    KivSDK::getInstance()->hideNativeAd();
}

bool DailyTaskForm::isAllTasksDone() {
    // The hall's list: ids that name no module are left out, so a stray id can neither block the
    // day nor read another saved value as a finished flag.
    for (int m : HallForm::todayTasks())
        if (!finishedToday(m)) return false;
    return true;
}

void DailyTaskForm::createUI() {
    _root = LayoutReader::createNode(kLayout);
    addChild(_root, 10);
    KivSDK* sdk = KivSDK::getInstance();
    sdk->hideBannerAD();

    ui::Widget* centre = findWidget(_root, "Img_Center");
    if (centre) {
        centre->setCascadeOpacityEnabled(false);
        centre->setOpacity(0);
    }
    _nativeAd = sdk->isNativeWithNgs() && sdk->haveNativeAd();

    if (centre) {
        // The resting place is read from the layout before the next lines move the panel to the
        // start point; read afterwards, the board would grow without travelling. With an
        // advertisement a layout y of 300 becomes 450.
        Vec2 target = centre->getPosition();
        if (_nativeAd) target.y += kAdLift;
        centre->setPosition(toParentSpace(centre, _startPoint));
        centre->setScale(0);
        centre->runAction(Spawn::create(ScaleTo::create(0.2f, 1.0f), MoveTo::create(0.2f, target)));
    }
    SoundManage::getInstance()->playSound(kSoundOpen);

    ui::Widget* board = findWidget(_root, "Panel_Board");
    ui::Widget* boardUp = findWidget(_root, "Panel_Board_Up");
    ui::Widget* boardDown = findWidget(_root, "Panel_Board_Down");

    RefPtr<DailyTaskForm> self(this);
    // By this time the 0.2 s pop-out is over, so the rectangle is measured from a board at full
    // size and in its final place. The held reference keeps the window, and with it the board
    // pointer, alive until then.
    delayExecuteWithNode(_root, 1.0f, [self, board](Node*) {
        if (self->_nativeAd && board) GTools::getInstance()->showNativeWithRect(GTools::getInstance()->toWorldRect(board), true);
    });

    if (_nativeAd) {
        if (boardUp && board) boardUp->setPositionY(board->getContentSize().height);
        if (boardUp) boardUp->setScale(0.6f);
        if (boardDown) boardDown->setPositionY(-5.0f);
    }

    int day = SaveManage::getInstance()->getIntSave(SAVE_ID_INT_GAME_DAYS, 0);
    // The day shown never falls below 1: a missing save or a stored 0 gives DAY 1, and a stored 2
    // gives DAY 2.
    if (day < 2) day = 1;
    if (auto* dayText = boardUp ? dynamic_cast<ui::Text*>(findWidget(boardUp, "Txt_Day")) : nullptr) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "DAY %d", day);
        dayText->setString(buf);
    }

    const std::vector<int> tasks = HallForm::todayTasks();
    for (int i = 0; i < kTaskPanels; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Panel_Task_%d", i + 1);
        ui::Widget* panel = boardUp ? findWidget(boardUp, name) : nullptr;
        if (!panel) continue;
        // Panels beyond the end of the list are hidden, so with two tasks the third panel
        // disappears.
        if (i >= static_cast<int>(tasks.size())) {
            panel->setVisible(false);
            continue;
        }
        showTask(panel, i, tasks[i]);
    }

    if (ui::Widget* ok = boardDown ? findWidget(boardDown, "Btn_Ok") : nullptr) {
        // The button stays hidden until the board has come out and the first marks are running,
        // which also delays the earliest close by tap.
        ok->setVisible(false);
        ok->addTouchEventListener([this](Ref* s, ui::Widget::TouchEventType t) { onOkTouch(s, t); });
        delayExecuteWithNode(ok, 0.8f, [](Node* n) { n->setVisible(true); });
    }
}

void DailyTaskForm::showTask(ui::Widget* panel, int index, int moduleId) {
    panel->setVisible(true);
    const Module* module = ItemList::getInstance()->getModuleByID(moduleId);
    // An id without a module counts as not finished here, whatever its save slot holds, and gets
    // an empty name.
    const bool done = module && finishedToday(module->ID);
    if (auto* icon = dynamic_cast<ui::ImageView*>(findWidget(panel, "Img_Task_Icon"))) {
        if (module && !module->Icon.empty()) {
            icon->setVisible(true);
            icon->loadTexture(module->Icon);
        }
    }
    if (auto* label = dynamic_cast<ui::Text*>(findWidget(panel, "Txt_TaskName")))
        label->setString(module ? module->MoudleName : "");

    RefPtr<DailyTaskForm> self(this);
    if (ui::Widget* mark = findWidget(panel, "Img_Task_Finish")) {
        mark->setVisible(false);
        if (done)
            delayExecuteWithNode(mark, 0.1f * index + 0.2f, [self](Node* n) {
                n->setVisible(true);
                self->ButtonAction(n);
            });
    }
    for (int n = 1; n <= 3; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Img_Star_%d", n);
        ui::Widget* frame = findWidget(panel, name);
        // Each frame holds a star of the same name, so the search must start at the frame and not
        // at the panel.
        Node* star = frame ? getChildWidgetByName(frame, "Img_Star_Star") : nullptr;
        if (!star) {
            if (frame) log("window %d: widget Img_Star_Star not found under %s", _windowID, name);
            continue;
        }
        if (!done) {
            star->setVisible(false);
            continue;
        }
        star->setVisible(true);
        star->setOpacity(0);
        star->setScale(3.0f);
        // The wait grows with the row and the star: row 1, star 3 waits 0.1 + 0.4 = 0.5 s, then
        // fades in while shrinking from three times its size, and is done at 1.0 s.
        star->runAction(Sequence::create(DelayTime::create(0.1f * index + 0.2f * (n - 1)),
                                         Spawn::create(FadeIn::create(0.5f), ScaleTo::create(0.5f, 1.0f))));
    }
}

void DailyTaskForm::onOkTouch(Ref* sender, ui::Widget::TouchEventType type) {
    if (type == ui::Widget::TouchEventType::BEGAN) {
        ButtonAction(dynamic_cast<Node*>(sender));
        SoundManage::getInstance()->playSound(kSoundClick);
    } else if (type == ui::Widget::TouchEventType::ENDED) {
        closeDailyTaskBoard();
    }
}

void DailyTaskForm::closeDailyTaskBoard() {
    // A second close would report twice, and the owner would finish the day twice.
    if (_closing) return;
    _closing = true;
    KivSDK::getInstance()->hideNativeAd();
    SoundManage::getInstance()->playSound(kSoundClose);
    RefPtr<DailyTaskForm> self(this);
    // The flags are read when this action runs, not when the button is tapped. The captured
    // reference keeps the window alive through the callback, even if the owner removes it there.
    auto report = CallFunc::create([self] {
        const bool allDone = isAllTasksDone();
        if (self->_callback) self->_callback(allDone);
    });
    ui::Widget* centre = findWidget(_root, "Img_Center");
    if (!centre) {
        // Without the panel there is nothing to shrink, but the owner still has to get its report.
        runAction(report);
        return;
    }
    // A close during the pop-out would otherwise leave two scalings and two moves working against
    // each other on the same panel.
    centre->stopAllActions();
    centre->runAction(Sequence::create(
        Spawn::create(ScaleTo::create(0.2f, 0.0f), MoveTo::create(0.2f, toParentSpace(centre, _startPoint))), report));
}
