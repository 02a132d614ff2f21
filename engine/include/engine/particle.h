// Particle systems read from particle files (the game names them "*.plist"; the content is our JSON,
// docs/formats.md "Particles"), and the batch node that groups systems sharing one texture.
//
// A system emits from its node's origin while it is active, for its duration or endlessly, and moves
// its particles in its per-frame update while it is in the running scene. Its random draws come from
// its own generator, seeded with one draw of the engine's seeded generator when the system is made: a
// seed gives the same particles on every run, and the game's own draws do not depend on how many
// particles were emitted.
#pragma once
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {

class Texture;

class ParticleSystem : public Node {
public:
    // Where particles live once emitted: FREE in world space (they stay behind when the emitter moves),
    // RELATIVE in the parent's space (they move with the parent, not with the emitter), GROUPED in the
    // emitter's own space (they move with it).
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1;

    // A system from a particle file. A missing or broken file gives a log line and an empty system that
    // emits nothing (it finishes at once).
    static ParticleSystem* create(const std::string& file);
    bool initWithFile(const std::string& file);
    ~ParticleSystem() override;

    // Stops emitting; the particles alive live out their lives.
    void stopSystem();
    // Drops every particle and starts emitting again from time 0.
    void resetSystem();
    bool isActive() const { return _active; }
    // Nothing left to emit and no particle alive.
    bool isFinished() const { return !_active && _particles.empty(); }
    size_t getParticleCount() const { return _particles.size(); }
    bool isLoaded() const { return _loaded; }
    // When on, the system removes itself from its parent (with clean-up) once finished.
    void setAutoRemoveOnFinish(bool v) { _autoRemove = v; }
    bool isAutoRemoveOnFinish() const { return _autoRemove; }
    // Seconds of emission, DURATION_INFINITY (-1) for endless.
    void setDuration(float d) { _duration = d; }
    float getDuration() const { return _duration; }
    void setPositionType(PositionType t) { _positionType = t; }
    PositionType getPositionType() const { return _positionType; }
    // Particles per second, and the most alive at once.
    void setEmissionRate(float r) { _rate = r > 0 ? r : 0; }
    float getEmissionRate() const { return _rate; }
    void setTotalParticles(int n) { _maxParticles = n > 0 ? n : 0; }
    int getTotalParticles() const { return _maxParticles; }
    // The picture each particle shows (null: particles are discs).
    Texture* getTexture() const { return _texture; }
    void setTexture(Texture* texture);
    void setBlendFunc(const BlendFunc& b) { _blend = b; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    const std::string& getFile() const { return _file; }

    struct Particle {
        Vec2 pos;  // in the space of the position type
        Vec2 velocity;
        float age = 0, life = 0;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        Color4F color, deltaColor;
    };
    const std::vector<Particle>& getParticles() const { return _particles; }

    const char* typeName() const override { return "Particle"; }
    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void emit(const AffineTransform& toParticleSpace);
    // A draw in [-1, 1).
    float spread();

    std::string _file;
    uint32_t _rng = 1;
    bool _loaded = false;
    bool _active = false;
    bool _autoRemove = false;
    bool _removing = false;
    double _elapsed = 0;
    double _emitCounter = 0;
    float _duration = DURATION_INFINITY;
    PositionType _positionType = PositionType::FREE;
    float _rate = 0;
    int _maxParticles = 0;
    Texture* _texture = nullptr;
    Rect _texRect;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    // Emitter settings.
    float _life = 1, _lifeVar = 0;
    float _angle = 90, _angleVar = 0;
    float _speed = 0, _speedVar = 0;
    Vec2 _gravity, _sourceVar;
    float _startSize = 8, _startSizeVar = 0, _endSize = -1, _endSizeVar = 0;
    float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
    Color4F _startColor, _startColorVar{0, 0, 0, 0}, _endColor, _endColorVar{0, 0, 0, 0};
    std::vector<Particle> _particles;
};

// The same system under the name the game's code uses for a quad-drawn particle system.
using ParticleSystemQuad = ParticleSystem;

// Holds particle systems that use one texture, drawn together in the batch's place in the tree.
// Only particle systems can be added; one with another texture is added with a log line.
class ParticleBatchNode : public Node {
public:
    static ParticleBatchNode* createWithTexture(Texture* texture, int capacity = 500);
    static ParticleBatchNode* create(const std::string& imageFile, int capacity = 500);
    ~ParticleBatchNode() override;
    using Node::addChild;
    void addChild(Node* child, int localZOrder) override;
    Texture* getTexture() const { return _texture; }
    int getCapacity() const { return _capacity; }
    const char* typeName() const override { return "ParticleBatchNode"; }

private:
    Texture* _texture = nullptr;
    int _capacity = 0;
};

}  // namespace engine
