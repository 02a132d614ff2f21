// A node's child list through removals: what stays, in which order, for drawing and touches, and how
// long removed children live.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

using Code = EventTouch::EventCode;
using Tags = std::vector<int>;

// Writes its tag to `visits` when visited and counts the nodes of its kind alive.
struct Child : Node {
    static int alive;
    static Tags* visits;
    std::function<void()> onVisit;
    Child() { ++alive; }
    ~Child() override { --alive; }
    void visit(Renderer* r, const AffineTransform& t, bool dirty) override {
        if (visits) visits->push_back(getTag());
        if (onVisit) onVisit();
        Node::visit(r, t, dirty);
    }
};
int Child::alive = 0;
Tags* Child::visits = nullptr;

Child* makeChild(int tag) {
    auto* c = new Child();
    c->autorelease();
    c->setTag(tag);
    return c;
}

class NodeChildrenTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Child::alive = 0;
        Child::visits = &visits;
        scene = startScene();
        parent = Node::create();
        scene->addChild(parent);
    }
    void TearDown() override {
        Child::visits = nullptr;
        EngineTest::TearDown();
    }

    // Eight children; in drawing order (z, then arrival) their tags are 3 6 0 2 5 7 1 4.
    void addEight() {
        const int zs[] = {0, 1, 0, -1, 1, 0, -1, 0};
        for (int i = 0; i < 8; ++i) {
            Child* c = makeChild(i);
            parent->addChild(c, zs[i]);
            kids.push_back(c);
            EventListenerTouchOneByOne* l = EventListenerTouchOneByOne::create();
            l->onTouchBegan = [this, i](Touch*, Event*) {
                touched.push_back(i);
                return false;
            };
            EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(l, c);
        }
    }
    // The children in drawing order, as drawing and touches sort them.
    Tags tags(Node* n) const {
        n->sortAllChildren();
        Tags t;
        for (Node* c : n->getChildren()) t.push_back(c->getTag());
        return t;
    }
    // The children in the order one frame visits them.
    Tags visitOrder() {
        visits.clear();
        frames(1);
        return visits;
    }
    Tags touchOrder() {
        touched.clear();
        EventDispatcher::getInstance().handleTouch(Code::BEGAN, 1, Vec2(5, 5));
        EventDispatcher::getInstance().handleTouch(Code::ENDED, 1, Vec2(5, 5));
        return touched;
    }

    Scene* scene = nullptr;
    Node* parent = nullptr;
    std::vector<Node*> kids;  // by tag
    Tags visits, touched;
};

struct RemovalCase {
    const char* name;
    std::function<void(Node* parent, const std::vector<Node*>& kids)> remove;
    Tags remaining;  // in drawing order
};
void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }

class RemovalOrderTest : public NodeChildrenTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalOrderTest, LeavesTheOthersInDrawingAndTouchOrder) {
    const RemovalCase& c = GetParam();
    addEight();
    ASSERT_EQ(visitOrder(), (Tags{3, 6, 0, 2, 5, 7, 1, 4}));
    const uint64_t version = Node::getTreeVersion();
    c.remove(parent, kids);
    EXPECT_GT(Node::getTreeVersion(), version);
    EXPECT_EQ(parent->getChildrenCount(), c.remaining.size());
    EXPECT_EQ(tags(parent), c.remaining);
    for (Node* k : kids) {
        const bool stays = std::find(c.remaining.begin(), c.remaining.end(), k->getTag()) != c.remaining.end();
        EXPECT_EQ(k->getParent() == parent, stays) << "tag " << k->getTag();
        EXPECT_EQ(parent->getChildByTag(k->getTag()) == k, stays) << "tag " << k->getTag();
    }
    EXPECT_EQ(Child::alive, 8) << "removed children live until the frame ends";
    EXPECT_EQ(visitOrder(), c.remaining);
    EXPECT_EQ(Child::alive, (int)c.remaining.size());
    EXPECT_EQ(touchOrder(), Tags(c.remaining.rbegin(), c.remaining.rend())) << "front to back";
    // Later additions go to the back of their z group.
    parent->addChild(makeChild(8), 0);
    parent->addChild(makeChild(9), -1);
    Tags expected;
    for (int z : {-1, 0, 1}) {
        for (int t : c.remaining)
            if (kids[(size_t)t]->getLocalZOrder() == z) expected.push_back(t);
        if (z == -1) expected.push_back(9);
        if (z == 0) expected.push_back(8);
    }
    EXPECT_EQ(visitOrder(), expected);
    EXPECT_EQ(tags(parent), expected);
}

void removeTags(const std::vector<Node*>& kids, const Tags& order) {
    for (int t : order) kids[(size_t)t]->removeFromParent();
}

INSTANTIATE_TEST_SUITE_P(
    Orders, RemovalOrderTest,
    ::testing::Values(
        RemovalCase{"OldestFirst", [](Node*, const std::vector<Node*>& k) { removeTags(k, {0, 1, 2, 3, 4, 5, 6, 7}); }, {}},
        RemovalCase{"NewestFirst", [](Node*, const std::vector<Node*>& k) { removeTags(k, {7, 6, 5, 4, 3, 2, 1, 0}); }, {}},
        RemovalCase{"SomeInMixedOrder", [](Node*, const std::vector<Node*>& k) { removeTags(k, {5, 0, 6, 2}); },
                    {3, 7, 1, 4}},
        RemovalCase{"ByTheParent",
                    [](Node* p, const std::vector<Node*>& k) {
                        p->removeChild(k[4]);
                        p->removeChildByTag(1);
                        p->removeChild(k[4]);  // twice: nothing more
                        p->removeChild(nullptr);
                    },
                    {3, 6, 0, 2, 5, 7}},
        RemovalCase{"EachItselfWhileIterating",
                    [](Node* p, const std::vector<Node*>&) {
                        for (Node* c : p->getChildren()) c->removeFromParent();
                    },
                    {}},
        RemovalCase{"OthersAheadAndBehindWhileIterating",
                    [](Node* p, const std::vector<Node*>& k) {
                        // Every child in the list is seen once, removed ones too, none twice.
                        Tags seen;
                        for (Node* c : p->getChildren()) {
                            seen.push_back(c->getTag());
                            if (c->getTag() == 2) removeTags(k, {3, 5, 1});
                        }
                        EXPECT_EQ(seen, (Tags{3, 6, 0, 2, 5, 7, 1, 4}));
                    },
                    {6, 0, 2, 7, 4}},
        RemovalCase{"AllAtOnce", [](Node* p, const std::vector<Node*>&) { p->removeAllChildren(); }, {}},
        RemovalCase{"AllAfterSome",
                    [](Node* p, const std::vector<Node*>& k) {
                        removeTags(k, {6, 1});
                        p->removeAllChildrenWithCleanup(true);
                    },
                    {}},
        RemovalCase{"RemovedAndAddedAgain",
                    [](Node* p, const std::vector<Node*>& k) {
                        k[0]->retain();
                        k[0]->removeFromParentAndCleanup(false);  // keeps its touch listener
                        p->addChild(k[0], 0);                      // to the back of z 0
                        k[0]->release();
                        k[7]->retain();
                        k[7]->removeFromParent();
                        p->addChild(k[7], 0);
                        k[7]->removeFromParent();
                        k[7]->release();
                    },
                    {3, 6, 2, 5, 0, 1, 4}},
        RemovalCase{"MovedToAnotherParent",
                    [](Node* p, const std::vector<Node*>& k) {
                        Node* other = Node::create();
                        p->getParent()->addChild(other);
                        for (int t : {2, 4}) {
                            k[(size_t)t]->retain();
                            k[(size_t)t]->removeFromParentAndCleanup(false);
                            other->addChild(k[(size_t)t]);
                            k[(size_t)t]->release();
                        }
                        other->removeFromParent();
                    },
                    {3, 6, 0, 5, 7, 1}}),
    [](const ::testing::TestParamInfo<RemovalCase>& i) { return std::string(i.param.name); });

TEST_F(NodeChildrenTest, EqualZKeepsArrivalOrderAfterRemovals) {
    addEight();
    removeTags(kids, {0, 5});
    Node* late = makeChild(10);
    parent->addChild(late, 0);
    kids[7]->setLocalZOrder(1);
    kids[7]->setLocalZOrder(0);  // back to its z: to the back of its group
    kids[2]->setLocalZOrder(-1);
    EXPECT_EQ(visitOrder(), (Tags{3, 6, 2, 10, 7, 1, 4}));

    // The last slot holds a removed child whose z changed since: a new child below the last live one
    // must still be sorted in.
    removeTags(kids, {4});
    kids[4]->setLocalZOrder(-5);
    parent->addChild(makeChild(11), 0);
    EXPECT_EQ(tags(parent), (Tags{3, 6, 2, 10, 7, 11, 1}));

    // Many removed slots at the back.
    std::vector<Node*> tail;
    for (int i = 20; i < 40; ++i) {
        tail.push_back(makeChild(i));
        parent->addChild(tail.back(), 2);
    }
    for (auto it = tail.rbegin(); it != tail.rend(); ++it) (*it)->removeFromParent();
    parent->addChild(makeChild(12), 0);
    EXPECT_EQ(tags(parent), (Tags{3, 6, 2, 10, 7, 11, 12, 1}));
    EXPECT_EQ(visitOrder(), (Tags{3, 6, 2, 10, 7, 11, 12, 1}));
}

// Removals from inside the frame: a visit, an action and a touch handler each remove children ahead of
// and behind themselves.
TEST_F(NodeChildrenTest, RemovalsDuringTheFrameAreSafeAndSeenAtOnce) {
    addEight();
    auto* k3 = static_cast<Child*>(kids[3]);
    k3->onVisit = [&] {
        k3->onVisit = nullptr;
        removeTags(kids, {6, 2, 3});  // itself, the next one, one further on
    };
    EXPECT_EQ(visitOrder(), (Tags{3, 0, 5, 7, 1, 4}));
    EXPECT_EQ(tags(parent), (Tags{0, 5, 7, 1, 4}));

    kids[5]->runAction(CallFunc::create([&] { removeTags(kids, {1, 5, 0}); }));
    frames(2);
    EXPECT_EQ(tags(parent), (Tags{7, 4}));
    EXPECT_EQ(visitOrder(), (Tags{7, 4}));

    Child* behind = makeChild(13);
    parent->addChild(behind, 0);
    EXPECT_EQ(touchOrder(), (Tags{4, 7}));
    // The front one's handler removes itself and a child behind it.
    EventListenerTouchOneByOne* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        kids[4]->removeFromParent();
        behind->removeFromParent();
        return false;
    };
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(l, kids[4]);
    EXPECT_EQ(touchOrder().front(), 4);
    EXPECT_EQ(touchOrder(), Tags{7});
    EXPECT_EQ(tags(parent), Tags{7});
    frames(1);
    EXPECT_EQ(Child::alive, 1);
}

TEST_F(NodeChildrenTest, RemovedChildrenDieWhenThePoolDrainsWhateverBecomesOfTheParent) {
    addEight();
    removeTags(kids, {1, 2, 3});
    AutoreleasePool::instance().drain();  // without a frame and without reading the list
    EXPECT_EQ(Child::alive, 5);
    EXPECT_EQ(tags(parent), (Tags{6, 0, 5, 7, 4}));

    // A parent outside the scene, destroyed while it still holds the slots of removed children.
    Node* holder = Node::create();
    holder->retain();
    std::vector<Node*> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(makeChild(20 + i));
        holder->addChild(held.back());
    }
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Child::alive, 9);
    held[1]->removeFromParent();
    held[3]->removeFromParent();
    holder->release();
    EXPECT_EQ(Child::alive, 7) << "the removed ones wait for the pool, the others went with their parent";
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Child::alive, 5);
}

}  // namespace
