// The foundation services and engine pieces the windows use, in one place.
#pragma once
#include "GUI/interim/InterimEngine.h"
#include "GUI/interim/InterimServices.h"
#include "engine/engine.h"
#include "engine/events.h"
#include "engine/notification.h"
#include "engine/scheduler.h"
#include "engine/texture.h"
#include "engine/sprite_frame.h"
#include "engine/host_bridge.h"
#include "engine/host_contract.h"
#include "engine/ui.h"
