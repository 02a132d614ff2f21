/*
 * Judges the running scene by its pixels: draw() renders it with a fresh Renderer into a Picture,
 * and the two public checks work on such copies. One check counts colours in a single picture. The
 * other hides each key node in turn, draws again and compares with the first picture inside the
 * node's bounds. The scene must not change between these draws, or the difference would no longer
 * be due to the hidden node.
 */
#include "support/screen_check.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "engine/engine.h"
#include "engine/renderer.h"
#include "engine/testing/driver.h"

using namespace engine;

namespace testing_support {
namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // top row first
};

// Without a running scene the result is 0 by 0 with no pixels, which callers can detect through
// pixels.empty(). Rows are copied one at a time because the renderer steps by its pitch in bytes,
// while Picture packs rows at exactly width pixels.
Picture draw() {
    Picture p;
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene) return p;
    Renderer r;
    r.matchDirector();
    r.renderScene(scene);
    p.width = r.getWidth();
    p.height = r.getHeight();
    p.pixels.resize((size_t)p.width * p.height);
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&p.pixels[(size_t)y * p.width], r.getPixels() + y * r.getPitch(), (size_t)p.width * 4);
    return p;
}

// Pixels that differ inside a world rectangle.
size_t changedInside(const Picture& a, const Picture& b, const Rect& world) {
    // World y grows upwards but row 0 is the top, so the vertical edges swap. With a window 100
    // high drawn 200 high, world y 10 to 30 becomes rows (100-30)*2 = 140 up to, not including,
    // (100-10)*2+1 = 181. The extra 1 keeps a partly touched last pixel, and the clamps cut off
    // what lies outside the picture. Both pictures must have the same size, as b is read with a's
    // bounds.
    const Size win = Director::getInstance().getWinSize();
    const float sx = a.width / win.width, sy = a.height / win.height;
    const int x0 = std::max(0, (int)(world.getMinX() * sx)), x1 = std::min(a.width, (int)(world.getMaxX() * sx) + 1);
    const int y0 = std::max(0, (int)((win.height - world.getMaxY()) * sy));
    const int y1 = std::min(a.height, (int)((win.height - world.getMinY()) * sy) + 1);
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += a.pixels[(size_t)y * a.width + x] != b.pixels[(size_t)y * b.width + x];
    return n;
}

}  // namespace

::testing::AssertionResult screenIsNotOneColour() {
    const Picture p = draw();
    if (p.pixels.empty()) return ::testing::AssertionFailure() << "nothing to draw";
    std::unordered_map<uint32_t, size_t> counts;
    for (uint32_t c : p.pixels) ++counts[c];
    size_t most = 0;
    for (const auto& c : counts) most = std::max(most, c.second);
    // Cross-multiplied to avoid rounding: of 100 pixels, 95 alike fail and 94 pass.
    if (most * 100 >= p.pixels.size() * 95)
        return ::testing::AssertionFailure() << "one colour covers " << most * 100 / p.pixels.size()
                                             << " % of the screen (" << counts.size() << " colours)";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult showsOnScreen(Node* window, const std::vector<std::string>& keys) {
    if (!window) return ::testing::AssertionFailure() << "no window";
    std::vector<Node*> nodes;
    // All names are resolved before anything is drawn, so a missing one ends the check with its
    // name and no node has been hidden.
    for (const std::string& name : keys) {
        Node* key = window->findByName(name);
        if (!key) return ::testing::AssertionFailure() << name << ": not found";
        nodes.push_back(key);
    }
    return showsOnScreen(window, nodes);
}

::testing::AssertionResult showsOnScreen(Node* window, const std::vector<Node*>& keys) {
    if (!window) return ::testing::AssertionFailure() << "no window";
    const std::string why = engine::testing::Driver::whyNotOnScreen(window);
    if (!why.empty()) return ::testing::AssertionFailure() << "the window is " << why;
    const Picture shown = draw();
    for (Node* key : keys) {
        if (!key) return ::testing::AssertionFailure() << "no key node";
        const std::string name = key->getName().empty() ? "an unnamed node" : key->getName();
        const std::string off = engine::testing::Driver::whyNotOnScreen(key);
        if (!off.empty()) return ::testing::AssertionFailure() << name << ": " << off;
        // The node is made visible again before any return below, so a failure leaves the scene as
        // it was and the next key is compared with the same full picture.
        key->setVisible(false);
        const Picture without = draw();
        key->setVisible(true);
        const Size& s = key->getContentSize();
        Rect bounds = key->convertToWorldSpace(Rect(0, 0, s.width, s.height));
        // A node that draws around its origin (a skeleton, a particle system) has no content size.
        if (s.width <= 0 || s.height <= 0) bounds = Rect(0, 0, Director::getInstance().getWinSize().width,
                                                       Director::getInstance().getWinSize().height);
        if (changedInside(shown, without, bounds) == 0)
            return ::testing::AssertionFailure() << name << ": on screen but not in the picture (covered or empty)";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testing_support
