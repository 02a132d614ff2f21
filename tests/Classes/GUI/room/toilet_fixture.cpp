/*
 * Brings the game up to the toilet window and holds the lookups, touch paths and sound queries its
 * tests share. SetUp installs the hooks, puts recorders over them and runs the scene. enterToilet
 * has to come next, because it stores the window in toilet, which the lookups use when given no
 * root. The sound queries read the entries of calls() as text, so they depend on how those are
 * worded.
 */
#include "toilet_fixture.h"

#include <algorithm>

#include "GUI/WindowTable.h"
#include "framework/Permission.h"

using engine::Vec2;
using engine::ui::Widget;

namespace toilet_tests {

void ToiletTest::SetUp() {
    GameTest::SetUp();
    // The game's own hooks first; the preview (and the lottery unless kept) recorded over them.
    WindowTable::install();
    recordPreview();
    if (!keepRealLottery) recordLottery();
    // The toilet is a lockable room: opened for coins before, so no room lock lies over it.
    Permission::getInstance()->unlockModule(3);
    gs = GameScene::scene();
    ASSERT_NE(gs, nullptr);
    engine::Director::getInstance().runWithScene(gs);
    driver.frames(2);
}

void ToiletTest::enterToilet(bool finishPreview) {
    gs->showWinForm(WINDOW_ID_TOILET);
    driver.advance(3.0);
    driver.frames(1);
    toilet = dynamic_cast<ToiletForm*>(gs->getCurrentWindow());
    ASSERT_NE(toilet, nullptr) << "the toilet after the 3 s loading screen";
    if (finishPreview) {
        closePreview();
    }
}

Widget* ToiletTest::under(engine::Node* root, const std::string& panel, const std::string& name) const {
    Widget* p = Form::getChildWidgetByName(root ? root : toilet, panel);
    return p ? Form::getChildWidgetByName(p, name) : nullptr;
}

void ToiletTest::pressAndMove(const Vec2& from, const std::vector<Vec2>& path) {
    driver.press(from);
    driver.frames(1);
    for (const Vec2& p : path) {
        driver.move(p);
        driver.frames(1);
    }
}

// The half step of slack makes the last row and column reach the far edge; y is clamped to it, x
// is not. A 300 wide area with step 40 gives offsets 0 to 320, so a row can end 20 outside. The
// step must be above zero or the loops never end.
std::vector<Vec2> ToiletTest::sweep(const engine::Rect& area, float step) {
    std::vector<Vec2> path;
    bool leftToRight = true;
    for (float y = area.getMinY(); y <= area.getMaxY() + step / 2; y += step) {
        for (float i = 0; i <= area.size.width + step / 2; i += step) {
            const float x = leftToRight ? area.getMinX() + i : area.getMaxX() - i;
            path.emplace_back(x, std::min(y, area.getMaxY()));
        }
        leftToRight = !leftToRight;
    }
    return path;
}

void ToiletTest::place(Widget* item, Widget* target) {
    driver.drag(worldOf(item), worldOf(target), 1);
    driver.advance(0.6);
}

bool ToiletTest::playedLooped(const std::string& fragment) const {
    const auto c = calls();
    return std::any_of(c.begin(), c.end(), [&](const std::string& s) {
        return s.rfind("playEffect(", 0) == 0 && s.find(fragment) != std::string::npos && s.find("loop=1") != std::string::npos;
    });
}

bool ToiletTest::stoppedAfterPlay(const std::string& fragment) const {
    const auto c = calls();
    // Searching backwards finds the latest matching play, and base() of that reverse iterator is
    // the entry just after it, so stops logged before the play do not count.
    auto play = std::find_if(c.rbegin(), c.rend(), [&](const std::string& s) {
        return s.rfind("playEffect(", 0) == 0 && s.find(fragment) != std::string::npos;
    });
    if (play == c.rend()) return false;
    const std::string handle = play->substr(play->find('#'), play->find(')') - play->find('#'));
    for (auto it = play.base(); it != c.end(); ++it)
        if (*it == "stopAllEffects()" || *it == "stopEffect(" + handle + ")") return true;
    return false;
}

size_t ToiletTest::narratorCount() const {
    size_t n = 0;
    for (const char* f : {"well_done", "great_job", "super", "so_tidy", "clever_you", "it_sparkles"}) n += countEffect(f);
    return n;
}

}  // namespace toilet_tests
