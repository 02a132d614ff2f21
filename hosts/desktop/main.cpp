// dusterkin: the desktop host. A window showing the engine's picture at 60 frames per second, the
// mouse as the touch, Escape and Backspace as the back key, F12 for a screenshot.
#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>

#include "desktop_host.h"
#include "engine/engine.h"
#include "engine/events.h"
#include "engine/sdl_audio.h"
#include "game_entry.h"
#include "host_setup.h"
#include "reward_video.h"

namespace {

const char* kUsage =
    "usage: dusterkin [options]\n"
    "  --save-dir DIR     save folder (default: $XDG_DATA_HOME/dusterkin or ~/.local/share/dusterkin)\n"
    "  --click X,Y        click the design point X,Y (origin lower left)\n"
    "  --click-after S    when to click (default: half a second after the start)\n"
    "  --shot-after S     save a screenshot (as F12 does) after S seconds\n"
    "  --quit-after S     close the window after S seconds\n"
    "Keys: Escape or Backspace = back, F12 = screenshot (in <save dir>/screenshots).\n";

std::string defaultSaveDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Only an absolute XDG path counts, which also rules out an empty one. With no usable HOME
    // either, the saves go to a folder relative to the working directory.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/dusterkin";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/dusterkin";
    return "dusterkin-save";
}

bool parseSeconds(const std::string& v, double& out) {
    char* end = nullptr;
    out = std::strtod(v.c_str(), &end);
    // The whole text must be a number: "1.5" passes, while "1.5s" stops at the "s" and fails.
    // Empty text needs its own test, because strtod() then leaves end at the terminating zero. A
    // negative value fails, which leaves -1 free to mean "not asked for" in main().
    return !v.empty() && !*end && out >= 0;
}

// The window and what it shows.
class Window {
public:
    // On failure this may leave a window without a renderer; the caller releases whatever exists
    // with close().
    bool open() {
        SDL_Rect usable{0, 0, 1280, 1024};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        // The design size scaled to fit the screen, never above 1:1.
        double scale = std::min({1.0, usable.w * 0.92 / hosts::kDesignWidth, usable.h * 0.92 / hosts::kDesignHeight});
        // On a usable area of 1366 x 768 the height decides: 768 * 0.92 / 960 = 0.736, which gives
        // a window of 471 x 707. On 1920 x 1080 the scale would be 1.035 and is held at 1, so the
        // window is 640 x 960.
        int w = std::max(64, (int)std::lround(hosts::kDesignWidth * scale));
        int h = std::max(96, (int)std::lround(hosts::kDesignHeight * scale));
        window = SDL_CreateWindow("Dusterkin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return fail("cannot open the window");
        sdl = SDL_CreateRenderer(window, -1, 0);
        if (!sdl) return fail("cannot create a renderer");
        return true;
    }

    // The frame follows the window's drawable size; the picture fills it (exact fit).
    bool resize() {
        // This size is in pixels; on a high-density screen it is larger than the window's size in
        // points, which the mouse events use.
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl, &w, &h);
        // A window without area keeps its old frame and texture. It counts as success, since the
        // main loop ends the program when resize() returns false.
        if (w <= 0 || h <= 0) return true;
        if (texture && w == frameW && h == frameH) return true;
        frameW = w;
        frameH = h;
        engine::Director::getInstance().setFrameSize((float)w, (float)h);
        engine::Director::getInstance().setDesignResolutionSize(hosts::kDesignWidth, hosts::kDesignHeight,
                                                                engine::ResolutionPolicy::EXACT_FIT);
        // The director has the new size before the picture is matched to it. Picture and texture
        // must agree in size, because present() copies the one into the other whole.
        picture.matchDirector();
        if (texture) SDL_DestroyTexture(texture);
        // RGBA32 means the bytes R, G, B, A in memory order on every machine. Streaming access
        // suits a texture that is rewritten each frame.
        texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture) return fail("cannot create the window's texture");
        return true;
    }

    void present() {
        SDL_UpdateTexture(texture, nullptr, picture.getPixels(), (int)picture.getPitch());
        SDL_RenderClear(sdl);
        // Without rectangles the texture is stretched over the whole window.
        SDL_RenderCopy(sdl, texture, nullptr, nullptr);
        SDL_RenderPresent(sdl);
    }

    // Window coordinates (points) to the frame's pixels.
    engine::Vec2 toFrame(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        // With a window 640 points wide and a frame 1280 pixels wide, x = 100 becomes 200. The
        // lower bound of 1 prevents a division by zero.
        return engine::Vec2(x * (float)frameW / std::max(1, ww), y * (float)frameH / std::max(1, wh));
    }
    // A design point (origin lower left) to window coordinates.
    SDL_Point fromDesign(float x, float y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        // Design y runs upwards and window y downwards, hence the subtraction: in a 320 x 480
        // window the design point 320,240 becomes 160,360.
        return SDL_Point{(int)std::lround(x / hosts::kDesignWidth * ww),
                         (int)std::lround((hosts::kDesignHeight - y) / hosts::kDesignHeight * wh)};
    }

    // Works after an open() that stopped half-way, as each handle is tested, and a second call
    // does nothing. The texture goes before the renderer that made it, and the renderer before its
    // window.
    void close() {
        if (texture) SDL_DestroyTexture(texture);
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        texture = nullptr;
        sdl = nullptr;
        window = nullptr;
    }

    // Call it straight after the SDL call that failed, while SDL_GetError() still describes that
    // failure. It returns false so that callers can return its result.
    bool fail(const char* what) {
        std::cerr << "dusterkin: " << what << ": " << SDL_GetError() << "\n";
        return false;
    }

    // The three SDL handles are owned here and released by close(), not by a destructor.
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Texture* texture = nullptr;
    // The size in pixels the texture was made for; zero until the first resize().
    int frameW = 0, frameH = 0;
    engine::Renderer picture;
};

// Puts a left button event in SDL's queue, so a scripted click takes the same way through the main
// loop as a real one, including the skipping of a reward video.
void pushMouse(Uint32 type, SDL_Window* w, SDL_Point p) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(w);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = p.x;
    e.button.y = p.y;
    SDL_PushEvent(&e);
}

// Queues a press and its release together. The zeroed event leaves the repeat mark off, so the
// press counts as a fresh one.
void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

// Returns the path written, or empty text on failure. The running count in the name keeps two
// shots taken within one second from overwriting each other.
std::string screenshot(const engine::Renderer& picture, const std::string& saveDir) {
    static int count = 0;
    std::string dir = engine::FileUtils::join(saveDir, "screenshots");
    engine::FileUtils::makeDirectories(dir);
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string path = engine::FileUtils::join(dir, std::string("dusterkin-") + stamp + "-" + std::to_string(++count) + ".png");
    if (!picture.saveScreenshot(path)) return {};
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    std::string saveDir = defaultSaveDir();
    bool click = false;
    float clickX = 0, clickY = 0;
    double clickAfter = 0.5;
    double shotAfter = -1, quitAfter = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // Past the help option each option takes a value, so the value is fetched before the name
        // is looked up. Wrong usage ends with exit code 2, a failed start with 1.
        if (i + 1 >= argc) {
            std::cerr << "dusterkin: option " << a << " needs a value\n" << kUsage;
            return 2;
        }
        std::string v = argv[++i];
        bool ok = true;
        if (a == "--save-dir") {
            saveDir = v;
        } else if (a == "--click") {
            char extra = 0;
            // The extra character catches trailing text: "320,480" fills two fields and passes,
            // "320,480x" fills three and fails.
            ok = std::sscanf(v.c_str(), "%f,%f%c", &clickX, &clickY, &extra) == 2;
            click = true;
        } else if (a == "--click-after") {
            ok = parseSeconds(v, clickAfter);
        } else if (a == "--shot-after") {
            ok = parseSeconds(v, shotAfter);
        } else if (a == "--quit-after") {
            ok = parseSeconds(v, quitAfter);
        } else {
            std::cerr << "dusterkin: unknown option " << a << "\n" << kUsage;
            return 2;
        }
        if (!ok) {
            std::cerr << "dusterkin: bad value for " << a << ": " << v << "\n" << kUsage;
            return 2;
        }
    }

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "dusterkin: cannot start SDL: " << SDL_GetError() << "\n";
        return 1;
    }
    Window win;
    hosts::EngineSetup setup;
    setup.saveDir = saveDir;
    setup.seed = (uint32_t)std::time(nullptr);
    // The order matters: the window must exist before resize() can ask for its size, and resize()
    // runs after setUpEngine() so that the real drawable size replaces the default frame. The
    // first failure stops the chain.
    if (!win.open() || !hosts::setUpEngine(setup) || !win.resize()) {
        win.close();
        SDL_Quit();
        return 1;
    }
    engine::log("dusterkin: saves in %s", saveDir.c_str());
    auto& director = engine::Director::getInstance();
    // The director gets a pointer to a member of win, so win has to outlive its use;
    // tearDownEngine() takes the pointer back before the window closes.
    director.setRenderer(&win.picture);
    engine::AudioEngine::getInstance().setBackend(engine::createSdlAudioBackend());
    desktop::RewardVideo video;
    hosts::GameEntry& game = hosts::gameEntry();
    // The host object keeps a reference to video, which therefore lives in main() for the whole
    // loop. It is also given the callback that posts the watched report to the game.
    engine::HostBridge::getInstance().setBackend(std::make_unique<desktop::DesktopHost>(saveDir, video, game.finishWatchView));
    hosts::decodePicturesAhead();
    game.launch();
    hosts::prefetchPictures();

    const double step = director.getAnimationInterval();
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 next = SDL_GetPerformanceCounter();
    long frame = 0;
    // Times become frame numbers: 0.5 s at 1/60 s is frame 30. Rounding is needed because the
    // interval is a float and the quotient can fall just short of 30. An action not asked for gets
    // -1, which the counter never reaches.
    long clickFrame = click ? std::lround(clickAfter / step) : -1;
    long shotFrame = shotAfter >= 0 ? std::lround(shotAfter / step) : -1;
    long quitFrame = quitAfter >= 0 ? std::lround(quitAfter / step) : -1;
    bool running = true, mouseDown = false, background = false;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    if (!win.resize()) running = false;
                } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !background) {
                    // The flag pairs the two reports: each goes out once per change, and the
                    // "shown" event of a window that was never minimised is ignored.
                    background = true;
                    game.enterBackground();
                } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                           background) {
                    background = false;
                    game.enterForeground();
                    // The time spent in the background must not count as lag, so the schedule
                    // starts again from now.
                    next = SDL_GetPerformanceCounter();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button != SDL_BUTTON_LEFT) break;
                if (video.isPlaying()) {
                    // This press only ends the video. It does not set mouseDown, so it starts no
                    // touch in the game.
                    video.skip();
                } else {
                    mouseDown = true;
                    engine::EventDispatcher::getInstance().handleTouch(
                        engine::EventTouch::EventCode::BEGAN, 0,
                        engine::EventDispatcher::frameToView(win.toFrame(e.button.x, e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                // Only a move with the button held belongs to a touch; plain hovering is dropped.
                if (mouseDown)
                    engine::EventDispatcher::getInstance().handleTouch(
                        engine::EventTouch::EventCode::MOVED, 0,
                        engine::EventDispatcher::frameToView(win.toFrame(e.motion.x, e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                // A release is passed on only if its press began a touch, so each ENDED has its
                // BEGAN.
                if (e.button.button != SDL_BUTTON_LEFT || !mouseDown) break;
                mouseDown = false;
                engine::EventDispatcher::getInstance().handleTouch(
                    engine::EventTouch::EventCode::ENDED, 0,
                    engine::EventDispatcher::frameToView(win.toFrame(e.button.x, e.button.y)));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                SDL_Keycode k = e.key.keysym.sym;
                if (k == SDLK_F12) {
                    if (down) {
                        // The shot shows the last frame drawn, with the reward video on it if one
                        // was playing.
                        std::string path = screenshot(win.picture, saveDir);
                        engine::log("dusterkin: screenshot %s", path.empty() ? "failed" : path.c_str());
                    }
                } else if (video.isPlaying()) {
                    if (down) video.skip();
                } else if ((k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) && !e.key.repeat) {
                    // Escape and the system back key arrive as the same key code, Backspace as its
                    // own. Auto-repeat was filtered out above, so a held key is one press.
                    engine::EventDispatcher::getInstance().handleKey(
                        k == SDLK_BACKSPACE ? engine::EventKeyboard::KeyCode::KEY_BACKSPACE
                                            : engine::EventKeyboard::KeyCode::KEY_ESCAPE,
                        down);
                }
                break;
            }
            default:
                break;
            }
        }
        if (!running) break;
        if (!director.isAnimating()) {
            // In the background: no frames, only events.
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        // The order builds the picture: the game's frame first, the video over it, then the copy
        // to the window. The video counts down by the fixed step, not by real time, so it lasts
        // about 180 frames.
        director.mainLoop();
        video.update((float)step);
        video.draw(win.picture);
        win.present();
        ++frame;
        // Press and release are queued one frame apart, so the game runs a frame with the button
        // down, as with a real click.
        if (frame == clickFrame) pushMouse(SDL_MOUSEBUTTONDOWN, win.window, win.fromDesign(clickX, clickY));
        if (frame == clickFrame + 1) pushMouse(SDL_MOUSEBUTTONUP, win.window, win.fromDesign(clickX, clickY));
        if (frame == shotFrame) pushKey(SDLK_F12);
        if (frame == quitFrame) {
            SDL_Event q{};
            // The event is read at the next poll, which leaves the loop before another frame is
            // drawn.
            q.type = SDL_QUIT;
            SDL_PushEvent(&q);
        }
        // 60 frames per second; after a long stall start counting again instead of racing.
        next += (Uint64)(step * freq);
        // The delay is cut to whole milliseconds, but next moves by the exact step, so the error
        // does not add up. A lag of 0.1 s is made up by frames without delay; one above a quarter
        // of a second is dropped. Testing now < next first keeps the unsigned subtractions from
        // wrapping.
        Uint64 now = SDL_GetPerformanceCounter();
        if (now < next) {
            SDL_Delay((Uint32)((next - now) * 1000 / freq));
        } else if (now - next > freq / 4) {
            next = now;
        }
    }

    engine::log("dusterkin: closing");
    // The scenes and the audio engine are shut down while the window and SDL still exist.
    hosts::tearDownEngine();
    win.close();
    SDL_Quit();
    return 0;
}
