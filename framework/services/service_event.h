#pragma once
#include <deque>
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
        for (Entry& e : entries_)
            if (e.id == id) e.removed = true;
        Compact();
    }
    size_t handlerCount() const {
        size_t n = 0;
        for (const Entry& e : entries_)
            if (!e.removed && (!e.owned || e.owner)) ++n;
        return n;
    }

    // Handlers added while firing wait for the next notification, and one removed while firing is
    // not called; an exception in one is logged (with its component's path) and the others still run.
    // The handlers are called where they are kept (a deque keeps them in place while more are added)
    // and dropped once no notification is running, so firing costs no copy of the list.
    void Fire(World& world, const char* what, Args... args) {
        Compact();
        struct Depth {
            int& n;
            explicit Depth(int& d) : n(d) { ++n; }
            ~Depth() { --n; }
        };
        const size_t count = entries_.size();
        {
            Depth depth(firing_);
            for (size_t i = 0; i < count; ++i) Call(world, what, entries_[i], args...);
        }
        Compact();
    }

private:
    struct Entry {
        int id;
        Ref<Component> owner;
        bool owned;
        Handler fn;
        bool removed = false;
    };
    void Call(World& world, const char* what, Entry& e, Args&... args) {
        if (e.removed) return;
        if (e.owned) {
            Component* c = e.owner.Get();
            if (!c) return;  // went during an earlier handler
            world.Guard(*c, what, [&] { e.fn(args...); });
        } else {
            try {
                e.fn(args...);
            } catch (const std::exception& ex) {
                world.log().Error(std::string(what) + " handler: " + ex.what());
            }
        }
    }
    // Drops removed handlers and those whose component is gone, unless a notification is running.
    void Compact() {
        if (firing_ == 0)
            std::erase_if(entries_, [](const Entry& e) { return e.removed || (e.owned && !e.owner); });
    }
    int Push(Ref<Component> owner, bool owned, Handler fn) {
        entries_.push_back({nextId_, owner, owned, std::move(fn)});
        return nextId_++;
    }
    std::deque<Entry> entries_;
    int firing_ = 0;
    int nextId_ = 1;
};

}  // namespace ss
