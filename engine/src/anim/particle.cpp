/*
 * Reads a particle effect from JSON, then spawns, ages and draws its particles, and offers a batch
 * node for particle systems sharing a texture. Loading ends in a reset that arms emission only if
 * the file was read; from then on each update first ages and moves the living particles and then
 * emits new ones. A particle gets its whole course when it is born, as start values plus rates of
 * change per second, so later frames only add up. The position type decides in which space
 * positions are stored, and emitting and drawing must agree on it.
 */
#include "engine/particle.h"

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "json_read.h"

namespace engine {

using animjson::member;
using animjson::Reader;

namespace {

// Corners of the polygon drawn for a particle when the system has no texture.
constexpr int kDiscSegments = 12;
// Far above any effect of the game; keeps a broken file from filling the memory.
constexpr int kMaxParticles = 10000;


// Goes through bytes, so file values of 0..255 become 0..1: a variance of 51 becomes 0.2.
Color4F colorOf(const Reader& r, const rapidjson::Value& doc, const char* name, const Color4F& def) {
    Color4B c = r.getColor(doc, name, def.toColor4B());
    return Color4F(c);
}

// Leaves `out` untouched when the member is missing or bad, so the caller must put its default
// there first.
bool readBlend(const Reader& r, const rapidjson::Value& doc, BlendFunc& out) {
    const rapidjson::Value* v = member(doc, "blend");
    if (!v) return true;
    if (v->IsString()) {
        std::string s = v->GetString();
        if (s == "normal") out = BlendFunc::ALPHA_PREMULTIPLIED;
        else if (s == "additive") out = BlendFunc::ADDITIVE;
        else {
            r.warn("unknown \"blend\" \"%s\"; normal", s.c_str());
            return false;
        }
        return true;
    }
    float src, dst;
    // Factors are codes of 32 bits; a number beyond them names none.
    const float limit = 4294967296.0f;
    // The order of the tests matters: src and dst hold values only once both toFloat calls have
    // succeeded. The range is checked before the casts because converting a negative or too large
    // float to uint32_t is undefined.
    if (v->IsArray() && v->Size() == 2 && Reader::toFloat((*v)[0], src) && Reader::toFloat((*v)[1], dst) && src >= 0 &&
        dst >= 0 && src < limit && dst < limit) {
        out = BlendFunc{(uint32_t)src, (uint32_t)dst};
        return true;
    }
    r.warn("\"blend\" should be \"normal\", \"additive\" or [src, dst]; normal");
    return false;
}

}  // namespace

// The result of initWithFile needs no check, as a file that can't be read still gives a usable
// system that emits nothing. The system comes back autoreleased, so whoever keeps it must retain
// it or add it to a parent.
ParticleSystem* ParticleSystem::create(const std::string& file) {
    auto* p = new ParticleSystem();
    p->initWithFile(file);
    p->autorelease();
    return p;
}

ParticleSystem::~ParticleSystem() {
    if (_texture) _texture->release();
}

// Retains the new texture before letting go of the old one. The source rectangle is reset to the
// whole texture, so a caller that wants a part of it has to set _texRect afterwards.
void ParticleSystem::setTexture(Texture* texture) {
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    if (_texture) _texRect = Rect(0, 0, (float)_texture->getPixelsWide(), (float)_texture->getPixelsHigh());
}

bool ParticleSystem::initWithFile(const std::string& file) {
    _file = file;
    _rng = (uint32_t)randomInt() * 2654435761u + 0x9E3779B9u;
    // Zero is the one state xorshift can't leave: spread() would then return -1 for good.
    if (_rng == 0) _rng = 1;
    // Stays false until all members are read. After a failed load resetSystem therefore can't
    // start emission.
    _loaded = false;
    _active = false;
    _particles.clear();
    rapidjson::Document doc;
    std::string err;
    if (!animjson::loadObject(file, doc, err)) {
        systemLog("anim", "particle file \"%s\": %s; an empty particle system stands in", file.c_str(), err.c_str());
        return true;
    }
    Reader r(file);
    _duration = r.getFloat(doc, "duration", DURATION_INFINITY);
    if (_duration < 0) _duration = DURATION_INFINITY;
    _maxParticles = std::max(0, r.getInt(doc, "maxParticles", 100));
    // Capped before the emission rate is worked out, since the default rate is derived from this
    // number.
    if (_maxParticles > kMaxParticles) {
        r.warn("\"maxParticles\" %d is more than %d; using %d", _maxParticles, kMaxParticles, kMaxParticles);
        _maxParticles = kMaxParticles;
    }
    _life = std::max(0.0f, r.getFloat(doc, "life", 1));
    _lifeVar = std::max(0.0f, r.getFloat(doc, "lifeVar", 0));
    // The default rate keeps the system just full: 100 particles living 2 seconds give 50 per
    // second. A life of 0 gives rate 0 rather than a division by zero.
    _rate = std::max(0.0f, r.getFloat(doc, "emissionRate", _life > 0 ? _maxParticles / _life : 0));
    _angle = r.getFloat(doc, "angle", 90);
    _angleVar = r.getFloat(doc, "angleVar", 0);
    _speed = r.getFloat(doc, "speed", 0);
    _speedVar = r.getFloat(doc, "speedVar", 0);
    _gravity = r.getVec2(doc, "gravity", Vec2::ZERO);
    _sourceVar = r.getVec2(doc, "sourceVar", Vec2::ZERO);
    _startSize = std::max(0.0f, r.getFloat(doc, "startSize", 8));
    _startSizeVar = r.getFloat(doc, "startSizeVar", 0);
    // Deliberately not clamped: a negative end size means that each particle keeps the start size
    // it drew.
    _endSize = r.getFloat(doc, "endSize", -1);
    _endSizeVar = r.getFloat(doc, "endSizeVar", 0);
    _startSpin = r.getFloat(doc, "startSpin", 0);
    _startSpinVar = r.getFloat(doc, "startSpinVar", 0);
    // A missing end spin or end colour falls back to the base start value, not to the particle's
    // own. With startSpin 0 and startSpinVar 30, a particle born at 20 degrees turns back to 0
    // over its life.
    _endSpin = r.getFloat(doc, "endSpin", _startSpin);
    _endSpinVar = r.getFloat(doc, "endSpinVar", 0);
    _startColor = colorOf(r, doc, "startColor", Color4F(1, 1, 1, 1));
    _startColorVar = colorOf(r, doc, "startColorVar", Color4F(0, 0, 0, 0));
    _endColor = colorOf(r, doc, "endColor", _startColor);
    _endColorVar = colorOf(r, doc, "endColorVar", Color4F(0, 0, 0, 0));
    std::string pt = r.getString(doc, "positionType", "free");
    if (pt == "free") _positionType = PositionType::FREE;
    else if (pt == "relative") _positionType = PositionType::RELATIVE;
    else if (pt == "grouped") _positionType = PositionType::GROUPED;
    else r.warn("unknown \"positionType\" \"%s\"; free", pt.c_str());
    _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    readBlend(r, doc, _blend);
    std::string texture = r.getString(doc, "texture");
    std::string frame = r.getString(doc, "frame");
    // A frame takes precedence over "texture"; if the frame can't be found, "texture" is not
    // tried.
    if (!frame.empty()) {
        SpriteFrame* f = SpriteFrameCache::getInstance().findSpriteFrame(frame);
        if (f && f->getTexture()) {
            setTexture(f->getTexture());
            // Must follow setTexture, which has just set the rectangle to the whole texture.
            _texRect = f->getRect();
        } else {
            r.warn("no sprite frame \"%s\"; the particles are discs", frame.c_str());
        }
    } else if (!texture.empty()) {
        setTexture(TextureCache::getInstance().addImage(texture));
    }
    _loaded = true;
    resetSystem();
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::stopSystem() {
    _active = false;
    _emitCounter = 0;
}

// Drops the living particles and starts the emission time anew. Clearing _removing lets a system
// that removed itself be added and used again.
void ParticleSystem::resetSystem() {
    _particles.clear();
    _elapsed = 0;
    _emitCounter = 0;
    _removing = false;
    _active = _loaded;
}

float ParticleSystem::spread() {
    // xorshift32: the system's own stream, seeded from the engine's generator when it was made.
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    // The top 24 bits fit a float exactly, which gives values from -1 up to but not including 1.
    return (float)(_rng >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

// Draws one particle's start and end values, each as base plus variance times a number from
// spread(). Every call to spread() advances the stream, so adding or moving one changes all later
// particles.
void ParticleSystem::emit(const AffineTransform& toParticleSpace) {
    Particle p;
    p.life = std::max(0.0f, _life + _lifeVar * spread());
    Vec2 src(_sourceVar.x * spread(), _sourceVar.y * spread());
    // Only the starting point is transformed. The velocity below keeps the file's angle, so in
    // free and relative mode turning the node moves the source area but not the direction of
    // flight.
    p.pos = toParticleSpace.apply(src);
    const float a = degToRad(_angle + _angleVar * spread());
    const float v = _speed + _speedVar * spread();
    p.velocity = Vec2(std::cos(a) * v, std::sin(a) * v);
    const float startSize = std::max(0.0f, _startSize + _startSizeVar * spread());
    const float endSize = _endSize < 0 ? startSize : std::max(0.0f, _endSize + _endSizeVar * spread());
    const float startSpin = _startSpin + _startSpinVar * spread();
    const float endSpin = _endSpin + _endSpinVar * spread();
    auto channel = [this](float base, float var) { return std::clamp(base + var * spread(), 0.0f, 1.0f); };
    Color4F c0(channel(_startColor.r, _startColorVar.r), channel(_startColor.g, _startColorVar.g),
               channel(_startColor.b, _startColorVar.b), channel(_startColor.a, _startColorVar.a));
    Color4F c1(channel(_endColor.r, _endColorVar.r), channel(_endColor.g, _endColorVar.g),
               channel(_endColor.b, _endColorVar.b), channel(_endColor.a, _endColorVar.a));
    p.size = startSize;
    p.rotation = startSpin;
    p.color = c0;
    // The rates spread the change evenly over the life: size 8 to 2 in 3 seconds is -2 per second.
    // A life of 0 must not be divided by; such a particle is drawn at most until the next update
    // removes it.
    if (p.life > 0) {
        p.deltaSize = (endSize - startSize) / p.life;
        p.deltaRotation = (endSpin - startSpin) / p.life;
        p.deltaColor = Color4F((c1.r - c0.r) / p.life, (c1.g - c0.g) / p.life, (c1.b - c0.b) / p.life,
                               (c1.a - c0.a) / p.life);
    } else {
        p.deltaColor = Color4F(0, 0, 0, 0);
    }
    _particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Age and move what is alive.
    _particles.erase(std::remove_if(_particles.begin(), _particles.end(),
                                    [dt](Particle& p) {
                                        p.age += dt;
                                        if (p.age >= p.life - 1e-6f) return true;
                                        return false;
                                    }),
                     _particles.end());
    for (Particle& p : _particles) {
        // Velocity changes before the position uses it: at speed 50 upwards with gravity -100 and
        // dt 0.1, the speed becomes 40 and the particle rises by 4.
        p.velocity += _gravity * dt;
        p.pos += p.velocity * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        p.color.r = std::clamp(p.color.r + p.deltaColor.r * dt, 0.0f, 1.0f);
        p.color.g = std::clamp(p.color.g + p.deltaColor.g * dt, 0.0f, 1.0f);
        p.color.b = std::clamp(p.color.b + p.deltaColor.b * dt, 0.0f, 1.0f);
        p.color.a = std::clamp(p.color.a + p.deltaColor.a * dt, 0.0f, 1.0f);
    }
    // Emit.
    if (_active) {
        double emitTime = dt;
        // Counts only the part of the frame within the duration, using _elapsed from before this
        // frame. With duration 1, _elapsed 0.9 and dt 0.3, 0.1 seconds emit.
        if (_duration >= 0) emitTime = std::max(0.0, std::min((double)dt, (double)_duration - _elapsed));
        _elapsed += dt;
        if (_rate > 0 && emitTime > 0) {
            AffineTransform to;  // grouped: the emitter's own space
            if (_positionType == PositionType::FREE) to = getNodeToWorldTransform();
            else if (_positionType == PositionType::RELATIVE) to = getNodeToParentTransform();
            // Fractions of a particle carry over between frames: 0.4 per frame emits nothing twice
            // and one in the third, leaving 0.2. New particles come after the moving step, so they
            // first show at their starting point.
            _emitCounter += emitTime * _rate;
            while (_emitCounter >= 1.0 - 1e-9 && (int)_particles.size() < _maxParticles) {
                emit(to);
                _emitCounter -= 1.0;
            }
            // While the system is full the backlog is held to one particle; otherwise a long wait
            // would be released as a burst once places become free.
            if ((int)_particles.size() >= _maxParticles) _emitCounter = std::min(_emitCounter, 1.0);
            // The tolerance in the loop can let the counter drop slightly below zero.
            if (_emitCounter < 0) _emitCounter = 0;
        }
        if (_duration >= 0 && _elapsed >= _duration - 1e-6) stopSystem();
    }
    // Comes last because removal may drop the last reference to this system; touch no member after
    // it.
    if (_autoRemove && isFinished() && !_removing && getParent()) {
        _removing = true;
        removeFromParentAndCleanup(true);
    }
}

// Free particles are stored in world space and need no node transform. Relative ones are in the
// parent's space, so the node's own transform is undone first, leaving parent to world. Grouped
// ones use the node's transform as it is.
void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (_particles.empty()) return;
    AffineTransform base = nodeToWorld;
    if (_positionType == PositionType::FREE) base = AffineTransform::IDENTITY;
    else if (_positionType == PositionType::RELATIVE) base = getNodeToParentTransform().inverse().concat(nodeToWorld);
    auto mul = [](float a, uint8_t b) { return std::clamp(a * (float)b / 255.0f, 0.0f, 1.0f); };
    for (const Particle& p : _particles) {
        if (p.size <= 0) continue;
        Color4F c(mul(p.color.r, _displayedColor.r), mul(p.color.g, _displayedColor.g),
                  mul(p.color.b, _displayedColor.b), mul(p.color.a, _displayedOpacity));
        Color4B cb = c.toColor4B();
        if (cb.a == 0) continue;
        if (!_texture) {
            renderer.drawDisc(base, p.pos, p.size * 0.5f, kDiscSegments, cb, _blend);
            continue;
        }
        float cr = 1, sr = 0;
        if (p.rotation != 0) {
            float r = degToRad(p.rotation);
            cr = std::cos(r);
            sr = std::sin(r);
        }
        AffineTransform local{cr, -sr, sr, cr, p.pos.x, p.pos.y};
        // The picture's longer side is the particle's size.
        float w = _texRect.size.width, h = _texRect.size.height;
        // A 64x32 picture at size 16 gives k = 0.25 and a quad of 16x8, centred on the particle.
        // The inner max avoids dividing by zero for an empty rectangle.
        float k = p.size / std::max(1.0f, std::max(w, h));
        Rect quad(-w * k * 0.5f, -h * k * 0.5f, w * k, h * k);
        renderer.drawTexture(local.concat(base), _texture, _texRect, quad, cb, _blend);
    }
}

// ---------------- batch ----------------

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture* texture, int capacity) {
    auto* b = new ParticleBatchNode();
    // Balanced by the release in the destructor.
    if (texture) texture->retain();
    b->_texture = texture;
    b->_capacity = std::max(0, capacity);
    b->autorelease();
    return b;
}

ParticleBatchNode* ParticleBatchNode::create(const std::string& imageFile, int capacity) {
    return createWithTexture(TextureCache::getInstance().addImage(imageFile), capacity);
}

ParticleBatchNode::~ParticleBatchNode() {
    if (_texture) _texture->release();
}

// Refuses nodes of other types, but a system with a different texture is only logged and still
// added.
void ParticleBatchNode::addChild(Node* child, int localZOrder) {
    auto* ps = dynamic_cast<ParticleSystem*>(child);
    if (child && !ps) {
        systemLog("anim", "particle batch: only particle systems can be added (got a %s); ignored",
                  child->typeName());
        return;
    }
    if (ps && ps->getTexture() != _texture)
        systemLog("anim", "particle batch: \"%s\" uses another texture than the batch", ps->getFile().c_str());
    Node::addChild(child, localZOrder);
}

}  // namespace engine
