// Layout files and their timelines.
#include "engine/layout.h"
#include "engine/timeline.h"
#include "fuzz_input.h"

// Reads the same bytes first as a node tree and then as a timeline; a null result skips that part.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeInput("in.csb", data, size);
    if (engine::Node* n = engine::LayoutReader::createNode("in.csb")) {
        n->retain();
        n->release();
    }
    if (engine::Timeline* t = engine::Timeline::createFromFile("in.csb")) {
        t->retain();
        // Jumps to the last frame and back to 0, covering both ends and a backward move.
        t->gotoFrameAndPause(t->getDuration());
        t->gotoFrameAndPause(0);
        int start = 0, end = 0;
        t->getAnimationRange("animation", start, end);
        t->release();
    }
    engine::AutoreleasePool::instance().drain();
    return 0;
}
