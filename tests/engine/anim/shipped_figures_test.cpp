// Every skeleton and armature of the asset pack holds together: in sampled frames of each of its
// animations (and skins), every part that draws something touches the rest of the figure, unless the
// figure names it as meant to come apart. A strip of the sampled frames of each figure goes to
// test_outputs/figures/ for a person to look at.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/anim/shipped_files.h"
#include "engine/image.h"
#include "engine/renderer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Parts that leave their figure on purpose, by figure (a skeleton file or an armature's name), in the
// animations named (none named: in every animation).
struct MeantApart {
    std::set<std::string> parts;
    std::set<std::string> animations;
};
const std::map<std::string, MeantApart> kMeantApart = {
    // four sparkles twinkling around the title's logo
    {"skeleton/logo/logo.json", {{"spark_0", "spark_1", "spark_2", "spark_3"}, {}}},
    // the gift box's lid stays on the box while it waits and flies off when it opens
    {"skeleton/giftbox/baohe.json", {{"lid"}, {"baohe03", "baohe04"}}},
    // the cat sits inside its open box and jumps out of it
    {"FindCatAni", {{"cat"}, {}}},
};

// The parts of the figure meant to come apart in the animation.
std::set<std::string> meantApartIn(const std::string& figure, const std::string& animation) {
    const auto it = kMeantApart.find(figure);
    if (it == kMeantApart.end()) return {};
    const MeantApart& m = it->second;
    return m.animations.empty() || m.animations.count(animation) ? m.parts : std::set<std::string>{};
}

// Samples per animation at most; they are spread evenly from its start to its end.
constexpr int kMaxSamples = 12;
// A pixel of a part counts when its alpha is at least this.
constexpr uint8_t kOpaque = 128;

rapidjson::Document parse(const std::string& text) {
    rapidjson::Document d;
    d.Parse(text.c_str(), text.size());
    return d;
}

std::string print(const rapidjson::Value& v) {
    rapidjson::StringBuffer b;
    rapidjson::Writer<rapidjson::StringBuffer> w(b);
    v.Accept(w);
    return b.GetString();
}

// Blanks the picture of every part but `keep`: in the setup and in every animation's picture keys.
void showOnly(rapidjson::Value& parts, rapidjson::Value* animations, const std::string& keep,
              rapidjson::Document::AllocatorType& a) {
    for (auto& p : parts.GetArray())
        if (p.IsObject() && p.HasMember("name") && keep != p["name"].GetString()) {
            if (p.HasMember("picture"))
                p["picture"].SetString("", a);
            else
                p.AddMember("picture", "", a);
        }
    if (!animations) return;
    auto blank = [&](rapidjson::Value& anim) {
        if (!anim.IsObject() || !anim.HasMember("parts")) return;
        for (auto it = anim["parts"].MemberBegin(); it != anim["parts"].MemberEnd(); ++it) {
            if (keep == it->name.GetString() || !it->value.HasMember("picture")) continue;
            for (auto& key : it->value["picture"].GetArray()) key["v"].SetString("", a);
        }
    };
    if (animations->IsObject())
        for (auto it = animations->MemberBegin(); it != animations->MemberEnd(); ++it) blank(it->value);
    else
        for (auto& m : animations->GetArray()) blank(m);
}

void writeText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// The opaque pixels of one part in one frame, over the frame's pixels.
struct Mask {
    int w = 0, h = 0;
    std::vector<uint8_t> on;
    bool any = false;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[(size_t)y * w + x]; }
    // True when some pixel of this one lies on or next to (8 neighbours) a pixel of `o`.
    bool meets(const Mask& o) const {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (on[(size_t)y * w + x])
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (o.at(x + dx, y + dy)) return true;
        return false;
    }
};

// One figure played several times over: whole, and once per part with only that part's picture.
class Figure {
public:
    virtual ~Figure() = default;
    virtual std::vector<std::string> skins() const { return {""}; }
    virtual std::vector<std::string> animations() const = 0;
    virtual std::vector<std::string> parts() const = 0;
    // Starts `animation` (in `skin`) on the whole figure and on every single-part copy; returns its
    // duration in seconds.
    virtual float play(const std::string& skin, const std::string& animation) = 0;
    // Seconds played of the current animation.
    virtual double time() const = 0;
    Node* whole = nullptr;
    std::vector<Node*> single;  // by parts()
};

class SkeletonFigure : public Figure {
public:
    SkeletonFigure(Scene* scene, const std::string& json, const std::string& tmp) {
        _doc = parse(FileUtils::getInstance().getStringFromFile(json));
        const std::string atlas = json.substr(0, json.size() - 5) + ".atlas";
        _whole = SkeletonAnimation::createWithJsonFile(json, atlas, 1.0f);
        whole = _whole;
        scene->addChild(_whole);
        for (const std::string& part : parts()) {
            rapidjson::Document copy;
            copy.CopyFrom(_doc, copy.GetAllocator());
            showOnly(copy["parts"], copy.HasMember("animations") ? &copy["animations"] : nullptr, part,
                     copy.GetAllocator());
            const std::string file = tmp + "/" + part + ".json";
            writeText(file, print(copy));
            auto* s = SkeletonAnimation::createWithJsonFile(file, atlas, 1.0f);
            scene->addChild(s);
            _single.push_back(s);
            single.push_back(s);
        }
    }
    std::vector<std::string> skins() const override {
        std::vector<std::string> out;
        if (_doc.HasMember("skins"))
            for (auto it = _doc["skins"].MemberBegin(); it != _doc["skins"].MemberEnd(); ++it)
                out.push_back(it->name.GetString());
        if (out.empty()) out.push_back("");
        return out;
    }
    std::vector<std::string> animations() const override {
        std::vector<std::string> out;
        for (auto it = _doc["animations"].MemberBegin(); it != _doc["animations"].MemberEnd(); ++it)
            out.push_back(it->name.GetString());
        return out;
    }
    std::vector<std::string> parts() const override {
        std::vector<std::string> out;
        for (const auto& p : _doc["parts"].GetArray()) out.push_back(p["name"].GetString());
        return out;
    }
    float play(const std::string& skin, const std::string& animation) override {
        std::vector<SkeletonAnimation*> all = _single;
        all.push_back(_whole);
        for (SkeletonAnimation* s : all) {
            if (!skin.empty()) s->setSkin(skin);
            s->setAnimation(0, animation, false);
        }
        return _whole->getAnimationDuration(animation);
    }
    double time() const override { return _whole->getTrackTime(0); }

private:
    rapidjson::Document _doc;
    SkeletonAnimation* _whole = nullptr;
    std::vector<SkeletonAnimation*> _single;
};

class ArmatureFigure : public Figure {
public:
    ArmatureFigure(Scene* scene, const rapidjson::Value& data, const std::string& tmp) {
        _data.CopyFrom(data, _data.GetAllocator());
        const std::string name = _data["name"].GetString();
        _whole = Armature::create(name);
        whole = _whole;
        scene->addChild(_whole);
        for (const std::string& part : parts()) {
            // A copy under its own name in a file of its own.
            rapidjson::Document file(rapidjson::kObjectType);
            auto& a = file.GetAllocator();
            rapidjson::Value copy;
            copy.CopyFrom(_data, a);
            copy["name"].SetString((name + "." + part).c_str(), a);
            showOnly(copy["parts"], copy.HasMember("movements") ? &copy["movements"] : nullptr, part, a);
            rapidjson::Value list(rapidjson::kArrayType);
            list.PushBack(copy, a);
            file.AddMember("armatures", list, a);
            const std::string path = tmp + "/" + name + "." + part + ".json";
            writeText(path, print(file));
            ArmatureDataManager::getInstance().addArmatureFileInfo(path);
            Armature* s = Armature::create(name + "." + part);
            scene->addChild(s);
            _single.push_back(s);
            single.push_back(s);
        }
    }
    std::vector<std::string> animations() const override {
        std::vector<std::string> out;
        for (const auto& m : _data["movements"].GetArray()) out.push_back(m["name"].GetString());
        return out;
    }
    std::vector<std::string> parts() const override {
        std::vector<std::string> out;
        for (const auto& p : _data["parts"].GetArray()) out.push_back(p["name"].GetString());
        return out;
    }
    float play(const std::string&, const std::string& animation) override {
        std::vector<Armature*> all = _single;
        all.push_back(_whole);
        for (Armature* s : all) s->getAnimation()->play(animation);
        for (const auto& m : _data["movements"].GetArray())
            if (animation == m["name"].GetString()) return m["duration"].GetFloat();
        return 0;
    }
    double time() const override { return _whole->getAnimation()->getCurrentTime(); }

private:
    rapidjson::Document _data;
    Armature* _whole = nullptr;
    std::vector<Armature*> _single;
};

// A frame of pixels (premultiplied, top row first).
struct Frame {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
};

Frame draw(Renderer& r, Node* n) {
    r.beginFrame(Color4B(0, 0, 0, 0));
    n->visit(&r, AffineTransform::IDENTITY, true);
    r.endFrame();
    Frame f{r.getWidth(), r.getHeight(), {}};
    f.px.assign(r.getPixels(), r.getPixels() + r.getPitch() * r.getHeight());
    return f;
}

Mask maskOf(const Frame& f) {
    Mask m{f.w, f.h, std::vector<uint8_t>((size_t)f.w * f.h), false};
    for (size_t i = 0; i < m.on.size(); ++i)
        if (f.px[i * 4 + 3] >= kOpaque) m.on[i] = 1, m.any = true;
    return m;
}

// The parts (of `names`) that do not meet the rest: those outside the largest group of parts that
// meet one another, directly or through other parts. Parts that draw nothing are left out.
std::vector<std::string> partsApart(const std::vector<std::string>& names, const std::vector<Mask>& masks) {
    std::vector<int> drawn;
    for (size_t i = 0; i < masks.size(); ++i)
        if (masks[i].any) drawn.push_back((int)i);
    std::vector<int> group(masks.size(), -1);
    std::vector<int> sizes;
    for (int start : drawn) {
        if (group[start] >= 0) continue;
        const int g = (int)sizes.size();
        sizes.push_back(0);
        std::vector<int> todo{start};
        group[start] = g;
        while (!todo.empty()) {
            int i = todo.back();
            todo.pop_back();
            ++sizes[g];
            for (int j : drawn)
                if (group[j] < 0 && masks[i].meets(masks[j])) group[j] = g, todo.push_back(j);
        }
    }
    std::vector<std::string> out;
    if (sizes.size() < 2) return out;
    const int biggest = (int)(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
    for (int i : drawn)
        if (group[i] != biggest) out.push_back(names[i]);
    return out;
}

// Sampled frames of a figure, row by row (one row per animation), with the cells that came apart.
struct Strip {
    std::vector<std::vector<Frame>> rows;
    std::vector<std::vector<bool>> apart;
};

// Crops every cell to the box that holds all of them and writes them as one picture over a light
// background; a cell whose figure came apart gets a red frame.
void writeStrip(const Strip& s, const std::string& path) {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (const auto& row : s.rows)
        for (const Frame& f : row)
            for (int y = 0; y < f.h; ++y)
                for (int x = 0; x < f.w; ++x)
                    if (f.px[((size_t)y * f.w + x) * 4 + 3])
                        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x1 < 0) return;
    const int pad = 6, cw = x1 - x0 + 1 + 2 * pad, ch = y1 - y0 + 1 + 2 * pad;
    size_t cols = 0;
    for (const auto& row : s.rows) cols = std::max(cols, row.size());
    const int W = (int)cols * cw, H = (int)s.rows.size() * ch;
    std::vector<uint8_t> out((size_t)W * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* o = &out[((size_t)y * W + x) * 4];
            const bool light = ((x / cw) + (y / ch)) % 2 == 0;
            o[0] = o[1] = o[2] = light ? 236 : 214, o[3] = 255;
        }
    for (size_t r = 0; r < s.rows.size(); ++r)
        for (size_t c = 0; c < s.rows[r].size(); ++c) {
            const Frame& f = s.rows[r][c];
            const int ox = (int)c * cw + pad - x0, oy = (int)r * ch + pad - y0;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const uint8_t* p = &f.px[((size_t)y * f.w + x) * 4];
                    uint8_t* o = &out[((size_t)(y + oy) * W + x + ox) * 4];
                    for (int k = 0; k < 3; ++k) o[k] = (uint8_t)(p[k] + o[k] * (255 - p[3]) / 255);
                }
            if (!s.apart[r][c]) continue;
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x)
                    if (x < 3 || y < 3 || x >= cw - 3 || y >= ch - 3) {
                        uint8_t* o = &out[((size_t)((int)r * ch + y) * W + (int)c * cw + x) * 4];
                        o[0] = 220, o[1] = 30, o[2] = 30;
                    }
        }
    Image img;
    img.initWithRawData(out.data(), W, H);
    EXPECT_TRUE(img.saveToPNG(path, true)) << path;
}

}  // namespace

class ShippedFigures : public anim_testing::ShippedFilesTest {
protected:
    void SetUp() override {
        ShippedFilesTest::SetUp();
        scene = startScene();
        FileUtils::makeDirectories(testing_support::picturePath("figures"));
    }

    // Plays every animation of the figure in every skin, checks the sampled frames and writes the strip
    // of the first skin's animations.
    void check(Figure& fig, const std::string& key, const std::string& stripName) {
        const std::vector<std::string> parts = fig.parts();
        if (kMeantApart.count(key)) {
            const std::vector<std::string> anims = fig.animations();
            for (const std::string& a : kMeantApart.at(key).animations)
                EXPECT_NE(std::find(anims.begin(), anims.end(), a), anims.end())
                    << stripName << " has no animation " << a << " that its parts may come apart in";
        }
        // The frame: three times the setup box each way, the box in the middle.
        const Size box = fig.whole->getContentSize();
        const int w = std::max(64, (int)(box.width * 3)), h = std::max(64, (int)(box.height * 3));
        const Vec2 origin(w / 2.0f + (fig.whole->getAnchorPoint().x - 0.5f) * box.width,
                          h / 2.0f + (fig.whole->getAnchorPoint().y - 0.5f) * box.height);
        fig.whole->setPosition(origin);
        for (Node* n : fig.single) n->setPosition(origin);
        Renderer renderer(w, h);
        Strip strip;
        bool firstSkin = true;
        // Whether two parts ever drew together, and whether their copies then drew differently (each
        // copy shows its own part alone).
        bool together = false, differ = false;
        for (const std::string& skin : fig.skins()) {
            for (const std::string& anim : fig.animations()) {
                SCOPED_TRACE(stripName + " " + (skin.empty() ? "" : skin + " ") + anim);
                const double duration = fig.play(skin, anim);
                const std::set<std::string> meant = meantApartIn(key, anim);
                const int samples = std::min(kMaxSamples, std::max(2, (int)(duration * 10) + 1));
                std::vector<Frame> row;
                std::vector<bool> rowApart;
                int apartCount = 0;
                std::string firstApart;
                for (int i = 0; i < samples; ++i) {
                    const double at = duration * i / (samples - 1);
                    for (int guard = 0; fig.time() + 1e-6 < at && guard < 600; ++guard) frames(1);
                    std::vector<std::string> names;
                    std::vector<Mask> masks;
                    for (size_t p = 0; p < parts.size(); ++p) {
                        if (meant.count(parts[p])) continue;
                        names.push_back(parts[p]);
                        masks.push_back(maskOf(draw(renderer, fig.single[p])));
                    }
                    const Mask* first = nullptr;
                    for (const Mask& m : masks) {
                        if (!m.any) continue;
                        if (first) together = true, differ = differ || m.on != first->on;
                        first = first ? first : &m;
                    }
                    const std::vector<std::string> apart = partsApart(names, masks);
                    if (!apart.empty() && apartCount++ == 0)
                        firstApart = formatString("%.2f s: ", fig.time()) + ::testing::PrintToString(apart);
                    if (firstSkin) row.push_back(draw(renderer, fig.whole)), rowApart.push_back(!apart.empty());
                }
                EXPECT_EQ(apartCount, 0) << "frames that came apart, of " << samples << " sampled; the first at "
                                         << firstApart;
                if (firstSkin) strip.rows.push_back(row), strip.apart.push_back(rowApart);
            }
            firstSkin = false;
        }
        EXPECT_TRUE(!together || differ) << stripName << ": every part's copy draws the same picture";
        writeStrip(strip, testing_support::picturePath("figures/" + stripName + ".png"));
    }

    Scene* scene = nullptr;
};

TEST_F(ShippedFigures, EverySkeletonHoldsTogetherInEveryAnimation) {
    const auto atlases = anim_testing::shippedFilesEndingWith(".atlas");
    ASSERT_FALSE(atlases.empty());
    for (const std::string& atlas : atlases) {
        const std::string json = atlas.substr(0, atlas.size() - 6) + ".json";
        SCOPED_TRACE(json);
        SkeletonFigure fig(scene, json, _tmp);
        ASSERT_TRUE(static_cast<SkeletonAnimation*>(fig.whole)->isLoaded());
        std::string name = fs::path(json).parent_path().filename().string() + "_" + fs::path(json).stem().string();
        check(fig, json, "skeleton_" + name);
        scene->removeAllChildren();
    }
}

TEST_F(ShippedFigures, EveryArmatureHoldsTogetherInEveryMovement) {
    int armatures = 0;
    for (const std::string& file : anim_testing::shippedFilesEndingWith(".json")) {
        const rapidjson::Document doc = parse(FileUtils::getInstance().getStringFromFile(file));
        if (!doc.IsObject() || !doc.HasMember("armatures")) continue;
        SCOPED_TRACE(file);
        // The sprite sheets beside the file hold the frames its parts show.
        const fs::path folder = fs::path(file).parent_path();
        for (const auto& e : fs::directory_iterator(fs::path(anim_testing::shippedRes()) / folder)) {
            const std::string sheet = (folder / e.path().filename()).string();
            if (e.path().extension() == ".plist" &&
                FileUtils::getInstance().getStringFromFile(sheet).find("\"frames\"") != std::string::npos)
                SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
        }
        ArmatureDataManager::getInstance().addArmatureFileInfo(file);
        for (const auto& a : doc["armatures"].GetArray()) {
            ++armatures;
            ArmatureFigure fig(scene, a, _tmp);
            check(fig, a["name"].GetString(), std::string("armature_") + a["name"].GetString());
            scene->removeAllChildren();
        }
    }
    EXPECT_GT(armatures, 0);
}
