/*
 * Keeps a process-wide table of named callbacks. The string is computed when ask runs the
 * callback, not when set stores it, and nullopt marks an unknown name apart from an empty answer.
 */
#include "engine/app_probe.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, std::function<std::string()>>& answers() {
    static std::map<std::string, std::function<std::string()>> m;
    return m;
}
}  // namespace

// An empty function removes the name, so ask cannot reach an empty std::function, whose call would
// throw.
void AppProbe::set(const std::string& name, std::function<std::string()> answer) {
    if (answer)
        answers()[name] = std::move(answer);
    else
        answers().erase(name);
}

bool AppProbe::has(const std::string& name) { return answers().count(name) > 0; }

std::optional<std::string> AppProbe::ask(const std::string& name) {
    auto it = answers().find(name);
    if (it == answers().end()) return std::nullopt;
    return it->second();
}

std::vector<std::string> AppProbe::names() {
    std::vector<std::string> out;
    for (const auto& kv : answers()) out.push_back(kv.first);
    return out;
}

void AppProbe::clear() { answers().clear(); }

}  // namespace engine
