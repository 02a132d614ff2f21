// The application object the engine reports the life of the program to, and the render view.
//
// A host drives it in this order: the game's init hook creates the application object; the host
// asks it for the render-context attributes (initContextAttrs) before it makes its drawing surface;
// it sets the frame size (RenderView::current() or Director::setFrameSize) and calls
// applicationDidFinishLaunching once; then it runs frames, and reports going to the background
// (applicationDidEnterBackground) and coming back (applicationWillEnterForeground).
#pragma once
#include <string>

#include "engine/director.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

// Bits of the drawing surface's channels and buffers.
struct RenderContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

// The view the director draws into: a name and the frame (device pixels, the director's frame size).
class RenderView : public Ref {
public:
    // A new view (autoreleased) of the given name.
    static RenderView* create(const std::string& name);
    // The view given to the director, or null.
    static RenderView* current();
    // Keeps the view (retained) as the director's view; null drops it.
    static void setCurrent(RenderView* view);

    // Attributes for the drawing surface, set before it is made.
    static void setContextAttrs(const RenderContextAttrs& attrs);
    static const RenderContextAttrs& getContextAttrs();

    const std::string& getViewName() const { return _name; }
    Size getFrameSize() const { return Director::getInstance().getFrameSize(); }
    void setFrameSize(float w, float h) { Director::getInstance().setFrameSize(w, h); }
    void setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
        Director::getInstance().setDesignResolutionSize(w, h, policy);
    }

private:
    RenderView() = default;
    std::string _name;
};

class Application {
public:
    // The application object last constructed and not yet destroyed, or null.
    static Application* getInstance();

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Launch, once the drawing surface and the frame size exist; false ends the program.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Sets RenderView::setContextAttrs before the surface is made (default attributes otherwise).
    virtual void initContextAttrs() {}
};

}  // namespace engine
