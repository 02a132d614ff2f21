// The desktop's reward video: a short full-screen overlay with a countdown, drawn over the game's
// picture. A click or a key skips it. When it ends (watched or skipped) its callback runs once.
#pragma once
#include <functional>

namespace engine {
class Node;
class Label;
class Renderer;
}  // namespace engine

namespace desktop {

class RewardVideo {
public:
    static constexpr float kSeconds = 3.0f;

    RewardVideo();
    ~RewardVideo();
    RewardVideo(const RewardVideo&) = delete;
    RewardVideo& operator=(const RewardVideo&) = delete;

    // Starts playing; false (nothing changes) while one is already playing.
    bool start(std::function<void()> onEnd);
    bool isPlaying() const { return _playing; }
    float remaining() const { return _left; }
    // Ends it now.
    void skip();
    // Counts down by dt seconds; ends it when the time is up.
    void update(float dt);
    // Draws it over the renderer's current picture (nothing when not playing).
    void draw(engine::Renderer& renderer);

private:
    void finish();
    bool _playing = false;
    float _left = 0;
    std::function<void()> _onEnd;
    engine::Node* _root = nullptr;
    engine::Label* _count = nullptr;
    engine::Node* _bar = nullptr;
};

}  // namespace desktop
