/*
 * Holds the process-wide pointers to the application and the current render view, and one shared
 * copy of the context attributes.
 */
#include "engine/application.h"

namespace engine {

namespace {
Application* s_application = nullptr;
RenderView* s_view = nullptr;
RenderContextAttrs s_attrs;
}  // namespace

// The new view is autoreleased, so it must be retained, for instance through setCurrent, before
// the pool drains.
RenderView* RenderView::create(const std::string& name) {
    auto* v = new RenderView();
    v->_name = name;
    v->autorelease();
    return v;
}

RenderView* RenderView::current() { return s_view; }

void RenderView::setCurrent(RenderView* view) {
    if (view == s_view) return;
    // The current view holds one reference here, which is dropped when another view or null takes
    // over.
    if (view) view->retain();
    if (s_view) s_view->release();
    s_view = view;
}

void RenderView::setContextAttrs(const RenderContextAttrs& attrs) { s_attrs = attrs; }
const RenderContextAttrs& RenderView::getContextAttrs() { return s_attrs; }

Application* Application::getInstance() { return s_application; }

Application::Application() { s_application = this; }

// A newer application object may already stand in: only the current one clears the pointer.
Application::~Application() {
    if (s_application == this) s_application = nullptr;
}

}  // namespace engine
