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

}  // namespace
}  // namespace ss
