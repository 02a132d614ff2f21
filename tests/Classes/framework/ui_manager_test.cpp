// The window registry, the in-house singletons and the screen layout helpers.
#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/node.h"
#include "framework/ConfigDataCenter.h"
#include "framework/JsonReader.h"
#include "framework/KivLayout.h"
#include "framework/KivUtils.h"
#include "framework/SaveManage.h"
#include "framework/SoundManage.h"
#include "framework/UIManager.h"
#include "support/engine_fixture.h"

using testing_support::EngineTest;

namespace {

// Stand-ins for windows: the registry only keeps their addresses.
Form* window(int n) {
    // Each index gives a distinct, stable address, valid for n from 0 to 7. There is no Form
    // behind it, so the pointers may be compared but never dereferenced.
    static char storage[8];
    return reinterpret_cast<Form*>(&storage[n]);
}

// Works on its own UIManager and not on the singleton, so every test begins with empty slots and
// leaves nothing registered for others.
class WindowRegistry : public ::testing::Test {
protected:
    void SetUp() override { _ui = new UIManager(); }
    // Gives up the reference that came with new; the fixture holds no other.
    void TearDown() override { _ui->release(); }
    UIManager* _ui = nullptr;
};

TEST_F(WindowRegistry, SlotsHoldTheLastWindowRegistered) {
    for (int id = 0; id < kWindowSlotCount; ++id) EXPECT_EQ(_ui->findForm(WINDOW_ID(id)), nullptr) << id;
    EXPECT_EQ(_ui->createForm(WINDOW_ID_GUIDE, window(0)), window(0));
    EXPECT_EQ(_ui->createForm(WINDOW_ID_NAV_MENU, window(1)), window(1));
    EXPECT_EQ(_ui->createForm(WINDOW_ID_VIDEO_GET_GIFT, window(2)), window(2));
    EXPECT_EQ(_ui->findForm(WINDOW_ID_GUIDE), window(0));
    EXPECT_EQ(_ui->findForm(WINDOW_ID_NAV_MENU), window(1));
    // Looks the window up by number to pin the value of the enum constant: 83 is the last id with
    // a slot, as 84 is refused in the next test.
    EXPECT_EQ(_ui->findForm(WINDOW_ID(83)), window(2));
    // Registering again on a used slot replaces the window without a release in between.
    _ui->createForm(WINDOW_ID_GUIDE, window(3));
    EXPECT_EQ(_ui->findForm(WINDOW_ID_GUIDE), window(3));
    _ui->releaseForm(WINDOW_ID_GUIDE);
    EXPECT_EQ(_ui->findForm(WINDOW_ID_GUIDE), nullptr);
    EXPECT_EQ(_ui->findForm(WINDOW_ID_NAV_MENU), window(1));
}

TEST_F(WindowRegistry, IdsWithoutASlotStoreAndFindNothing) {
    // The values -1 and 84 lie just outside the valid range of 0 to 83, where an error of one in
    // the bounds check would show.
    for (int id : {-1, 84, 100, -7}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(_ui->createForm(WINDOW_ID(id), window(0)), nullptr);
        EXPECT_EQ(_ui->findForm(WINDOW_ID(id)), nullptr);
        _ui->releaseForm(WINDOW_ID(id));
        _ui->releaseForm(WINDOW_ID(id), window(0));
    }
    // Scans all slots in case a refused id was written into a neighbouring one.
    for (int id = 0; id < kWindowSlotCount; ++id) EXPECT_EQ(_ui->findForm(WINDOW_ID(id)), nullptr) << id;
}

// A new game scene registers its guide and menu before the old scene's windows are destroyed:
// the old windows' release must leave the new ones registered.
TEST_F(WindowRegistry, AReplacedWindowReleasesOnlyItself) {
    Form* oldGuide = window(0);
    Form* oldMenu = window(1);
    Form* newGuide = window(2);
    Form* newMenu = window(3);
    _ui->createForm(WINDOW_ID_GUIDE, oldGuide);
    _ui->createForm(WINDOW_ID_NAV_MENU, oldMenu);
    _ui->createForm(WINDOW_ID_GUIDE, newGuide);
    _ui->createForm(WINDOW_ID_NAV_MENU, newMenu);
    // The slot already holds newGuide, so a release naming oldGuide doesn't match and changes
    // nothing. The release that names newGuide further down matches and clears the slot.
    _ui->releaseForm(WINDOW_ID_GUIDE, oldGuide);
    _ui->releaseForm(WINDOW_ID_NAV_MENU, oldMenu);
    EXPECT_EQ(_ui->findForm(WINDOW_ID_GUIDE), newGuide);
    EXPECT_EQ(_ui->findForm(WINDOW_ID_NAV_MENU), newMenu);
    _ui->releaseForm(WINDOW_ID_GUIDE, newGuide);
    EXPECT_EQ(_ui->findForm(WINDOW_ID_GUIDE), nullptr);
    EXPECT_EQ(_ui->findForm(WINDOW_ID_NAV_MENU), newMenu);
}

TEST(Singletons, EachGetInstanceGivesOneObject) {
    EXPECT_EQ(UIManager::getInstance(), UIManager::getInstance());
    EXPECT_EQ(SaveManage::getInstance(), SaveManage::getInstance());
    EXPECT_EQ(JsonReader::getInstance(), JsonReader::getInstance());
    EXPECT_EQ(ConfigDataCenter::getInstance(), ConfigDataCenter::getInstance());
    // Cast to void pointers because the two classes can't be compared directly.
    EXPECT_NE(static_cast<void*>(UIManager::getInstance()), static_cast<void*>(SaveManage::getInstance()));
}

TEST(KivTimeText, FieldsOfATimeInSeconds) {
    // Fractions are cut, not rounded: 59.9 gives 59 seconds. 45296 is 12 * 3600 + 34 * 60 + 56.
    // Negative time shows as zero, and hours neither wrap at 24 nor stop at two digits: 360000 /
    // 3600 gives "100".
    const struct {
        float seconds;
        const char *hour, *minute, *second;
    } cases[] = {
        {0, "00", "00", "00"},       {59.9f, "00", "00", "59"}, {61, "00", "01", "01"},
        {3600, "01", "00", "00"},    {45296, "12", "34", "56"}, {-5, "00", "00", "00"},
        {36000 * 10, "100", "00", "00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(kiv::KivUtils::toStringForHourTime(c.seconds), c.hour);
        EXPECT_EQ(kiv::KivUtils::toStringForMinuteTime(c.seconds), c.minute);
        EXPECT_EQ(kiv::KivUtils::toStringForSecondTime(c.seconds), c.second);
    }
    // The clock can't be predicted, so only the shape is checked: 14 characters, all digits.
    const std::string now = kiv::KivUtils::getcurrTime();
    EXPECT_EQ(now.size(), 14u);
    EXPECT_EQ(now.find_first_not_of("0123456789"), std::string::npos);
}

class ScreenLayout : public EngineTest {};

TEST_F(ScreenLayout, PointsAgainstTheWindowsEdges) {
    // The offset (10, 20) is added to the chosen edge or centre of a 640 by 960 window: right is
    // 640 + 10 = 650, top is 960 + 20 = 980. It is not mirrored at the right and top, so a point
    // inside the window needs negative offsets there.
    const struct {
        KivAlignment a;
        float x, y;
    } cases[] = {
        {KivAlignBottomLeft, 10, 20},  {KivAlignBottomCenter, 330, 20}, {KivAlignBottomRight, 650, 20},
        {KivAlignMiddleLeft, 10, 500}, {KivAlignCenter, 330, 500},      {KivAlignMiddleRight, 650, 500},
        {KivAlignTopLeft, 10, 980},    {KivAlignTopCenter, 330, 980},   {KivAlignTopRight, 650, 980},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((int)c.a);
        engine::Vec2 p = KivLayout::KivGetScreenPoint(10, 20, c.a);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
    }
    EXPECT_FLOAT_EQ(KivLayout::KivGetCenterXY().x, 320);
    EXPECT_FLOAT_EQ(KivLayout::KivGetCenterXY().y, 480);
}

TEST_F(ScreenLayout, ScaleOfTheDesignAndRelativePlacing) {
    KivLayout::KivLayoutInit();
    EXPECT_FLOAT_EQ(KIV_DEFAULT_W, 640);
    EXPECT_FLOAT_EQ(KIV_DEFAULT_H, 960);
    EXPECT_FLOAT_EQ(KivLayout::KivGetScaleX(), 1);
    EXPECT_FLOAT_EQ(KivLayout::KivGetScaleY(), 1);

    engine::RefPtr<engine::Node> node(engine::Node::create());
    // A scale of 2 differs from the layout scale of 1, so it shows which axis was overwritten.
    // EKivScaleY sets y to 1 and leaves x at 2.
    node->setScale(2);
    // From the top right corner the point is 640 - 40 = 600 and 960 - 60 = 900.
    KivLayout::setRelativePos(node.get(), engine::Vec2(-40, -60), KivAlignTopRight, EKivScaleY);
    EXPECT_FLOAT_EQ(node->getPosition().x, 600);
    EXPECT_FLOAT_EQ(node->getPosition().y, 900);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1);
    KivLayout::setRelativePos(node.get(), 0, 0, KivAlignCenter, EKivScale(7));
    EXPECT_FLOAT_EQ(node->getScaleX(), 2) << "an unknown scale value scales nothing";
    // A null node has to be accepted; the check is that the call returns.
    KivLayout::setRelativePos(nullptr, 0, 0, KivAlignCenter, EKivScaleXY);
}

}  // namespace
