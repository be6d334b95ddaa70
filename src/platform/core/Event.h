#pragma once

#include "platform/core/Object.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace rs {

using SubscriptionId = uint64_t;

// A multicast notification. Listeners run synchronously, in subscription order, inside Invoke.
// Listeners may subscribe or unsubscribe (themselves or others) while it runs: a listener removed
// during an Invoke is not called afterwards; one added during it is called from the next Invoke on.
// A listener subscribed with an owner object is dropped automatically once the owner is destroyed.
template <typename... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    SubscriptionId Subscribe(Handler handler) { return Add(std::move(handler), ObjectHandle{}, false); }
    SubscriptionId Subscribe(const Object& owner, Handler handler) {
        return Add(std::move(handler), owner.Handle(), true);
    }
    void Unsubscribe(SubscriptionId id) {
        for (Listener& l : listeners_) {
            if (l.id == id) {
                l.removed = true;
            }
        }
        Compact();
    }
    void Clear() {
        for (Listener& l : listeners_) {
            l.removed = true;
        }
        Compact();
    }

    void Invoke(Args... args) {
        ++depth_;
        const size_t count = listeners_.size();
        for (size_t i = 0; i < count; ++i) {
            // Copy the handler: the list may grow (and move) while it runs.
            if (listeners_[i].removed) {
                continue;
            }
            if (listeners_[i].owned && !Object::Resolve(listeners_[i].owner)) {
                listeners_[i].removed = true;
                continue;
            }
            Handler handler = listeners_[i].handler;
            handler(args...);
        }
        --depth_;
        Compact();
    }

    size_t ListenerCount() const {
        return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(), [](const Listener& l) {
            return !l.removed && (!l.owned || Object::Resolve(l.owner));
        }));
    }

private:
    struct Listener {
        SubscriptionId id;
        Handler handler;
        ObjectHandle owner;
        bool owned;
        bool removed = false;
    };
    SubscriptionId Add(Handler handler, ObjectHandle owner, bool owned) {
        const SubscriptionId id = nextId_++;
        listeners_.push_back(Listener{id, std::move(handler), owner, owned});
        return id;
    }
    void Compact() {
        if (depth_ == 0) {
            std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
        }
    }

    std::vector<Listener> listeners_;
    SubscriptionId nextId_ = 1;
    int depth_ = 0;
};

} // namespace rs
