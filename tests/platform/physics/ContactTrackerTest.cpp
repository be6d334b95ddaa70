/*
 * Checks how a contact tracker turns the raw contact list of a step into ordered events. One
 * tracker is fed two lists in turn and then loses an object, so the later stages depend on the
 * pairs remembered from the earlier ones.
 */
#include "platform/physics/ContactTracker.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

using Contact = ContactTracker::Contact;

TEST(ContactTrackerTest, OrdersPairsAndKeepsFirstContactOfAPair) {
    ContactTracker tracker;
    std::vector<Contact> contacts = {
        {9, 4, false, {1, 0, 0}, {0, 1, 0}, {0, -2, 0}},
        {4, 9, false, {7, 7, 7}, {0, 0, 1}, {0, 0, 0}},
        {3, 2, true},
        {1, 8, true},
    };
    std::vector<PhysicsEvent> events;
    tracker.Update(contacts, events);
    // Four contacts make three pairs, because (9, 4) and (4, 9) are the same pair; its first entry
    // supplies the point, so (7, 7, 7) is dropped.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].userA, 1u);
    EXPECT_EQ(events[1].userA, 2u);
    EXPECT_EQ(events[1].userB, 3u);
    EXPECT_EQ(events[2].type, PhysicsEventType::CollisionEnter);
    EXPECT_EQ(events[2].userA, 4u);
    EXPECT_EQ(events[2].userB, 9u);
    // The pair was given as (9, 4): flipped so the normal points towards the lower id.
    EXPECT_EQ(events[2].normal, Vec3(0, -1, 0));
    // The swap negates the velocity as well, (0, -2, 0) to (0, 2, 0), while the point stays as
    // given.
    EXPECT_EQ(events[2].relativeVelocity, Vec3(0, 2, 0));
    EXPECT_EQ(events[2].point, Vec3(1, 0, 0));

    std::vector<Contact> next = {{4, 9, false}, {2, 3, true}};
    events.clear();
    tracker.Update(next, events);
    ASSERT_EQ(events.size(), 2u); // exit of (1, 8), stay of (2, 3); a lasting collision says nothing
    EXPECT_EQ(events[0].type, PhysicsEventType::TriggerExit);
    EXPECT_FALSE(events[0].endedByRemoval);
    EXPECT_EQ(events[1].type, PhysicsEventType::TriggerStay);

    events.clear();
    tracker.Remove(3, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].endedByRemoval);
    EXPECT_FALSE(tracker.IsTouching(2, 3));
    EXPECT_TRUE(tracker.IsTouching(9, 4));
}

} // namespace
} // namespace rs
