// Armatures: parts showing sprite frames, posed by movements played by index or name, with movement
// events (start, complete, loop complete). Armature files hold any number of armatures by name and are
// added to and removed from one manager. Format: docs/formats.md ("Armatures").
//
// Timing is that of skeletons: a movement played during a frame first advances in the next frame and
// its ends come in the frame in which its duration has passed on the virtual clock.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim_parts.h"
#include "engine/node.h"
#include "engine/sprite_frame.h"

namespace engine {

struct ArmatureData;
class Armature;

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

class ArmatureDataManager {
public:
    static ArmatureDataManager& getInstance();
    // Adds every armature of a file (a file already added adds nothing; a name added before is replaced).
    // A missing or broken file gives a log line and adds nothing.
    void addArmatureFileInfo(const std::string& file);
    // Removes the armatures a file added (nothing when it was not added). Armatures already made keep
    // their data until they go.
    void removeArmatureFileInfo(const std::string& file);
    bool isArmatureFileLoaded(const std::string& file) const;
    bool hasArmature(const std::string& name) const;
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    // Forgets every file (tests).
    void removeAll();

private:
    ArmatureDataManager() = default;
    std::string fileKey(const std::string& file) const;
    std::unordered_map<std::string, std::shared_ptr<const ArmatureData>> _armatures;
    std::unordered_map<std::string, std::vector<std::string>> _files;  // file key -> armature names
    std::unordered_map<std::string, std::string> _owner;               // armature name -> file key
};

// The player of an armature's movements (reached through Armature::getAnimation).
class ArmatureAnimation {
public:
    // Plays a movement with its own duration and loop setting, replacing the one playing. An index or
    // name the armature does not have gives a log line and changes nothing.
    void playWithIndex(int index);
    void play(const std::string& movementName);
    // Stops where it is: the pose stays, no further events.
    void stop();
    bool isPlaying() const;
    int getMovementCount() const;
    // Index and name of the movement played last (-1 and "" before any).
    int getCurrentMovementIndex() const { return _index; }
    std::string getCurrentMovementID() const;
    // Time in seconds since the movement started (across loops).
    double getCurrentTime() const;

    // Called from the armature's update: START before the movement's first step, COMPLETE at the end
    // of a once-movement, LOOP_COMPLETE at the end of every loop of a looped one. The callback may play,
    // stop, clear itself or remove the armature.
    using MovementEventCallback = std::function<void(Armature*, MovementEventType, const std::string& movementID)>;
    void setMovementEventCallFunc(MovementEventCallback cb) { _callback = std::move(cb); }

private:
    friend class Armature;
    struct State;
    void playClip(int index);
    void update(double dt, uint64_t frame);
    Armature* _armature = nullptr;
    std::shared_ptr<State> _state;
    int _index = -1;
    MovementEventCallback _callback;
};

class Armature : public Node {
public:
    // An armature of the data manager by name; null with a log line when there is none.
    static Armature* create(const std::string& name);
    bool init(const std::string& name);
    ~Armature() override;

    ArmatureAnimation* getAnimation() { return &_animation; }
    const std::string& getArmatureName() const { return _name; }
    // The parts as posed now, in drawing order.
    const std::vector<AnimPart>& getParts() const { return _pose; }
    const AnimPart* findPart(const std::string& name) const;

    const char* typeName() const override { return "Armature"; }
    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    Armature();

private:
    friend class ArmatureAnimation;
    void computePose();
    SpriteFrame* frameFor(const std::string& name);

    std::shared_ptr<const ArmatureData> _data;
    std::string _name;
    ArmatureAnimation _animation;
    std::vector<AnimPart> _pose;
    AffineTransform _root;
    // Sprite frames by name, kept once found so that a sheet removed while the armature lives does no harm.
    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    std::vector<std::string> _missing;
};

}  // namespace engine
