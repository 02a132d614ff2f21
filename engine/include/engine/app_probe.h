// Named questions a host or a script may ask the running application ("window": the id of the current
// window; "top": the id of the window drawn on top). The application registers the answers it can
// give; the engine knows none of them.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AppProbe {
public:
    // Registers (or, with an empty function, removes) the answer to a question.
    static void set(const std::string& name, std::function<std::string()> answer);
    static bool has(const std::string& name);
    // The answer, or nothing when no answer is registered.
    static std::optional<std::string> ask(const std::string& name);
    static std::vector<std::string> names();
    static void clear();
};

}  // namespace engine
