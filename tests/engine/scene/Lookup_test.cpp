// Finding objects by tag and by name: the scene answers from an index, and must answer exactly what a walk over
// every object in creation order would, however objects were retagged, renamed, switched or destroyed since.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

// What a walk over the whole scene finds: alive, active in the hierarchy, in creation order.
std::vector<GameObject*> Walk(const Scene& scene, const std::string& key, bool byTag) {
    std::vector<GameObject*> out;
    for (const auto& o : scene.Objects())
        if (o->IsAlive() && o->ActiveInHierarchy() && (byTag ? o->Tag() : o->Name()) == key) out.push_back(o.get());
    return out;
}

GameObject* First(const std::vector<GameObject*>& found) {
    return found.empty() ? nullptr : found.front();
}

class LookupTest : public ::testing::Test {
protected:
    Engine engine;
    Scene& scene = engine.GetScene();
};

TEST_F(LookupTest, RetaggedOldObjectKeepsItsPlaceInCreationOrder) {
    GameObject& a = scene.CreateGameObject("A");
    GameObject& b = scene.CreateGameObject("B");
    GameObject& c = scene.CreateGameObject("C");
    b.SetTag("Bed");
    c.SetTag("Bed");
    ASSERT_EQ(scene.FindGameObjectsWithTag("Bed"), (std::vector<GameObject*>{&b, &c}));
    a.SetTag("Bed");  // older than both: first, as a walk would find it
    EXPECT_EQ(scene.FindGameObjectsWithTag("Bed"), (std::vector<GameObject*>{&a, &b, &c}));
    EXPECT_EQ(scene.FindWithTag("Bed"), &a);
    b.SetTag("Untagged");
    b.SetTag("Bed");
    EXPECT_EQ(scene.FindGameObjectsWithTag("Bed"), (std::vector<GameObject*>{&a, &b, &c}));
}

TEST_F(LookupTest, DestroyedAndInactiveObjectsAreNotFound) {
    GameObject& parent = scene.CreateGameObject("Channel");
    GameObject& child = scene.CreateGameObject("Channel", &parent.transform);
    child.SetTag("Climb");
    ASSERT_EQ(scene.Find("Channel"), &parent);
    ASSERT_EQ(scene.FindWithTag("Climb"), &child);

    parent.SetActive(false);  // the child goes inactive with it
    EXPECT_EQ(scene.Find("Channel"), nullptr);
    EXPECT_EQ(scene.FindWithTag("Climb"), nullptr);
    parent.SetActive(true);
    scene.Destroy(parent);  // found no more at once, though the memory lives until the frame's end
    EXPECT_EQ(scene.Find("Channel"), nullptr);
    EXPECT_EQ(scene.FindWithTag("Climb"), nullptr);
    scene.FlushDestroyed();
    GameObject& again = scene.CreateGameObject("Channel");
    again.SetTag("Climb");
    EXPECT_EQ(scene.Find("Channel"), &again);
    EXPECT_EQ(scene.FindGameObjectsWithTag("Climb"), (std::vector<GameObject*>{&again}));
}

// Copies of one template share their name's text; a rename takes the object's own and leaves the others'.
TEST_F(LookupTest, ObjectsOfOneNameShareItsTextUntilOneIsRenamed) {
    GameObject& a = scene.CreateGameObject("FieldItem1(Clone)");
    GameObject& b = scene.CreateGameObject(std::string("FieldItem1") + "(Clone)");
    EXPECT_EQ(&a.Name(), &b.Name());
    a.SetName("Towel");
    EXPECT_EQ(a.Name(), "Towel");
    EXPECT_EQ(b.Name(), "FieldItem1(Clone)");
    b.SetName("Towel");  // the name's last holder leaves it
    EXPECT_EQ(&a.Name(), &b.Name());
    GameObject& c = scene.CreateGameObject("FieldItem1(Clone)");
    EXPECT_EQ(c.Name(), "FieldItem1(Clone)");
    EXPECT_EQ(scene.Find("FieldItem1(Clone)"), &c);
    scene.Destroy(a);
    scene.FlushDestroyed();
    EXPECT_EQ(b.Name(), "Towel");
    EXPECT_EQ(scene.Find("Towel"), &b);
}

// Random edits with lookups between them, some keys asked for early and some late, against the full walk.
TEST_F(LookupTest, AgreesWithAWalkOverTheSceneThroughRandomEdits) {
    const std::vector<std::string> keys = {"Untagged", "Player", "Customer", "Bed", "Climb"};
    std::mt19937 rng(20261224);
    auto pick = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    std::vector<Ref<GameObject>> made;
    for (int step = 0; step < 4000; ++step) {
        std::vector<GameObject*> live;
        for (auto& r : made)
            if (GameObject* o = r.Get()) live.push_back(o);
        const std::size_t op = pick(10);
        if (op < 3 || live.empty()) {
            Transform* parent = !live.empty() && pick(3) == 0 ? &live[pick(live.size())]->transform : nullptr;
            GameObject& o = scene.CreateGameObject(keys[pick(keys.size())], parent);
            if (pick(2) == 0) o.SetTag(keys[pick(keys.size())]);
            made.emplace_back(&o);
        } else if (op == 3) {
            live[pick(live.size())]->SetTag(keys[pick(keys.size())]);
        } else if (op == 4) {
            live[pick(live.size())]->SetName(keys[pick(keys.size())]);
        } else if (op == 5) {
            GameObject* o = live[pick(live.size())];
            o->SetActive(!o->ActiveSelf());
        } else if (op == 6) {
            scene.Destroy(*live[pick(live.size())]);
        } else if (op == 7) {
            scene.FlushDestroyed();
        } else {
            // Keys join the lookups as the run goes on, so indexes start from scenes of every shape.
            const std::size_t asked = std::min(keys.size(), static_cast<std::size_t>(1 + step / 800));
            const std::string& key = keys[pick(asked)];
            const auto tagged = Walk(scene, key, true);
            ASSERT_EQ(scene.FindGameObjectsWithTag(key), tagged) << "tag " << key << " at step " << step;
            ASSERT_EQ(scene.FindWithTag(key), First(tagged)) << "tag " << key << " at step " << step;
            ASSERT_EQ(scene.Find(key), First(Walk(scene, key, false))) << "name " << key << " at step " << step;
        }
    }
}

}  // namespace
