/*
 * Checks a fighter from its linking at Init through damage to its death, along with the numbers,
 * camera shake, muzzle flash and sounds that go with it. Scenes are written as JSON, mostly from
 * the base fighter template, and each test calls Init itself after loading, because Init looks up
 * the model, gun and health bar among the fighter's children. Health is kept in the bar's slider,
 * so tests set the slider to choose a starting health and then call Damage. Most effects are read
 * straight after the call, without a frame in between; frames are run only where something needs
 * time, such as a fading number, an animation change or an object's removal. The audio counts and
 * the indicator event are shared beyond a single fighter, so tests reset the one and unsubscribe
 * from the other.
 */
#include "TestEngine.h"
#include "WholeGame.h"
#include "platform/animation/AnimationModule.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioLimiter.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticlesModule.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiText.h"
#include "team/BaseCharacter.h"
#include "team/CameraShake.h"
#include "team/CharacterAnimationScript.h"
#include "team/DamageNumbers.h"
#include "weapons/BaseWeapon.h"
#include "weapons/WeaponsModule.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rs {
namespace {

class FighterTest : public ::testing::Test {
protected:
    // The modules go in before any scene is loaded, as the loader needs them to create the
    // component types named in the JSON.
    FighterTest() { test::InstallWholeGame(t.engine()); }

    // Loads fighters made from the base template and runs their Init.
    void LoadFighters(const std::vector<std::string>& names) {
        std::string objects;
        float x = 0.0f;
        for (const std::string& name : names) {
            // The comma goes in front of every object but the first, which keeps the array valid
            // JSON for any number of names. Fighters stand 5 units apart, so their colliders do
            // not start inside one another.
            objects += std::string(objects.empty() ? "" : ",") +
                       R"({"template": "templates/fighters/BaseFighter.json", "name": ")" + name +
                       R"(", "position": [)" + std::to_string(x) + ", 0, 0]}";
            x += 5.0f;
        }
        ASSERT_TRUE(t.LoadScene(R"({"objects": [)" + objects + "]}"));
        // A second pass, since the fighters exist only once the whole scene is loaded.
        for (const std::string& name : names) {
            Fighter(name).Init();
        }
    }
    // Dereferences the lookup directly, so the name must belong to a loaded fighter; the same
    // holds for the bar below.
    BaseCharacter& Fighter(const std::string& name) { return *t.Get<BaseCharacter>(name); }
    Slider& Bar(const std::string& name) { return *t.Get<Slider>(name + "/Healthbar/Slider"); }

    test::TestEngine t;
};

TEST_F(FighterTest, InitLinksModelGunAndBar) {
    LoadFighters({"A"});
    BaseCharacter& a = Fighter("A");
    EXPECT_EQ(a.animationScript.Get(), t.Get<CharacterAnimationScript>("A/Animator"));
    ASSERT_EQ(a.weapon.Get(), t.Get<BaseWeapon>("A/Gun"));
    // The link goes both ways: the fighter holds its gun and the gun knows who carries it.
    EXPECT_EQ(a.weapon->baseCharacter.Get(), &a);
    EXPECT_EQ(a.Healthbar(), &Bar("A"));
    EXPECT_EQ(a.Rb(), t.Get<Rigidbody>("A"));
    EXPECT_TRUE(t.Errors().empty());
}

TEST_F(FighterTest, DamageLowersHealthAndKillsAtZeroOrBelow) {
    // `start` is the slider's value before the first blow, `damages` are dealt in order to the
    // same fighter, and `health` and `deaths` are what must be left at the end.
    struct Case {
        float start;
        std::vector<int> damages;
        int health;
        int deaths;
    };
    const Case cases[] = {
        {100.0f, {30}, 70, 0},       {30.0f, {30}, 0, 1}, // exactly the health kills
        {30.0f, {45}, 0, 1},                              // the bar is set to 0, not below
        {0.5f, {0}, 0, 0},           // reads 0 but alive: the death test uses the float value
        {10.0f, {10, 10, 50}, 0, 1}, // a dead fighter ignores further damage
        {100.0f, {-20}, 100, 0},     // the bar keeps its value inside its range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << ", first damage " << c.damages.front());
        // Every case loads a fresh fighter, so a death or a changed bar does not carry over into
        // the next one.
        LoadFighters({"A"});
        BaseCharacter& a = Fighter("A");
        Bar("A").SetValue(c.start);
        // Counted instead of flagged, so that a second death event from blows to a fighter already
        // dead would show up as 2.
        int deaths = 0;
        a.on_Death.Subscribe([&] { ++deaths; });
        for (int d : c.damages) {
            a.Damage(d);
        }
        // Health() gives the slider's float as an int. A damage of -20 at 100 would make 120, but
        // the slider's maximum holds it at 100.
        EXPECT_EQ(a.Health(), c.health);
        EXPECT_EQ(deaths, c.deaths);
        EXPECT_EQ(a.IsDead(), c.deaths > 0);
    }
}

TEST_F(FighterTest, DeathListenersSeePreDamageHealthThenDeathSequenceRuns) {
    LoadFighters({"A"});
    BaseCharacter& a = Fighter("A");
    Bar("A").SetValue(40.0f);
    // A listener bound in data runs first, then the ones added in code.
    a.on_DeathCalls.calls.push_back(BoundCall{t.Find("A/Animator"), "CharacterAnimationScript", "Dance", {}});
    std::vector<std::string> seen;
    // Records two things at the moment of death: the health a listener can still read, and whether
    // the bound call came earlier. Dance sets the "Win" parameter, so finding it true here proves
    // that Dance has already run.
    a.on_Death.Subscribe([&] {
        seen.push_back("code " + std::to_string(a.Health()));
        seen.push_back(t.Find("A/Animator")->GetComponent<Animator>()->GetBool("Win") ? "bound ran"
                                                                                      : "bound missing");
    });
    Transform* removed = nullptr;
    // This event is static and shared by all fighters. The handler writes to a local variable, so
    // it must be unsubscribed before the test ends, or a later death would write to a variable
    // that is gone.
    const SubscriptionId hook =
        BaseCharacter::onRemoveIndicator.Subscribe([&](Transform& tr) { removed = &tr; });

    // 40 - 55 is below zero, so this kills. The listeners still read 40, because the bar is
    // lowered only after they have run; it then reads 0.
    a.Damage(55);
    BaseCharacter::onRemoveIndicator.Unsubscribe(hook);

    EXPECT_EQ(seen, (std::vector<std::string>{"code 40", "bound ran"}));
    EXPECT_EQ(a.Health(), 0);
    // No frame has run since the blow, so the whole sequence takes place inside Damage: model and
    // bar are hidden, the explosion is switched on and the collider is switched off. The fighter's
    // own object remains, and its transform is what the indicator event passes on.
    EXPECT_FALSE(t.Find("A/Animator")->activeSelf());
    EXPECT_FALSE(t.Find("A/Healthbar")->activeSelf());
    EXPECT_TRUE(test::FindAnywhere(t.world(), "A/DeathExplosion")->activeSelf());
    EXPECT_FALSE(t.Get<Collider>("A")->enabled());
    EXPECT_EQ(removed, &t.Find("A")->transform());
}

// What the player sees and hears of a blow: the damage floats up as a number from the fighter's
// pool of labels (on the camera rig); a heavy blow to a squad member jolts the camera, the same
// blow to a bot does not; a death is heard.
TEST_F(FighterTest, BlowsShowTheirDamageAndHeavyOnesToTheSquadShakeTheCamera) {
    // The tag decides whether the fighter counts as a squad member, and `shakes` is what the
    // camera must do. The cases place the limit for a heavy blow above 10 and no higher than 30.
    struct Case {
        const char* tag;
        int damage;
        bool shakes;
    };
    const Case cases[] = {
        {"Player", 10, false}, {"Player", 30, true}, {"Bot", 30, false}, {"Player", 100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " takes " << c.damage);
        ASSERT_TRUE(t.LoadScene(R"({"objects": [{"template": "templates/team/MainCamera.json"},
            {"template": "templates/fighters/BaseFighter.json", "name": "A", "tag": ")" +
                                std::string(c.tag) + R"("}]})"));
        BaseCharacter& a = Fighter("A");
        a.Init();
        a.deathClip = AudioClipRef("sounds/death.wav");
        // The limiter is one global object, so counts from earlier cases have to go before this
        // blow is judged.
        AudioLimiter::Get().ResetCounts();
        auto* shake = t.Get<CameraShake>("Main Camera");
        auto* numbers = t.Get<DamageNumbers>("Main Camera/DamageNumbers");
        ASSERT_NE(shake, nullptr);
        ASSERT_NE(numbers, nullptr);

        a.Damage(c.damage);
        EXPECT_EQ(shake->shakeDuration > 0.0f, c.shakes);
        EXPECT_EQ(numbers->Showing(), 1);
        const auto* label = test::FindAnywhere(t.world(), "Main Camera/DamageNumbers/Number1/Label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetComponent<UiText>()->text, "-" + std::to_string(c.damage));
        // Taken from the fighter itself, so the check works both ways: a death must leave an entry
        // for the clip, and a blow that is survived must leave none.
        const bool died = a.IsDead();
        EXPECT_EQ(AudioLimiter::Get().Counts().count("sounds/death.wav") == 1, died);
        // The number rises, fades and is gone after its lifetime.
        const float startY = label->transform().position().y;
        t.Frame(10);
        EXPECT_GT(label->transform().position().y, startY);
        // Turns the lifetime in seconds into frames at 60 per second. A lifetime of 1 would give
        // 60 frames, which with the 10 already run is safely past the end.
        t.Frame(static_cast<int>(numbers->lifetime * 60.0f));
        EXPECT_EQ(numbers->Showing(), 0);
    }
}

// The pool never shows more numbers than it has labels: the one shown longest ago is taken.
TEST_F(FighterTest, DamageNumbersReuseTheOldestLabel) {
    ASSERT_TRUE(t.LoadScene(R"({"objects": [{"template": "templates/fx/DamageNumbers.json"}]})"));
    auto* numbers = t.Get<DamageNumbers>("DamageNumbers");
    ASSERT_NE(numbers, nullptr);
    // The pool's size is read from its children, so the test holds for however many labels the
    // template has.
    const int labels = static_cast<int>(numbers->transform().childCount());
    ASSERT_GT(labels, 1);
    // Runs one time more than there are labels. With 3 labels it shows 1, 2, 3 and 4, and the
    // fourth call takes over Number1, whose text becomes "-4". No frame runs in between, so no
    // number can expire and free its label.
    for (int i = 0; i <= labels; ++i) {
        numbers->Show(Vec3(0.0f), i + 1, false);
    }
    EXPECT_EQ(numbers->Showing(), labels);
    const auto* first = test::FindAnywhere(t.world(), "DamageNumbers/Number1/Label");
    EXPECT_EQ(first->GetComponent<UiText>()->text, "-" + std::to_string(labels + 1));
    numbers->Show(Vec3(0.0f), 0, false); // nothing to show
    EXPECT_EQ(numbers->Showing(), labels);
}

// Every shot flashes at the muzzle (the battle's one shared effect) and is heard.
TEST_F(FighterTest, EveryShotFlashesAndIsHeard) {
    ASSERT_TRUE(t.LoadScene(R"({"objects": [{"template": "templates/team/MainCamera.json"},
        {"template": "templates/fighters/BaseFighter.json", "name": "A"}]})"));
    BaseCharacter& a = Fighter("A");
    a.Init();
    ASSERT_NE(a.weapon.Get(), nullptr);
    a.weapon->shotClip = AudioClipRef("sounds/shot_rifle.wav");
    AudioLimiter::Get().ResetCounts();
    // The effect belongs to the camera rig, not to the gun, which is why the scene needs the
    // camera template as well.
    auto* flash = t.Get<ParticleSystem>("Main Camera/MuzzleFlash");
    ASSERT_NE(flash, nullptr);
    // One frame without a shot shows that the effect does not start by itself; the particles
    // counted below must come from Fire.
    t.Frame();
    EXPECT_EQ(flash->particleCount(), 0u);
    a.weapon->Fire(Vec3(0.0f, 1.0f, 10.0f));
    EXPECT_GT(flash->particleCount(), 0u);
    // As the effect is shared, a shot has to bring it to the muzzle of the gun that fired.
    EXPECT_NEAR(glm::distance(flash->transform().position(), a.weapon->AmmoSpawnPivot()->position()), 0.0f,
                1e-4f);
    // Stops the test if there is no entry, since at() on the next line would throw for a missing
    // key.
    ASSERT_EQ(AudioLimiter::Get().Counts().count("sounds/shot_rifle.wav"), 1u);
    EXPECT_EQ(AudioLimiter::Get().Counts().at("sounds/shot_rifle.wav").played, 1);
}

TEST_F(FighterTest, FighterWithoutBarIsImmune) {
    ASSERT_TRUE(
        t.LoadScene(R"({"objects": [{"template": "templates/fighters/BaseFighter.json", "name": "A"}]})"));
    t.world().Destroy(t.Find("A/Healthbar"));
    // Destroyed objects are removed at the end of a frame. Without this one, Init could still find
    // the bar and link it.
    t.Frame();
    BaseCharacter& a = Fighter("A");
    a.Init();
    int deaths = 0;
    a.on_Death.Subscribe([&] { ++deaths; });
    a.Damage(1000);
    // Without a slider to read, Health() answers 100, and Damage neither lowers it nor sets off a
    // death; the model staying visible shows that the death sequence did not start.
    EXPECT_EQ(a.Health(), 100);
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(t.Find("A/Animator")->activeSelf());
}

TEST_F(FighterTest, IdIsStableAndDistinct) {
    LoadFighters({"A", "B"});
    const int32_t a = Fighter("A").Id();
    EXPECT_NE(a, 0);
    EXPECT_EQ(Fighter("A").Id(), a);
    // The id is the instance id of the fighter's game object, which makes it differ between
    // fighters made from the same template.
    EXPECT_EQ(a, t.Find("A")->GetInstanceID());
    EXPECT_NE(Fighter("B").Id(), a);
}

TEST_F(FighterTest, TowerLinkReadsTheTowerBar) {
    // The tower carries its slider under the same Healthbar/Slider path as a fighter does. Its
    // value has a fraction to show how it is converted.
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"template": "templates/fighters/BaseFighter.json", "name": "A"},
        {"name": "Tower", "children": [{"name": "Healthbar", "children": [{"name": "Slider",
            "components": [{"type": "RectTransform"}, {"type": "Slider", "maxValue": 500, "value": 321.9}]}]}]}]})"));
    BaseCharacter& a = Fighter("A");
    // Reading before a tower is linked is allowed: it gives 0 and leaves a message in the log.
    EXPECT_EQ(a.TowerHealth(), 0);
    EXPECT_TRUE(t.Logged("TowerHealth read without a linked tower bar"));
    a.SetTower(t.Find("Tower"));
    EXPECT_EQ(a.Tower(), t.Find("Tower"));
    // 321.9 becomes 321: the fraction is cut off, not rounded.
    EXPECT_EQ(a.TowerHealth(), 321);
}

// Fighters missing a required child: the configuration error is logged, the operation stops at that
// step and the game keeps running.
TEST_F(FighterTest, MissingRequiredChildrenAreConfigurationErrors) {
    // The four parts a fighter needs, as separate pieces of JSON, so that each case can leave out
    // exactly one.
    const std::string model = R"({"name": "Animator", "components": [{"type": "Animator",
        "controller": "controllers/fighter.json"}, {"type": "CharacterAnimationScript"}]})";
    const std::string bar = R"({"name": "Healthbar", "children": [{"name": "Slider",
        "components": [{"type": "RectTransform"}, {"type": "Slider", "maxValue": 100, "value": 100}]}]})";
    const std::string gun = R"({"name": "Gun", "components": [{"type": "GunSmall"}]})";
    const std::string boom = R"({"name": "DeathExplosion", "active": false})";
    // The flags tell which links Init must have made by the time it stops. It goes from the
    // animation script to the weapon and then to the bar: without the model nothing is linked,
    // though gun and bar are there, and without the gun only the script is.
    struct Case {
        std::string children;
        std::string error;
        bool linksScript, linksWeapon, linksBar;
    };
    const Case cases[] = {
        {bar + "," + gun + "," + boom, "no child \"Animator\"", false, false, false},
        {model + "," + bar + "," + boom, "no BaseWeapon", true, false, false},
        {model + "," + bar + "," + gun, "no child \"DeathExplosion\"; death sequence stopped", true, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // The log runs on across the cases, and the count of errors at the end must cover this
        // case alone.
        t.ClearLog();
        ASSERT_TRUE(t.LoadScene(R"({"objects": [{"name": "A", "tag": "Player", "components": [
            {"type": "Rigidbody", "useGravity": false}, {"type": "CapsuleCollider"}, {"type": "BaseCharacter"}],
            "children": [)" + c.children +
                                "]}]}"));
        BaseCharacter& a = Fighter("A");
        a.Init();
        // More than the full 100, so the third fighter dies and its death sequence runs into the
        // missing explosion. The first two have no bar linked and are therefore immune, which
        // keeps them at the one error from Init.
        a.Damage(500);
        t.Frame(3);
        EXPECT_TRUE(t.Logged(c.error));
        EXPECT_EQ(static_cast<bool>(a.animationScript), c.linksScript);
        EXPECT_EQ(static_cast<bool>(a.weapon), c.linksWeapon);
        EXPECT_EQ(a.Healthbar() != nullptr, c.linksBar);
        // Exactly one error: the step that fails reports it, and neither the blow nor the frames
        // after it add another.
        EXPECT_EQ(t.Errors().size(), 1u);
    }
}

TEST_F(FighterTest, AnimationParameters) {
    // Both fighters share one template; the override swaps the controller on the Animator child of
    // the second, so that its attack is a trigger where the first has a plain bool.
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"template": "templates/fighters/BaseFighter.json", "name": "Gun"},
        {"template": "templates/fighters/BaseFighter.json", "name": "Knife",
         "overrides": {"Animator:Animator": {"controller": "controllers/fighter_knife.json"}}}]})"));
    Animator& gun = *t.Get<Animator>("Gun/Animator");
    Animator& knife = *t.Get<Animator>("Knife/Animator");
    CharacterAnimationScript& gunScript = *t.Get<CharacterAnimationScript>("Gun/Animator");
    CharacterAnimationScript& knifeScript = *t.Get<CharacterAnimationScript>("Knife/Animator");

    // The second argument chooses the kind of parameter: false sets the bool to the first
    // argument, true works the trigger.
    gunScript.SetAttackAnimation(true, false);
    EXPECT_TRUE(gun.GetBool("Attack"));
    gunScript.SetAttackAnimation(false, false);
    EXPECT_FALSE(gun.GetBool("Attack"));

    for (int shot = 0; shot < 2; ++shot) { // the trigger fires on every call
        // Clears what the previous pass left, so a true reading can only come from the call that
        // follows. GetBool on a trigger tells whether it is pending, and no frame runs here that
        // could use it up.
        knife.ResetTrigger("Attack");
        knifeScript.SetAttackAnimation(true, true);
        EXPECT_TRUE(knife.GetBool("Attack"));
    }
    // The trigger is still pending from the last pass, so this shows that a false first argument
    // takes it back.
    knifeScript.SetAttackAnimation(false, true);
    EXPECT_FALSE(knife.GetBool("Attack"));

    gunScript.SetSpeed(0.75f);
    EXPECT_FLOAT_EQ(gun.GetFloat("Speed"), 0.75f);
    gunScript.Dance();
    // The parameter changes at once, but the state machine needs frames to move into the dance; 30
    // of them are half a second.
    t.Frame(30);
    EXPECT_TRUE(gun.GetBool("Win"));
    EXPECT_EQ(gun.evaluator().CurrentStateName(), "Dance");
}

} // namespace
} // namespace rs
