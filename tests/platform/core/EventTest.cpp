/*
 * Checks what happens to an Event's listeners when they are added, removed or lose their owner
 * around Invoke.
 */
#include "platform/core/Event.h"

#include "TestEngine.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

namespace rs::test {
namespace {

TEST(EventTest, SubscriptionOrderAndChangesDuringInvoke) {
    Event<int> event;
    std::vector<std::string> calls;
    SubscriptionId second = 0;
    event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Unsubscribe(second); // removed during the call: not called any more
        // Each Invoke adds another "late" listener, which first runs on the following Invoke. The
        // second call therefore logs one "late", not two.
        event.Subscribe([&](int) { calls.push_back("late"); });
    });
    second = event.Subscribe([&](int) { calls.push_back("second"); });
    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    calls.clear();
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late"}));
}

TEST(EventTest, ListenersOwnedByADestroyedObjectAreDropped) {
    TestEngine t;
    Event<> event;
    int calls = 0;
    GameObject& owner = t.world().CreateObject("listener");
    event.Subscribe(owner, [&] { ++calls; });
    event.Invoke();
    t.world().Destroy(&owner);
    // Destroy only takes effect at the end of a frame, so the owner must see one pass before the
    // next Invoke.
    t.Frame();
    event.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.ListenerCount(), 0u);
}

} // namespace
} // namespace rs::test
