// Base action behaviour (temporary home until the full action set lands).
#include "engine/actions.h"
#include "engine/node.h"

namespace engine {
void Action::startWithTarget(Node* target) { _originalTarget = _target = target; }
void Action::stop() { _target = nullptr; }
}  // namespace engine
