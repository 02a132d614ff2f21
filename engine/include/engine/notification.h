// Named notifications posted synchronously to observers; observers may change during a post.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/ref.h"

namespace engine {

class NotificationCenter {
public:
    static NotificationCenter& getInstance();
    using Handler = std::function<void(Ref* payload)>;

    void addObserver(void* target, const std::string& name, Handler h);
    void removeObserver(void* target, const std::string& name);
    void removeAllObservers(void* target);
    // Calls every observer of `name` registered before the post started and not removed since.
    void postNotification(const std::string& name, Ref* payload = nullptr);
    size_t observerCount(const std::string& name) const;
    void reset();

private:
    struct Observer {
        void* target;
        std::string name;
        Handler handler;
        bool dead = false;
        uint64_t id;
    };
    std::vector<Observer*> _observers;
    int _posting = 0;
    uint64_t _nextId = 1;
    void compact();
};

}  // namespace engine
