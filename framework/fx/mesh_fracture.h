#pragma once
#include <functional>
#include <vector>

#include "engine/core/reflection.h"

namespace ss {

class Collider;
class Renderer;

enum class FractureState { Started, Flying, Finished };
inline std::vector<std::string_view> EnumNames(FractureState) {
    return {"Started", "Flying", "Finished"};
}

// Told the seconds since the break and how far it has got: Started in the breaking call, Flying
// every frame while pieces fly, Finished as they vanish. Capture Refs, not pointers: it may run
// after whatever asked for the break is gone.
using FractureProgress = std::function<void(float time, FractureState state)>;

// How an object breaks. Optional: an object without one breaks with these defaults.
class MeshFracture : public Behaviour {
public:
    int pieces = 12;
    float force = 6;     // outward speed of the pieces, metres a second
    float lifetime = 3;  // seconds until the pieces vanish
    int pieceLayer = 2;  // casts for shots and sight leave layer 2 out, so debris blocks nothing

    // Hides the renderers and colliders of `target` and its children (the object is out of play)
    // and throws small rigid bodies outwards from where it stood. Returns the pieces' root, or null
    // when the object is already broken.
    static GameObject* Break(GameObject& target, FractureProgress progress = {});
    // Shows again what Break hid.
    static void Mend(GameObject& target);
    static bool IsBroken(const GameObject& target);

    // The same, for content and animation events.
    void Fracture();
    void Restore();

    int GetPieces() const { return pieces; }
    void SetPieces(int v);
    float GetForce() const { return force; }
    void SetForce(float v);
    float GetLifetime() const { return lifetime; }
    void SetLifetime(float v);
    int GetPieceLayer() const { return pieceLayer; }
    void SetPieceLayer(int v);
    static void Reflect(TypeBuilder<MeshFracture>& t);
};

// Left on a broken object: what Break hid, for Mend.
class FractureRecord : public Component {
public:
    bool broken = false;
    std::vector<Ref<Renderer>> renderers;
    std::vector<Ref<Collider>> colliders;
};

// The root of one break's pieces: reports progress and removes them when their time is up.
class FractureDebris : public Behaviour {
public:
    float lifetime = 3;
    FractureProgress progress;

    float elapsed() const;
    void Begin();
    void Update() override;

private:
    double start_ = 0;
    bool finished_ = false;
};

}  // namespace ss
