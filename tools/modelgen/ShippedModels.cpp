/*
 * Builds the game's fighters, guns and towers from simple shapes and returns each as a file name
 * paired with a filled GltfWriter; nothing is written to disk here. All() chooses the colours and
 * options, and Fighter, Gun and Tower turn them into materials, meshes and nodes. Each of these is
 * referred to by the index its Add call returned, so materials come before meshes, meshes before
 * the nodes that show them, and nodes before the animations that move them. Within a MeshBuilder,
 * a placement stays in force for later shapes until Place is called again.
 */
#include "ShippedModels.h"

#include "Palette.h"

#include <cctype>
#include <cmath>

namespace modelgen {
namespace {

using namespace palette;
using Channel = GltfWriter::Channel;

// Scales red, green and blue and keeps alpha. Nothing is clamped, so a factor above 1 could push a
// channel past 1; the factors used here stay below it.
Vec4 Shade(const Vec4& c, float f) {
    return Vec4{Vec3{c} * f, c.a};
}

// ---- fighter parts (the same meshes in every fighter file, so they share one draw) ----

MeshBuilder BodyMesh() {
    MeshBuilder m;
    // Mostly white and grey, so that the uniform material's colour shows through as the tint. The
    // origin is at the bottom of the torso, and the taper widens it from 0.64 at the waist to
    // about 0.72 at the shoulders.
    m.TaperedBox({0.64f, 0.72f, 0.44f}, 1.12f, 0.0f, {Shade(kWhite, 0.78f), kWhite});
    m.Box({-0.34f, 0.04f, -0.24f}, {0.34f, 0.14f, 0.24f}, Gradient::Solid(Shade(kWhite, 0.42f))); // belt
    // The belt's front is at z = 0.24, so the buckle starts just inside it and stands out by 0.01,
    // which keeps the two front faces from coinciding.
    m.Box({-0.06f, 0.05f, 0.235f}, {0.06f, 0.13f, 0.25f}, Gradient::Solid(kGold));                // buckle
    return m;
}

// The origin is the neck: the sphere runs from y = -0.01 to 0.67. The eyes are boxes half sunk
// into its front, towards +z.
void AddHead(MeshBuilder& m) {
    m.Sphere({0.0f, 0.33f, 0.0f}, {0.36f, 0.34f, 0.34f}, 10, 7, {kSkinShade, kSkin});
    m.Box({-0.16f, 0.33f, 0.29f}, {-0.07f, 0.45f, 0.34f}, Gradient::Solid(kEye));
    m.Box({0.07f, 0.33f, 0.29f}, {0.16f, 0.45f, 0.34f}, Gradient::Solid(kEye));
}

MeshBuilder ArmMesh() {
    MeshBuilder m;
    // The arm hangs down from the origin, so rotating its node swings it about the shoulder. The
    // glove below reaches up to -0.42 and so overlaps the sleeve's end at -0.46.
    m.Box({-0.09f, -0.46f, -0.09f}, {0.09f, 0.04f, 0.09f}, {Shade(kWhite, 0.8f), kWhite});
    m.Place({0.0f, 0.0f, 0.0f});
    m.Sphere({0.0f, -0.52f, 0.0f}, {0.1f, 0.1f, 0.1f}, 6, 4, Gradient::Solid(Shade(kWhite, 0.65f))); // glove
    return m;
}

MeshBuilder LegMesh() {
    MeshBuilder m;
    // The origin is the hip, for the same reason as the shoulder in ArmMesh. The sole is at -0.78,
    // so a leg node placed at 0.8 leaves it 0.02 above the model's origin.
    m.Box({-0.12f, -0.62f, -0.12f}, {0.12f, 0.0f, 0.12f}, {Shade(kWhite, 0.55f), Shade(kWhite, 0.7f)});
    m.Box({-0.13f, -0.78f, -0.15f}, {0.13f, -0.6f, 0.2f}, Gradient::Solid(kDark)); // boot
    return m;
}

MeshBuilder FlashMesh() {
    MeshBuilder m;
    // The ellipsoid spans y from -0.05 to 2.35, enough to enclose a standing fighter, whose bare
    // head ends at 0.78 + 0.7 + 0.67 = 2.15.
    m.Sphere({0.0f, 1.15f, 0.0f}, {0.6f, 1.2f, 0.5f}, 8, 6, Gradient::Solid(kWhite));
    return m;
}

// ---- headgear, one per unit level and one per kind of opponent ----

enum class Gear {
    Cap,
    Bandana,
    Helmet,
    Beret,
    Crest,
    Crown,
    BotHelmet,
    SentryHelmet,
    OwnerHat,
    Horns,
    Visor,
    Icicles
};

MeshBuilder HeadMesh() {
    MeshBuilder m;
    AddHead(m);
    return m;
}

MeshBuilder GearMesh(Gear gear, const Vec4& accent) {
    MeshBuilder m;
    switch (gear) {
    case Gear::Cap:
        m.Sphere({0.0f, 0.42f, 0.0f}, {0.39f, 0.3f, 0.38f}, 10, 5, {Shade(accent, 0.8f), accent});
        m.Box({-0.22f, 0.44f, 0.2f}, {0.22f, 0.48f, 0.6f}, Gradient::Solid(Shade(accent, 0.7f))); // peak
        break;
    case Gear::Bandana:
        m.Cylinder(0.375f, 0.37f, 0.42f, 0.56f, 10, Gradient::Solid(kRed));
        // Moves to the back of the head and tilts, so the tails hang away from the neck: their
        // lower end lies 0.25 * sin(30) = 0.125 further back.
        m.Place({0.0f, 0.5f, -0.38f}, {30.0f, 0.0f, 0.0f});
        m.Box({-0.05f, -0.25f, -0.02f}, {0.05f, 0.0f, 0.02f}, Gradient::Solid(kRed)); // knot tails
        break;
    case Gear::Helmet:
        m.Sphere({0.0f, 0.42f, 0.0f}, {0.41f, 0.33f, 0.4f}, 10, 5, {Shade(kMetal, 0.9f), kSteel});
        m.Cylinder(0.44f, 0.44f, 0.38f, 0.44f, 10, Gradient::Solid(kMetal)); // rim
        break;
    case Gear::Beret:
        m.Place({0.08f, 0.56f, 0.0f}, {0.0f, 0.0f, -14.0f});
        m.Cylinder(0.4f, 0.3f, 0.0f, 0.14f, 10, {Shade(accent, 0.7f), Shade(accent, 0.9f)});
        // Clears the beret's tilt and offset; otherwise the badge would be placed relative to the
        // slanted disc instead of the head.
        m.Place({0.0f, 0.0f, 0.0f});
        m.Box({-0.2f, 0.5f, 0.28f}, {-0.08f, 0.62f, 0.32f}, Gradient::Solid(kGold)); // badge
        break;
    case Gear::Crest:
        m.Sphere({0.0f, 0.42f, 0.0f}, {0.4f, 0.32f, 0.39f}, 10, 5, {Shade(kSteel, 0.8f), kSteel});
        m.Box({-0.05f, 0.6f, -0.36f}, {0.05f, 0.95f, 0.3f}, {Shade(accent, 0.8f), accent}); // plume
        break;
    case Gear::Crown:
        m.Cylinder(0.33f, 0.35f, 0.58f, 0.74f, 10, {Shade(kGold, 0.85f), kGold});
        // Five points, 72 degrees apart, start at the front because sine drives x and cosine
        // drives z. The same angle is used as the yaw, so each flat point faces outwards. For i =
        // 1 the point stands at about x = 0.285, z = 0.093.
        for (int i = 0; i < 5; ++i) {
            const float a = glm::radians(72.0f * static_cast<float>(i));
            m.Place({0.3f * std::sin(a), 0.74f, 0.3f * std::cos(a)},
                    {0.0f, 72.0f * static_cast<float>(i), 0.0f});
            m.TaperedBox({0.14f, 0.2f, 0.06f}, 0.1f, 0.0f, Gradient::Solid(kGold));
        }
        break;
    case Gear::BotHelmet: // dark spiked helmet with a visor slit
        m.Sphere({0.0f, 0.4f, 0.0f}, {0.42f, 0.36f, 0.41f}, 8, 5, {kDark, kMetal});
        m.Box({-0.28f, 0.36f, 0.34f}, {0.28f, 0.44f, 0.42f}, Gradient::Solid(kGlow)); // visor
        // The spike's base at 0.7 is sunk below the helmet's top at 0.76, so no gap shows around
        // it.
        m.Place({0.0f, 0.7f, 0.0f});
        m.Cylinder(0.1f, 0.0f, 0.0f, 0.3f, 6, Gradient::Solid(kSteel)); // spike
        break;
    case Gear::SentryHelmet: // a heavy bucket helmet with a wide brim
        m.Cylinder(0.42f, 0.4f, 0.2f, 0.74f, 8, {kDark, kMetal});
        m.Cylinder(0.55f, 0.55f, 0.2f, 0.26f, 8, Gradient::Solid(kDark));
        m.Box({-0.3f, 0.38f, 0.37f}, {0.3f, 0.46f, 0.44f}, Gradient::Solid(kRed)); // eye slit
        break;
    case Gear::OwnerHat: // the tall officer's hat of a tower owner
        m.Cylinder(0.36f, 0.4f, 0.45f, 0.95f, 10, {kDark, Shade(accent, 0.9f)});
        m.Cylinder(0.5f, 0.5f, 0.45f, 0.5f, 10, Gradient::Solid(kDark));
        m.Box({-0.1f, 0.62f, 0.36f}, {0.1f, 0.8f, 0.41f}, Gradient::Solid(kGold));
        break;
    case Gear::Horns: // the meadow's boss: a dark skull cap with two curved bone horns
        m.Sphere({0.0f, 0.44f, 0.0f}, {0.41f, 0.32f, 0.4f}, 10, 5, {kDark, kMetal});
        // Runs for -1 and 1 only; the sign mirrors both the x position and the roll, giving a
        // matching pair.
        for (int side = -1; side <= 1; side += 2) {
            const float s = static_cast<float>(side);
            m.Place({0.3f * s, 0.62f, 0.05f}, {0.0f, 0.0f, -35.0f * s});
            m.Cylinder(0.09f, 0.05f, 0.0f, 0.22f, 6, Gradient::Solid(accent));
            // The second segment starts where the first ends: 0.3 + 0.22 * sin(35) is about 0.43
            // and 0.62 + 0.22 * cos(35) is about 0.80. Both have radius 0.05 there, so changing
            // one segment's length, tilt or radius means moving or resizing the other.
            m.Place({0.42f * s, 0.8f, 0.05f}, {0.0f, 0.0f, -65.0f * s});
            m.Cylinder(0.05f, 0.0f, 0.0f, 0.2f, 6, Gradient::Solid(accent));
        }
        break;
    case Gear::Visor: // the city's boss: a flat-topped armoured helmet, a wide glowing visor and an aerial
        m.Cylinder(0.43f, 0.41f, 0.2f, 0.7f, 8, {kDark, kMetal});
        m.Cylinder(0.46f, 0.46f, 0.68f, 0.74f, 8, Gradient::Solid(kDark));
        m.Box({-0.34f, 0.36f, 0.35f}, {0.34f, 0.5f, 0.45f}, Gradient::Solid(accent));
        m.Place({0.22f, 0.74f, -0.12f});
        m.Cylinder(0.03f, 0.02f, 0.0f, 0.45f, 5, Gradient::Solid(kSteel));
        break;
    case Gear::Icicles: // the snow's boss: a steel band crowned by a ring of icicles
        m.Cylinder(0.37f, 0.39f, 0.5f, 0.64f, 10, {Shade(kSteel, 0.8f), kSteel});
        // Even indices are long and odd ones short. As seven is odd, the last and the first
        // icicle, which are neighbours, are both long. No yaw is given, unlike the crown's points,
        // since a cone has no flat side to turn outwards.
        for (int i = 0; i < 7; ++i) {
            const float a = glm::radians(360.0f / 7.0f * static_cast<float>(i));
            m.Place({0.3f * std::sin(a), 0.64f, 0.3f * std::cos(a)});
            m.Cylinder(0.07f, 0.0f, 0.0f, i % 2 == 0 ? 0.42f : 0.28f, 5, Gradient::Solid(accent));
        }
        break;
    }
    return m;
}

MeshBuilder ShoulderPadMesh(bool spiked) {
    MeshBuilder m;
    m.Sphere({0.0f, 0.0f, 0.0f}, {0.2f, 0.13f, 0.2f}, 6, 4, {kDark, kMetal});
    if (spiked) {
        // The spike starts inside the pad, whose top is at 0.13, and ends at 0.26.
        m.Place({0.0f, 0.08f, 0.0f});
        m.Cylinder(0.06f, 0.0f, 0.0f, 0.18f, 5, Gradient::Solid(kSteel));
    }
    return m;
}

// ---- animations of the fighter nodes ----

struct FighterNodes {
    // Indices returned by AddNode, used as the targets of the animation tracks.
    int model, body, head, armL, armR, legL, legR, flash;
};

const Vec3 kHidden{0.0f, -1000.0f, 0.0f}; // the hit flash waits far below the level, culled
// Rest position of the torso, used for both the node and its tracks. A translation track replaces
// the node's position instead of adding to it, so offsets must be written as kBody plus something;
// a bare offset would drop the torso to the feet.
const Vec3 kBody{0.0f, 0.78f, 0.0f};
// Swings the hanging arm forward to 10 degrees short of horizontal.
const Vec3 kArmAim{-80.0f, 0.0f, 0.0f};

GltfWriter::Track Keys(int node, Channel channel, std::vector<GltfWriter::Key> keys) {
    return {node, channel, std::move(keys)};
}

// The clips address the nodes of Fighter by index. Idle, Run and Shoot also hold still the nodes
// they do not move, through single-key rest tracks, so each states a whole pose by itself. In
// Death the model turns -90 degrees about its feet and rises 0.25, about half the torso's depth,
// so the back lies near ground level before the sinking starts at 1.1 s.
void AddFighterAnimations(GltfWriter& w, const FighterNodes& n) {
    auto hide = Keys(n.flash, Channel::Translation, {{0.0f, kHidden}});
    auto rest = [&](int node, Channel c, const Vec3& v) { return Keys(node, c, {{0.0f, v}}); };
    // In looping clips the last key of a moving track repeats the first, so the loop has no jump.
    // Here the torso rises by 0.025 and settles again within 1.2 s.
    w.AddAnimation(
        {"Idle",
         true,
         {Keys(n.body, Channel::Translation,
               {{0.0f, kBody}, {0.6f, kBody + Vec3{0, 0.025f, 0}}, {1.2f, kBody}}),
          Keys(n.head, Channel::Rotation, {{0.0f, {0, 0, 0}}, {0.6f, {-4, 0, 0}}, {1.2f, {0, 0, 0}}}),
          Keys(n.armL, Channel::Rotation, {{0.0f, {-76, 22, 0}}, {0.6f, {-72, 22, 0}}, {1.2f, {-76, 22, 0}}}),
          Keys(n.armR, Channel::Rotation, {{0.0f, kArmAim}, {0.6f, {-76, 0, 0}}, {1.2f, kArmAim}}),
          rest(n.legL, Channel::Rotation, {0, 0, 0}), rest(n.legR, Channel::Rotation, {0, 0, 0}),
          rest(n.model, Channel::Rotation, {0, 0, 0}), rest(n.model, Channel::Translation, {0, 0, 0}),
          rest(n.body, Channel::Rotation, {0, 0, 0}), hide}});
    // One stride at full speed; the controller plays it faster or slower with the squad's pace.
    const float T = 0.5f;
    // The legs swing in opposition and cross at T / 4 and 3T / 4, where the torso is at its
    // highest, so it bobs twice per stride: at 0.125 s and 0.375 s. The model leans 10 degrees
    // forward and rolls 3 degrees to either side.
    w.AddAnimation(
        {"Run",
         true,
         {Keys(n.legL, Channel::Rotation, {{0, {38, 0, 0}}, {T / 2, {-38, 0, 0}}, {T, {38, 0, 0}}}),
          Keys(n.legR, Channel::Rotation, {{0, {-38, 0, 0}}, {T / 2, {38, 0, 0}}, {T, {-38, 0, 0}}}),
          Keys(n.armL, Channel::Rotation, {{0, {-64, 22, 0}}, {T / 2, {-88, 22, 0}}, {T, {-64, 22, 0}}}),
          Keys(n.armR, Channel::Rotation, {{0, {-88, 0, 0}}, {T / 2, {-70, 0, 0}}, {T, {-88, 0, 0}}}),
          Keys(n.body, Channel::Translation,
               {{0, kBody},
                {T / 4, kBody + Vec3{0, 0.08f, 0}},
                {T / 2, kBody},
                {3 * T / 4, kBody + Vec3{0, 0.08f, 0}},
                {T, kBody}}),
          Keys(n.model, Channel::Rotation, {{0, {10, 0, -3}}, {T / 2, {10, 0, 3}}, {T, {10, 0, -3}}}),
          rest(n.model, Channel::Translation, {0, 0, 0}), rest(n.body, Channel::Rotation, {0, 0, 0}),
          rest(n.head, Channel::Rotation, {0, 0, 0}), hide}});
    // The recoil peaks after 0.06 s and eases back until 0.3 s: the torso tips back, the arms kick
    // up from -80 to -98 degrees on the right side, and the whole model slides back by 0.08. The
    // loop length is therefore one shot per 0.3 s at normal speed.
    w.AddAnimation(
        {"Shoot",
         true,
         {Keys(n.body, Channel::Rotation, {{0, {0, 0, 0}}, {0.06f, {-9, 0, 0}}, {0.3f, {0, 0, 0}}}),
          Keys(n.armR, Channel::Rotation, {{0, kArmAim}, {0.06f, {-98, 0, 0}}, {0.3f, kArmAim}}),
          Keys(n.armL, Channel::Rotation, {{0, {-76, 22, 0}}, {0.06f, {-94, 22, 0}}, {0.3f, {-76, 22, 0}}}),
          Keys(n.model, Channel::Translation, {{0, {0, 0, 0}}, {0.06f, {0, 0, -0.08f}}, {0.3f, {0, 0, 0}}}),
          rest(n.model, Channel::Rotation, {0, 0, 0}), rest(n.legL, Channel::Rotation, {0, 0, 0}),
          rest(n.legR, Channel::Rotation, {0, 0, 0}), rest(n.body, Channel::Translation, kBody),
          rest(n.head, Channel::Rotation, {0, 0, 0}), hide}});
    // The flash has two equal keys so that it stays on the fighter until 0.09 s; without the
    // second it would start to leave at once. The other tracks begin at full recoil, so the jolt
    // is immediate. Arms, legs and the model's rotation have no tracks here.
    w.AddAnimation(
        {"Hit",
         false,
         {Keys(n.flash, Channel::Translation, {{0, {0, 0, 0}}, {0.09f, {0, 0, 0}}, {0.1f, kHidden}}),
          Keys(n.body, Channel::Rotation, {{0, {-16, 0, 0}}, {0.3f, {0, 0, 0}}}),
          Keys(n.head, Channel::Rotation, {{0, {-24, 0, 0}}, {0.3f, {0, 0, 0}}}),
          Keys(n.model, Channel::Translation, {{0, {0, 0, -0.12f}}, {0.3f, {0, 0, 0}}})}});
    // The jump peaks at 0.25 s and lands at 0.5 s, while the turn goes on until 0.8 s. The key at
    // 180 degrees is essential: 0 and 360 are the same orientation, so without it the fighter
    // would not turn. The leg tracks end at the landing and keep their last pose.
    w.AddAnimation(
        {"Victory",
         true,
         {Keys(n.model, Channel::Translation,
               {{0, {0, 0, 0}}, {0.25f, {0, 0.7f, 0}}, {0.5f, {0, 0, 0}}, {0.8f, {0, 0, 0}}}),
          Keys(n.model, Channel::Rotation, {{0, {0, 0, 0}}, {0.5f, {0, 180, 0}}, {0.8f, {0, 360, 0}}}),
          Keys(n.armL, Channel::Rotation,
               {{0, {-160, 0, -20}}, {0.25f, {-180, 0, -35}}, {0.8f, {-160, 0, -20}}}),
          Keys(n.armR, Channel::Rotation,
               {{0, {-160, 0, 20}}, {0.25f, {-180, 0, 35}}, {0.8f, {-160, 0, 20}}}),
          Keys(n.legL, Channel::Rotation, {{0, {0, 0, 0}}, {0.25f, {30, 0, 0}}, {0.5f, {0, 0, 0}}}),
          Keys(n.legR, Channel::Rotation, {{0, {0, 0, 0}}, {0.25f, {30, 0, 0}}, {0.5f, {0, 0, 0}}}),
          rest(n.body, Channel::Translation, kBody), rest(n.body, Channel::Rotation, {0, 0, 0}), hide}});
    // Falls on its back, lies still, then sinks and shrinks away.
    w.AddAnimation(
        {"Death",
         false,
         {Keys(n.model, Channel::Rotation, {{0, {0, 0, 0}}, {0.15f, {-20, 0, 0}}, {0.45f, {-90, 0, 0}}}),
          Keys(n.model, Channel::Translation,
               {{0, {0, 0, 0}},
                {0.45f, {0, 0.25f, -0.3f}},
                {1.1f, {0, 0.25f, -0.3f}},
                {1.9f, {0, -0.6f, -0.3f}}}),
          Keys(n.model, Channel::Scale, {{0, {1, 1, 1}}, {1.1f, {1, 1, 1}}, {1.9f, {0.2f, 0.2f, 0.2f}}}),
          Keys(n.armL, Channel::Rotation, {{0, {-76, 22, 0}}, {0.45f, {-150, 0, -40}}}),
          Keys(n.armR, Channel::Rotation, {{0, kArmAim}, {0.45f, {-150, 0, 40}}}),
          Keys(n.legL, Channel::Rotation, {{0, {0, 0, 0}}, {0.45f, {-15, 0, -10}}}),
          Keys(n.legR, Channel::Rotation, {{0, {0, 0, 0}}, {0.45f, {-15, 0, 10}}}),
          rest(n.body, Channel::Translation, kBody), hide}});
}

// What sets one fighter file apart from another. The uniform colour tints torso, arms and legs;
// spikedPads matters only when pads is true.
struct FighterLook {
    Vec4 uniform;
    Gear gear;
    Vec4 gearAccent;
    bool pads = false;
    bool spikedPads = false;
};

// Assembles one fighter as a tree: Model carries the legs, torso and flash, and the torso carries
// the head, arms and pads, so these follow its bob and recoil while the legs do not.
GltfWriter Fighter(const FighterLook& look) {
    GltfWriter w;
    const int uniform = w.AddMaterial("Uniform", look.uniform);
    // A white material leaves vertex colours unchanged, so skin, headgear and pads show the
    // colours given in their meshes.
    const int skin = w.AddMaterial("Skin", kWhite);
    // Full emissive white makes the flash bright whatever the lighting.
    const int flash = w.AddMaterial("Flash", kWhite, Vec3{1.0f});
    const int body = w.AddMesh("Body", BodyMesh(), uniform);
    const int head = w.AddMesh("Head", HeadMesh(), skin);
    const int hat = w.AddMesh("Headgear", GearMesh(look.gear, look.gearAccent), skin);
    const int arm = w.AddMesh("Arm", ArmMesh(), uniform);
    const int leg = w.AddMesh("Leg", LegMesh(), uniform);
    const int flashMesh = w.AddMesh("Flash", FlashMesh(), flash);
    FighterNodes n{};
    // An empty root at the feet. Leaning, jumping and falling are animated here, and so move every
    // part together.
    n.model = w.AddNode({"Model", -1, -1, {}, {}, Vec3{1.0f}});
    n.legL = w.AddNode({"LegL", n.model, leg, {-0.17f, 0.8f, 0.0f}, {}, Vec3{1.0f}});
    n.legR = w.AddNode({"LegR", n.model, leg, {0.17f, 0.8f, 0.0f}, {}, Vec3{1.0f}});
    n.body = w.AddNode({"Body", n.model, body, kBody, {}, Vec3{1.0f}});
    // The neck sits at 0.7, slightly below the torso's top at 0.72, so the two meshes overlap.
    n.head = w.AddNode({"Head", n.body, head, {0.0f, 0.7f, 0.0f}, {}, Vec3{1.0f}});
    // Every fighter shares the head; the headgear tells them apart and, like the arms, casts no
    // shadow of its own: each shadow-casting mesh costs a draw in the shadow pass.
    w.AddNode({"Headgear", n.head, hat, {}, {}, Vec3{1.0f}, false});
    // Arms, pads and the flash cast no shadow of their own either.
    n.armL = w.AddNode({"ArmL", n.body, arm, {-0.42f, 0.62f, 0.0f}, {-76, 22, 0}, Vec3{1.0f}, false});
    // Both arms start in the pose of Idle's first key. The left one is also turned 22 degrees
    // inwards, towards the weapon side.
    n.armR = w.AddNode({"ArmR", n.body, arm, {0.42f, 0.62f, 0.0f}, kArmAim, Vec3{1.0f}, false});
    // One mesh serves both shoulders; the opposite rolls of 18 degrees slope each pad down at its
    // outer edge.
    if (look.pads) {
        const int pad = w.AddMesh("ShoulderPad", ShoulderPadMesh(look.spikedPads), skin);
        w.AddNode({"PadL", n.body, pad, {-0.42f, 0.7f, 0.0f}, {0, 0, 18}, Vec3{1.0f}, false});
        w.AddNode({"PadR", n.body, pad, {0.42f, 0.7f, 0.0f}, {0, 0, -18}, Vec3{1.0f}, false});
    }
    // Starts at the hidden position, so the flash is seen only while Hit moves it to the model's
    // origin.
    n.flash = w.AddNode({"Flash", n.model, flashMesh, kHidden, {}, Vec3{1.0f}, false});
    // Must follow the nodes, since the tracks copy the indices stored in n.
    AddFighterAnimations(w, n);
    return w;
}

// ---- guns: the muzzle of each is at the far end along +z ----

GltfWriter Gun(const std::string& name, int kind) {
    MeshBuilder m;
    const Gradient metal{kMetal, Shade(kSteel, 0.8f)};
    // The numbers follow the order of the guns array in All(); the knife, index 4, is reached
    // through default, as any other value would be.
    switch (kind) {
    case 0: // pistol
        m.Box({-0.04f, -0.03f, -0.08f}, {0.04f, 0.05f, 0.2f}, metal);
        m.Place({0.0f, -0.03f, -0.04f}, {-15.0f, 0.0f, 0.0f});
        m.Box({-0.035f, -0.14f, -0.04f}, {0.035f, 0.0f, 0.04f}, Gradient::Solid(kWood));
        break;
    case 1: // rifle
        m.Box({-0.05f, -0.05f, -0.14f}, {0.05f, 0.06f, 0.22f}, metal);
        m.Barrel(0.0f, 0.015f, 0.03f, 0.22f, 0.62f, 6, Gradient::Solid(kMetal));
        m.Box({-0.04f, -0.09f, -0.36f}, {0.04f, 0.04f, -0.14f}, Gradient::Solid(kWood)); // stock
        m.Box({-0.03f, -0.2f, 0.03f}, {0.03f, -0.05f, 0.1f}, Gradient::Solid(kDark));    // magazine
        m.Barrel(0.0f, 0.1f, 0.03f, -0.04f, 0.14f, 6, Gradient::Solid(kDark));           // scope
        break;
    case 2: // blaster: a chunky glowing energy gun
        m.Box({-0.07f, -0.06f, -0.2f}, {0.07f, 0.08f, 0.3f}, {Shade(kGold, 0.7f), kGold});
        // Two barrels of radius 0.032 sit 0.035 to either side, leaving a gap of 0.006 between
        // them. They begin at the body's front, z = 0.3, and end at 0.8.
        m.Barrel(-0.035f, 0.01f, 0.032f, 0.3f, 0.8f, 6, Gradient::Solid(kMetal));
        m.Barrel(0.035f, 0.01f, 0.032f, 0.3f, 0.8f, 6, Gradient::Solid(kMetal));
        m.Box({-0.045f, 0.08f, -0.05f}, {0.045f, 0.13f, 0.22f}, Gradient::Solid(kGlow)); // energy cell
        m.Box({-0.04f, -0.2f, -0.1f}, {0.04f, -0.06f, -0.02f}, Gradient::Solid(kDark));
        break;
    case 3: // bazooka tube of a tower
        // The tube is centred on the origin, reaching 0.8 both ways, and the wider red ring covers
        // its last 0.2 at the muzzle.
        m.Barrel(0.0f, 0.0f, 0.16f, -0.8f, 0.8f, 8, {kDark, kMetal});
        m.Barrel(0.0f, 0.0f, 0.2f, 0.6f, 0.8f, 8, Gradient::Solid(kRed));
        break;
    default: // knife
        m.Box({-0.03f, -0.03f, -0.05f}, {0.03f, 0.03f, 0.1f}, Gradient::Solid(kDark));
        m.Box({-0.06f, -0.05f, 0.1f}, {0.06f, 0.05f, 0.13f}, Gradient::Solid(kGold));
        m.Place({0.0f, 0.0f, 0.13f}, {90.0f, 0.0f, 0.0f}); // the blade is built upright, laid along +z
        // The height of 0.55 becomes the length along +z, so the blade runs from the guard at 0.13
        // to 0.68 and narrows to 15 percent at the tip.
        m.TaperedBox({0.02f, 0.55f, 0.1f}, 0.15f, 0.0f, {kSteel, kWhite});
        break;
    }
    GltfWriter w;
    const int material = w.AddMaterial("Gun", kWhite);
    w.AddNode({name, -1, w.AddMesh(name, m, material), {}, {}, Vec3{1.0f}, false}); // too small to shade
    return w;
}

// ---- towers: stone body, team-coloured top and flag, a gold band per level ----

GltfWriter Tower(const Vec4& team) {
    GltfWriter w;
    const int stone = w.AddMaterial("Stone", kWhite);
    // The top's mesh is white and light grey, so this colour decides how the battlements and flag
    // look.
    const int colour = w.AddMaterial("Team", team);
    const int gold = w.AddMaterial("Level", kWhite);
    MeshBuilder body;
    body.Cylinder(1.7f, 1.4f, 0.0f, 3.6f, 8, {kStoneShade, kStone});
    // Window and door start inside the sloping wall and end outside it. At the window's height the
    // wall's radius is 1.5 to 1.57, between the box's 1.3 and 1.62.
    body.Box({-0.35f, 1.6f, 1.3f}, {0.35f, 2.4f, 1.62f}, Gradient::Solid(kDark));             // window
    body.Box({-0.5f, 0.0f, 1.45f}, {0.5f, 1.2f, 1.75f}, Gradient::Solid(Shade(kWood, 0.7f))); // door
    MeshBuilder top;
    top.Cylinder(1.65f, 1.65f, 3.6f, 4.0f, 8, {Shade(kWhite, 0.8f), kWhite});
    // Eight blocks at 45-degree steps, shifted by half a step, so the first stands at 22.5 degrees
    // and none is centred on the front.
    for (int i = 0; i < 8; ++i) {
        top.Place({0.0f, 4.0f, 0.0f}, {0.0f, 45.0f * static_cast<float>(i) + 22.5f, 0.0f});
        top.Box({-0.32f, 0.0f, 1.3f}, {0.32f, 0.45f, 1.65f}, {Shade(kWhite, 0.85f), kWhite}); // battlements
    }
    // Pole and flag share this placement. The flag begins at x = 0.05, the pole's radius, so it
    // touches the pole, and its top edge at 2.15 is just below the pole's end at 2.2.
    top.Place({1.2f, 4.0f, -1.0f});
    top.Cylinder(0.05f, 0.05f, 0.0f, 2.2f, 5, Gradient::Solid(Shade(kWood, 0.8f)));
    top.Box({0.05f, 1.6f, -0.02f}, {0.95f, 2.15f, 0.02f}, Gradient::Solid(kWhite)); // flag
    MeshBuilder band;
    // Built at y = 0 so that the node's position alone decides the height of the band.
    band.Cylinder(1.6f, 1.6f, 0.0f, 0.22f, 8, {Shade(kGold, 0.8f), kGold});
    const int m = w.AddNode({"Tower", -1, -1, {}, {}, Vec3{1.0f}});
    w.AddNode({"Body", m, w.AddMesh("TowerBody", body, stone), {}, {}, Vec3{1.0f}});
    w.AddNode({"Top", m, w.AddMesh("TowerTop", top, colour), {}, {}, Vec3{1.0f}});
    const int bandMesh = w.AddMesh("LevelBand", band, gold);
    // The wall's radius at y = 0.5 is about 1.66, so the band's own 1.6 would be buried. Scaling x
    // and z by 1.07 gives 1.71, just outside the wall, while the band's height stays 0.22.
    w.AddNode({"Level1", m, bandMesh, {0.0f, 0.5f, 0.0f}, {}, Vec3{1.07f, 1.0f, 1.07f}});
    return w;
}

} // namespace

// Returns 23 files in a fixed order: six levels, nine bots, the tower owner, five guns and two
// towers.
std::vector<ShippedModels::File> ShippedModels::All() {
    std::vector<File> files;
    const Gear levelGear[6] = {Gear::Cap, Gear::Bandana, Gear::Helmet, Gear::Beret, Gear::Crest, Gear::Crown};
    for (int level = 0; level < 6; ++level) {
        // File names count from 1 while the tables count from 0. Pads begin at index 4, so
        // fighter_5 and fighter_6 have them, without spikes.
        files.push_back({"fighter_" + std::to_string(level + 1) + ".glb",
                         Fighter({kLevel[level], levelGear[level], kLevel[level], level >= 4, false})});
    }
    files.push_back({"bot_gun.glb", Fighter({kBotGun, Gear::BotHelmet, kBotGun, true, true})});
    // The bandana ignores its accent, so it stays red here as on fighter_2; the uniform and the
    // spiked pads make the difference.
    files.push_back({"bot_knife.glb", Fighter({kBotKnife, Gear::Bandana, kDark, true, true})});
    files.push_back({"bot_sentry.glb", Fighter({kBotSentry, Gear::SentryHelmet, kDark, true, false})});
    files.push_back({"bot_rocket.glb", Fighter({kBotRocket, Gear::SentryHelmet, kDark, true, true})});
    files.push_back({"bot_owner.glb", Fighter({kBotOwner, Gear::OwnerHat, kBotOwner, true, true})});
    files.push_back({"bot_boss.glb", Fighter({kBotBoss, Gear::Crown, kGold, true, true})});
    files.push_back({"bot_boss_meadow.glb", Fighter({kBotBossMeadow, Gear::Horns, kBone, true, true})});
    files.push_back({"bot_boss_city.glb", Fighter({kBotBossCity, Gear::Visor, kGlow, true, true})});
    files.push_back({"bot_boss_snow.glb", Fighter({kBotBossSnow, Gear::Icicles, kIce, true, false})});
    files.push_back({"tower_owner.glb", Fighter({kTeamPlayer, Gear::OwnerHat, kTeamPlayer, true, false})});
    const char* guns[5] = {"Pistol", "Rifle", "Blaster", "Bazooka", "Knife"};
    for (int g = 0; g < 5; ++g) {
        std::string file = guns[g];
        // Only the file name is lowered: "Pistol" gives gun_pistol.glb, while its node and mesh
        // keep the capital. The cast to unsigned char is needed because tolower is undefined for
        // negative values other than EOF.
        for (char& c : file) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        files.push_back({"gun_" + file + ".glb", Gun(guns[g], g)});
    }
    // Both towers have the same geometry; only the team colour differs.
    files.push_back({"tower_player.glb", Tower(kTeamPlayer)});
    files.push_back({"tower_enemy.glb", Tower(kTeamEnemy)});
    return files;
}

} // namespace modelgen
