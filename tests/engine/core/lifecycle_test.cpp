/*
 * Loads small scenes, steps the world frame by frame and checks which component callbacks ran and
 * in what order. Probe components append their events to one journal owned by the fixture, and
 * each test empties it between steps, so an expectation covers just what happened since the last
 * look. Other components activate a target, throw, or declare callbacks in unusual ways. The last
 * two tests leave the journal aside and check instantiation and transform arithmetic.
 */
#include <gtest/gtest.h>

#include "support/world_fixture.h"

namespace ss {
namespace {

// Records every callback as "<object>.<event>" into a shared journal.
class Probe : public Behaviour {
public:
    // Static because scenes create the probes by type name, which leaves no place to hand each one
    // a pointer. It is null outside a running fixture, and Note then records nothing.
    static inline std::vector<std::string>* journal = nullptr;
    std::string label;
    // An empty label falls back to the object's name, so scenes need to set a label only where a
    // test looks at that field.
    void Note(const char* e) {
        if (journal) journal->push_back((label.empty() ? gameObject().name : label) + "." + e);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    static void Reflect(TypeBuilder<Probe>& t) { t.Field("label", &Probe::label); }
};

// Activates a target from its Start, as a level manager activates the chosen level.
class Activator : public Behaviour {
public:
    Ref<GameObject> target;
    // Runs inside the world's Start phase, so the target wakes while that phase is still under
    // way.
    void Start() override {
        if (target) target->SetActive(true);
    }
    static void Reflect(TypeBuilder<Activator>& t) { t.Field("target", &Activator::target); }
};

class Thrower : public Behaviour {
public:
    // Counted before the throw, so the number shows whether the world keeps calling a component
    // that failed.
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("boom");
    }
};

// Frame callbacks declared every way a type can: privately, inherited from a base between, or
// not at all.
class HiddenCallbacks : public Behaviour {
public:
    int fixed = 0, updates = 0, late = 0;

private:
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; }
    void LateUpdate() override { ++late; }
};
// Declares nothing itself; its Update is found only by looking through to Thrower.
class UpdateFromBase : public Thrower {};
class NoCallbacks : public Behaviour {};

class LifecycleTest : public test::WorldFixture {
protected:
    // Types must be registered before a test loads a scene, since the scene names them by these
    // strings.
    LifecycleTest() {
        world().registry().Register<Probe>("Probe");
        world().registry().Register<Activator>("Activator");
        world().registry().Register<Thrower>("Thrower");
        world().registry().Register<HiddenCallbacks>("HiddenCallbacks");
        world().registry().Register<UpdateFromBase, Thrower>("UpdateFromBase");
        world().registry().Register<NoCallbacks>("NoCallbacks");
        Probe::journal = &journal;
    }
    // The journal member is destroyed before the WorldFixture base, so the pointer is cleared
    // first; a probe called during the base's teardown would otherwise write into a dead vector.
    ~LifecycleTest() override { Probe::journal = nullptr; }
    // Returns the events so far and leaves the journal empty for the next step.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    std::vector<std::string> journal;
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, ActiveAndInactiveCreationAndCascade) {
    LoadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "Probe"}],
         "children": [{"name": "B", "components": [{"type": "Probe"}]}]},
        {"name": "C", "active": false, "components": [{"type": "Probe"}],
         "children": [{"name": "D", "components": [{"type": "Probe"}]},
                      {"name": "E", "active": false, "components": [{"type": "Probe"}]}]}
    ]})");
    // Inactive objects wake only when they become active.
    EXPECT_EQ(Take(), (Events{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    Frames(1);
    // Both Starts come before the first Update; the phases are not interleaved object by object.
    EXPECT_EQ(Take(), (Events{"A.Start", "B.Start", "A.Update", "B.Update"}));

    uint64_t changes = world().objectChanges();
    Obj("/C").SetActive(true);
    EXPECT_EQ(Take(), (Events{"C.Awake", "C.OnEnable", "D.Awake", "D.OnEnable"}));  // E keeps its own flag
    // Two for the first Awake of C and D. E stays asleep and adds nothing, and the later
    // reactivation, which wakes nobody for the first time, leaves the count unchanged.
    EXPECT_EQ(world().objectChanges(), changes + 2);  // a first Awake is part of a component's making
    Frames(1);
    EXPECT_EQ(Take(), (Events{"C.Start", "D.Start", "A.Update", "B.Update", "C.Update", "D.Update"}));

    Obj("/C").SetActive(false);
    EXPECT_EQ(Take(), (Events{"C.OnDisable", "D.OnDisable"}));
    changes = world().objectChanges();
    Obj("/C").SetActive(true);  // awake and start only once
    EXPECT_EQ(Take(), (Events{"C.OnEnable", "D.OnEnable"}));
    EXPECT_EQ(world().objectChanges(), changes);
}

TEST_F(LifecycleTest, DisablingTheComponentOnlyAndDestroyAtEndOfFrame) {
    LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}],
                                "children": [{"name": "B", "components": [{"type": "Probe"}]}]}]})");
    Frames(1);
    Take();
    auto& probe = Comp<Probe>("/A");
    // Switches off this component, not its object, so the child B gets no OnDisable and goes on
    // updating.
    probe.SetEnabled(false);
    EXPECT_EQ(Take(), (Events{"A.OnDisable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Events{"B.Update"}));
    probe.SetEnabled(true);
    EXPECT_EQ(Take(), (Events{"A.OnEnable"}));

    Ref<GameObject> a(&Obj("/A"));
    Ref<Probe> p(&probe);
    // Destruction is deferred: A and B still get their Update in the coming frame, then both are
    // disabled before either receives OnDestroy. A.Start does not reappear, as re-enabling does
    // not start a component twice.
    world().Destroy(a.Get());
    EXPECT_TRUE(a);  // still alive until the end of the frame
    Frames(1);
    EXPECT_EQ(Take(),
              (Events{"A.Update", "B.Update", "A.OnDisable", "B.OnDisable", "A.OnDestroy", "B.OnDestroy"}));
    // The object and its component are gone, and the Refs report that by testing false, so holders
    // can check them before use.
    EXPECT_FALSE(a);
    EXPECT_FALSE(p);
    EXPECT_EQ(world().Find("/A"), nullptr);
}

TEST_F(LifecycleTest, StartPhaseRunsWhatAnotherStartActivates) {
    LoadScene(R"({"objects": [
        {"name": "Manager", "components": [{"type": "Activator", "target": "/Level"}]},
        {"name": "Level", "active": false, "components": [{"type": "Probe"}]}
    ]})");
    Take();
    Frames(1);
    // The level starts in the same Start phase, before any Update.
    EXPECT_EQ(Take(), (Events{"Level.Awake", "Level.OnEnable", "Level.Start", "Level.Update"}));
}

TEST_F(LifecycleTest, ComponentEnabledAfterStartPhaseStartsNextFrame) {
    LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "enabled": false}]}]})");
    EXPECT_EQ(Take(), (Events{"A.Awake"}));  // awake even while disabled
    Frames(1);
    EXPECT_TRUE(Take().empty());
    // Enabled between frames, so OnEnable comes at once while Start waits for the next frame's
    // Start phase and still precedes the first Update.
    Comp<Probe>("/A").SetEnabled(true);
    EXPECT_EQ(Take(), (Events{"A.OnEnable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Events{"A.Start", "A.Update"}));
}

TEST_F(LifecycleTest, ExceptionIsLoggedWithPathAndFrameGoesOn) {
    LoadScene(R"({"objects": [{"name": "Bad", "components": [{"type": "Thrower"}]},
                               {"name": "Good", "components": [{"type": "Probe"}]}]})");
    Take();
    Frames(2);
    // Two frames give two calls: an exception neither disables the component nor stops Good, which
    // comes after it, from updating in the same frame.
    EXPECT_EQ(Comp<Thrower>("/Bad").updates, 2);
    EXPECT_TRUE(logs().Contains("exception in Thrower.Update at /Bad: boom", LogLevel::Error));
    EXPECT_EQ(Take(), (Events{"Good.Start", "Good.Update", "Good.Update"}));
}

TEST_F(LifecycleTest, FrameCallbacksReachEveryTypeThatHasThem) {
    // The world calls only the callbacks a type has; one it cannot see (private) counts as had.
    const Registry& r = world().registry();
    // Asks the type information alone, without any object of the type existing.
    const TypeInfo& none = r.Of<NoCallbacks>();
    EXPECT_FALSE(none.hasFixedUpdate() || none.hasUpdate() || none.hasLateUpdate());
    const TypeInfo& inherited = r.Of<UpdateFromBase>();
    EXPECT_TRUE(inherited.hasUpdate());
    EXPECT_FALSE(inherited.hasFixedUpdate() || inherited.hasLateUpdate());

    LoadScene(R"({"objects": [{"name": "H", "components": [{"type": "HiddenCallbacks"}]},
                               {"name": "Q", "components": [{"type": "NoCallbacks"}]},
                               {"name": "U", "components": [{"type": "UpdateFromBase"}]}]})");
    Frames(3);
    auto& hidden = Comp<HiddenCallbacks>("/H");
    EXPECT_EQ(hidden.updates, 3);
    EXPECT_EQ(hidden.late, 3);
    // Update and LateUpdate must match the three frames exactly, whereas FixedUpdate is only
    // required to have run.
    EXPECT_GE(hidden.fixed, 1);
    EXPECT_EQ(Comp<UpdateFromBase>("/U").updates, 3);
}

TEST_F(LifecycleTest, InstantiateCopiesFieldsAndRemapsInnerReferences) {
    LoadScene(R"({"objects": [
        {"name": "Template", "active": false, "components": [{"type": "Activator", "target": "./Inner"}],
         "children": [{"name": "Inner", "active": false, "components": [{"type": "Probe", "label": "x"}]}]},
        {"name": "Outside"}
    ]})");
    GameObject& tmpl = Obj("/Template");
    GameObject* copy = world().Instantiate(tmpl, Vector3{1, 2, 3});
    auto* act = copy->GetComponent<Activator>();
    ASSERT_TRUE(act->target);
    // The copied reference must lead to the copy's own Inner. Had the pointer been copied as it
    // was, activating through the copy would wake the template's child.
    EXPECT_EQ(act->target.Get(), &copy->transform().GetChild(0)->gameObject());
    EXPECT_EQ(copy->transform().GetChild(0)->gameObject().GetComponent<Probe>()->label, "x");
    EXPECT_EQ(copy->transform().position(), (Vector3{1, 2, 3}));
    // The copy takes over the template's inactive flag, so the caller has to activate it.
    EXPECT_FALSE(copy->activeSelf());
}

TEST_F(LifecycleTest, TransformHierarchyComposesPositionRotationAndScale) {
    GameObject* parent = world().CreateGameObject("P");
    GameObject* child = world().CreateGameObject("C", parent);
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    parent->transform().SetLocalScale({2, 2, 2});
    child->transform().SetLocalPosition({0, 0, 1});
    // The local offset (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees about Y to (2, 0, 0)
    // and moved by 10, which gives x = 12.
    Vector3 p = child->transform().position();
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    Vector3 f = child->transform().forward();
    // Forward turns with the parent but keeps length 1 despite the scale of 2.
    EXPECT_NEAR(f.x, 1, 1e-4);
    child->transform().SetPosition({10, 5, 0});
    // Setting a world position goes back through the parent: 5 above it, divided by the scale of
    // 2, is 2.5 locally.
    EXPECT_NEAR(child->transform().localPosition().y, 2.5f, 1e-4);
    Vector3 e = Quaternion::Euler(10, 20, 30).eulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
}

}  // namespace
}  // namespace ss
