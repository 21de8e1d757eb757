#pragma once
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace ss {

// A notification of a service that components subscribe to. A handler tied to a component is
// dropped once that component is gone, so a scene's handlers never outlive the scene.
template <class... Args>
class ServiceEvent {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Component& owner, Handler handler) {
        return Push(Ref<Component>(&owner), true, std::move(handler));
    }
    // Lives as long as the service (tools, tests).
    int Add(Handler handler) { return Push(nullptr, false, std::move(handler)); }
    void Remove(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    size_t handlerCount() const {
        size_t n = 0;
        for (const Entry& e : entries_)
            if (!e.owned || e.owner) ++n;
        return n;
    }

    // Handlers added while firing wait for the next notification; an exception in one is logged
    // (with its component's path) and the others still run.
    void Fire(World& world, const std::string& what, Args... args) {
        std::erase_if(entries_, [](const Entry& e) { return e.owned && !e.owner; });
        std::vector<Entry> now = entries_;
        for (Entry& e : now) {
            if (e.owned) {
                Component* c = e.owner.Get();
                if (!c) continue;  // went during an earlier handler
                world.Guard(*c, what.c_str(), [&] { e.fn(args...); });
            } else {
                try {
                    e.fn(args...);
                } catch (const std::exception& ex) {
                    world.log().Error(what + " handler: " + ex.what());
                }
            }
        }
    }

private:
    struct Entry {
        int id;
        Ref<Component> owner;
        bool owned;
        Handler fn;
    };
    int Push(Ref<Component> owner, bool owned, Handler fn) {
        entries_.push_back({nextId_, owner, owned, std::move(fn)});
        return nextId_++;
    }
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

}  // namespace ss
