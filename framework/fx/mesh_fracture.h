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

    int pieces() const { return pieces_; }
    void SetPieces(int v);
    float force() const { return force_; }  // outward speed of the pieces, metres a second
    void SetForce(float v);
    float lifetime() const { return lifetime_; }  // seconds until the pieces vanish
    void SetLifetime(float v);
    // Casts for shots and sight leave layer 2 out, so debris blocks nothing.
    int pieceLayer() const { return pieceLayer_; }
    void SetPieceLayer(int v);
    static void Reflect(TypeBuilder<MeshFracture>& t);

private:
    int pieces_ = 12;
    float force_ = 6;
    float lifetime_ = 3;
    int pieceLayer_ = 2;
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
