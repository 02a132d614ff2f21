// The SDL2_mixer audio backend (in the engine_sdl library, built only where SDL2 and SDL2_mixer are found;
// such builds define ENGINE_HAVE_SDL).
#pragma once
#include <memory>

#include "engine/audio.h"

namespace engine {

// The device is opened on first use. Without a usable device (no driver, SDL's dummy driver, a failed
// open) the backend says so once in the log and stays silent; that is not an error.
std::unique_ptr<AudioBackend> createSdlAudioBackend();

}  // namespace engine
