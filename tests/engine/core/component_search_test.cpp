#include "support/world_fixture.h"

namespace ss {
namespace {

using test::WorldFixture;

class Shape : public Behaviour {};
class Round : public Shape {};
// Derives from Shape in C++ but is registered straight under Behaviour: searches follow the C++
// classes, as dynamic_cast does, not the registry's chain.
class Odd : public Shape {};
class Plain : public Behaviour {};
// Not a component: its part of the object lies elsewhere than the component's.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 0;
};
class Labelled : public Behaviour, public Tagged {};

class ComponentSearchTest : public WorldFixture {
protected:
    ComponentSearchTest() {
        auto& r = world().registry();
        r.Register<Shape>("Shape");
        r.Register<Round, Shape>("Round");
        r.Register<Odd>("Odd");
        r.Register<Plain>("Plain");
        r.Register<Labelled>("Labelled");
    }
};

TEST_F(ComponentSearchTest, SearchesFindExactlyWhatDynamicCastFinds) {
    LoadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "Plain"}, {"type": "Round"}]},
        {"name": "B", "components": [{"type": "Odd"}, {"type": "Labelled"}]},
        {"name": "C", "components": [{"type": "Shape"}, {"type": "Labelled"}, {"type": "Round"}]},
        {"name": "D", "components": [{"type": "Plain"}]}
    ]})");
    // Twice over, so the second round reads the answers kept from the first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const char* path : {"/A", "/B", "/C", "/D"}) {
            GameObject& o = Obj(path);
            for (Component* c : o.components()) {
                EXPECT_EQ(c->As<Shape>(), dynamic_cast<Shape*>(c));
                EXPECT_EQ(c->As<Round>(), dynamic_cast<Round*>(c));
                EXPECT_EQ(c->As<Tagged>(), dynamic_cast<Tagged*>(c));
                EXPECT_EQ(c->As<Behaviour>(), dynamic_cast<Behaviour*>(c));
                EXPECT_EQ(c->As<Transform>(), dynamic_cast<Transform*>(c));
            }
        }
        EXPECT_EQ(world().FindObjectsOfType<Shape>().size(), 4u);  // A's Round, B's Odd, C's Shape and Round
        EXPECT_EQ(world().FindObjectsOfType<Round>().size(), 2u);
        EXPECT_EQ(Obj("/B").GetComponent<Shape>(), Obj("/B").components()[1]);
        EXPECT_EQ(Obj("/D").GetComponent<Shape>(), nullptr);
    }
    // Each object's own Tagged part, at its own place.
    Obj("/B").GetComponent<Tagged>()->tag = 2;
    Obj("/C").GetComponent<Tagged>()->tag = 3;
    EXPECT_EQ(static_cast<Tagged*>(Obj("/B").GetComponent<Labelled>())->tag, 2);
    EXPECT_EQ(static_cast<Tagged*>(Obj("/C").GetComponent<Labelled>())->tag, 3);
}

// What a search must answer: the components that are a T, in a walk of the hierarchy.
template <class T>
std::vector<T*> Walked(World& world, bool includeInactive) {
    std::vector<T*> out;
    world.Visit(
        [&](GameObject& o) {
            for (Component* c : o.components())
                if (T* t = c->As<T>()) out.push_back(t);
            return true;
        },
        includeInactive);
    return out;
}

TEST_F(ComponentSearchTest, SearchesByTypeAnswerInHierarchyOrderAsTheWorldChanges) {
    LoadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "Round"}, {"type": "Plain"}, {"type": "Shape"}],
         "children": [{"name": "A1", "components": [{"type": "Shape"}]},
                      {"name": "A2", "active": false, "components": [{"type": "Round"}],
                       "children": [{"name": "A21", "components": [{"type": "Odd"}]}]}]},
        {"name": "B", "components": [{"type": "Odd", "enabled": false}]},
        {"name": "C", "children": [{"name": "C1", "components": [{"type": "Round"}]}]}
    ]})");
    auto agree = [&](const char* when) {
        SCOPED_TRACE(when);
        for (bool inactive : {false, true}) {
            EXPECT_EQ(world().FindObjectsOfType<Shape>(inactive), Walked<Shape>(world(), inactive));
            EXPECT_EQ(world().FindObjectsOfType<Round>(inactive), Walked<Round>(world(), inactive));
            EXPECT_EQ(world().FindObjectsOfType<Plain>(inactive), Walked<Plain>(world(), inactive));
            auto shapes = Walked<Shape>(world(), inactive);
            EXPECT_EQ(world().FindObjectOfType<Shape>(inactive), shapes.empty() ? nullptr : shapes.front());
        }
    };
    agree("loaded");
    EXPECT_EQ(world().FindObjectsOfType<Shape>().size(), 5u);  // A's two, A1's, B's disabled one, C1's
    EXPECT_EQ(world().FindObjectsOfType<Shape>(true).size(), 7u);

    // A prefab template is no object of the game; the copy is.
    GameObject* tmpl = world().CreateGameObjectIn(world().assetScene(), "Template");
    world().AddComponent<Round>(*tmpl);
    agree("template");
    world().Instantiate(*tmpl);
    agree("instantiated");

    Obj("/A/A2").SetActive(true);
    Obj("/C/C1").transform().SetParent(&Obj("/A/A1").transform());  // moves ahead of B
    world().AddComponent<Shape>(Obj("/A/A1"));
    world().DontDestroyOnLoad(Obj("/B"));
    agree("changed");
    world().Destroy(Obj("/A").GetComponent<Round>());
    world().Destroy(&Obj("/A/A2"));
    Frames(1);
    agree("destroyed");

    // Past the number that is cheaper walked, and a search inside another's callback.
    for (int i = 0; i < 300; ++i) world().AddComponent<Round>(*world().CreateGameObject("R"));
    agree("many");
    int nested = 0;
    world().ForEachOfType<Plain>([&](Plain&) {
        nested += static_cast<int>(world().FindObjectsOfType<Odd>().size());
        return true;
    });
    EXPECT_EQ(nested, 1);  // one Plain; the Odd of B (A21's went with A2)
}

}  // namespace
}  // namespace ss
