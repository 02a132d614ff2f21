// Everything of the engine layer in one include.
#pragma once
#include "engine/actions.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/notification.h"
#include "engine/ref.h"
#include "engine/scheduler.h"
#include "engine/store.h"
