#include "app/autoplay.h"

#include "app/game_app.h"
#include "engine/core/world.h"

namespace ss {

struct Autoplay::Impl {
    World& world;
    const AppOptions& options;
    std::ostream& out;
    int exitCode = 1;
};

Autoplay::Autoplay(World& world, const AppOptions& options, std::ostream& out)
    : impl_(std::make_unique<Impl>(Impl{world, options, out})) {}
Autoplay::~Autoplay() = default;

bool Autoplay::BeforeFrame() { return false; }
int Autoplay::exitCode() const { return impl_->exitCode; }

}  // namespace ss
