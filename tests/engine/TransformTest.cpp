// Transforms: y up, z forward, x right; Euler degrees x pitch, y yaw, z roll,
// applied roll, then pitch, then yaw.
#include "EngineTestSupport.h"
#include "engine/math/Math.h"

namespace {

// Compares each component on its own with an absolute tolerance, which leaves room for float
// rounding in composed rotations.
void expectNear(eng::Vec3 got, eng::Vec3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
    EXPECT_NEAR(got.z, want.z, tol) << "z";
}

// Angles compared modulo 360.
void expectAnglesNear(eng::Vec3 got, eng::Vec3 want, float tol = 1e-2f) {
    // Takes the shorter way round the circle: 359 and 1 differ by 358, and min(358, 2) gives 2.
    // The fmod first removes whole turns from larger differences.
    auto diff = [](float a, float b) {
        float d = std::fmod(std::fabs(a - b), 360.0f);
        return std::min(d, 360.0f - d);
    };
    EXPECT_LT(diff(got.x, want.x), tol) << "pitch " << got.x << " vs " << want.x;
    EXPECT_LT(diff(got.y, want.y), tol) << "yaw " << got.y << " vs " << want.y;
    EXPECT_LT(diff(got.z, want.z), tol) << "roll " << got.z << " vs " << want.z;
}

class TransformTest : public enginetest::EngineTest {};

TEST_F(TransformTest, YawTurnsForwardToTheRight) {
    eng::GameObject& truck = engine().createObject("Truck");
    expectNear(truck.transform().forward(), {0, 0, 1});
    truck.transform().setEulerAngles({0, 90, 0});
    expectNear(truck.transform().forward(), {1, 0, 0});
    expectNear(truck.transform().right(), {0, 0, -1});
    expectNear(truck.transform().up(), {0, 1, 0});
}

// Rotating `in` by the Euler angles must give `out`.
struct EulerCase {
    eng::Vec3 euler;
    eng::Vec3 in;
    eng::Vec3 out;
    friend void PrintTo(const EulerCase& c, std::ostream* os) {
        *os << "euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ") * (" << c.in.x
            << ", " << c.in.y << ", " << c.in.z << ")";
    }
};

class EulerDirectionTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerDirectionTest, RotatesTheVectorAsTheAxesSay) {
    expectNear(eng::Quat::euler(GetParam().euler) * GetParam().in, GetParam().out);
}

// Quarter turns carry axes onto axes, so a wrong order ends on a different axis and not just
// slightly off. With {90, 0, 90}, pitching before rolling would leave right pointing up instead of
// forward. In the last case roll leaves forward alone, pitch turns it down, and yaw leaves down
// alone.
INSTANTIATE_TEST_SUITE_P(
    Axes, EulerDirectionTest,
    ::testing::Values(
        EulerCase{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},  // yaw right
        EulerCase{{90, 0, 0}, {0, 0, 1}, {0, -1, 0}}, // pitch down
        EulerCase{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},  // roll
        EulerCase{{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
        // Order: roll turns right into up, then pitch turns up into forward.
        EulerCase{{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
        // Pitch turns up into forward, then yaw turns forward into right.
        EulerCase{{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
        // All three: roll (right -> up), pitch (up -> forward), yaw (forward -> right).
        EulerCase{{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
        EulerCase{{90, 90, 90}, {0, 0, 1}, {0, -1, 0}}));

class EulerRoundTripTest : public ::testing::TestWithParam<eng::Vec3> {};

TEST_P(EulerRoundTripTest, EulerAnglesGiveBackTheAngles) {
    const eng::Vec3 e = GetParam();
    // The comparison ignores whole turns, so an input of -20 may come back as 340.
    expectAnglesNear(eng::Quat::euler(e).eulerAngles(), e);
    // And the rotation they name is the same one.
    const eng::Quat q = eng::Quat::euler(e);
    EXPECT_LT(eng::Quat::angle(eng::Quat::euler(q.eulerAngles()), q), 1e-2f);
}

// The pitches stay within 90 degrees of level. Beyond that two triples name one rotation, for
// example (100, 0, 0) and (80, 180, 180), and the angles need not come back as given.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTripTest,
                         ::testing::Values(eng::Vec3{0, 0, 0}, eng::Vec3{0, 90, 0},
                                           eng::Vec3{30, 45, 10}, eng::Vec3{-20, 200, 300},
                                           eng::Vec3{10, -30, 0}, eng::Vec3{80, 170, -60},
                                           eng::Vec3{-85, 10, 20}, eng::Vec3{0, 0, 180}));

TEST(QuatAngleTest, MeasuresTheAngleBetweenRotationsDownToZero) {
    const eng::Quat q = eng::Quat::euler(30, 45, 10);
    EXPECT_LT(eng::Quat::angle(q, q), 1e-3f);
    // Negating all four components gives the same rotation, so the measure has to ignore the sign
    // of the dot product.
    EXPECT_LT(eng::Quat::angle(q, eng::Quat{-q.x, -q.y, -q.z, -q.w}), 1e-3f)
        << "q and -q are the same rotation";
    EXPECT_NEAR(eng::Quat::angle(eng::Quat::identity(), eng::Quat::euler(0, 90, 0)), 90, 1e-3);
    // The yaws are 340 degrees apart one way and 20 the other; the shorter way counts.
    EXPECT_NEAR(eng::Quat::angle(eng::Quat::euler(0, 170, 0), eng::Quat::euler(0, -170, 0)), 20,
                1e-3);
    // Guards small angles. The cosine of half of 0.01 degrees is about 1 - 4e-9, which rounds to
    // exactly 1 in a float, so an arccosine of a float dot product would return 0 and miss the
    // tolerance.
    EXPECT_NEAR(eng::Quat::angle(q, q * eng::Quat::angleAxis(0.01f, eng::Vec3::up())), 0.01, 1e-3);
}

TEST(EulerAnglesTest, AnglesComeBackInZeroTo360) {
    const eng::Vec3 e = eng::Quat::euler(-20, -30, -40).eulerAngles();
    // Zero is allowed and 360 is not, so a full turn has a single form. The inputs -20, -30 and
    // -40 become 340, 330 and 320.
    for (float a : {e.x, e.y, e.z}) {
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, 360.0f);
    }
    expectAnglesNear(e, {340, 330, 320});
}

TEST_F(TransformTest, StraightUpPitchStillRoundTripsTheRotation) {
    // At a pitch of 90, yaw and roll turn about the same line, and only their difference matters:
    // (90, 30, 20) is the same rotation as (90, 10, 0). The test therefore compares rotations, not
    // angles, and allows a wider error.
    const eng::Quat q = eng::Quat::euler(90, 30, 20);
    EXPECT_LT(eng::Quat::angle(eng::Quat::euler(q.eulerAngles()), q), 1e-1f);
}

TEST_F(TransformTest, ChildOfARotatedScaledParentMapsLocalToWorld) {
    eng::GameObject& trailer = engine().createObject("Trailer");
    trailer.transform().setLocalPosition({10, 0, 0});
    trailer.transform().setLocalEulerAngles({0, 90, 0});
    trailer.transform().setLocalScale({2, 2, 2});
    eng::GameObject& box = engine().createObject("Box", &trailer);
    box.transform().setLocalPosition({1, 0, 0});

    // Local +x of a parent turned right is world -z; scaled by 2.
    expectNear(box.transform().position(), {10, 0, -2});
    expectNear(box.transform().forward(), {1, 0, 0});
    expectAnglesNear(box.transform().eulerAngles(), {0, 90, 0});
    expectNear(box.transform().localPosition(), {1, 0, 0});

    // Setting a world position has to undo the parent: the offset (0, 0, 4) turned back by 90
    // degrees is (-4, 0, 0), and divided by the scale of 2 it is (-2, 0, 0).
    box.transform().setPosition({10, 0, 4});
    expectNear(box.transform().localPosition(), {-2, 0, 0});
    expectNear(box.transform().position(), {10, 0, 4});

    // A world rotation of zero means that the local one cancels the parent's yaw of 90, which
    // reads back as 270.
    box.transform().setRotation(eng::Quat::euler(0, 0, 0));
    expectAnglesNear(box.transform().localEulerAngles(), {0, 270, 0});
    expectNear(box.transform().forward(), {0, 0, 1});

    // A grandchild composes both levels.
    eng::GameObject& lid = engine().createObject("Lid", &box);
    // The box is level in the world now but still has the trailer's scale, so one unit up becomes
    // two: (10, 0 + 2, 4).
    lid.transform().setLocalPosition({0, 1, 0});
    expectNear(lid.transform().position(), {10, 2, 4});
    expectNear(trailer.transform().inverseTransformPoint(lid.transform().position()), {-2, 1, 0});
    expectNear(trailer.transform().transformPoint({-2, 1, 0}), {10, 2, 4});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
    eng::GameObject& trailer = engine().createObject("Trailer");
    trailer.transform().setLocalPosition({5, 0, 0});
    trailer.transform().setLocalEulerAngles({0, 90, 0});
    eng::GameObject& crate = engine().createObject("Crate");
    crate.transform().setLocalPosition({5, 0, 3});

    // By default the world pose is kept and the local one is worked out anew. The crate lies 3
    // ahead of the trailer along world z, which is -3 along the x axis of a parent turned right.
    crate.transform().setParent(&trailer.transform());
    EXPECT_EQ(crate.parent(), &trailer);
    expectNear(crate.transform().position(), {5, 0, 3});
    expectNear(crate.transform().localPosition(), {-3, 0, 0});
    expectNear(crate.transform().forward(), {0, 0, 1});
    EXPECT_EQ(engine().activeScene().roots().size(), 1u);

    // With false the local values are kept instead, so the local (-3, 0, 0) becomes the world
    // position and the crate jumps.
    crate.transform().setParent(nullptr, false);
    EXPECT_EQ(crate.parent(), nullptr);
    expectNear(crate.transform().position(), {-3, 0, 0});
    EXPECT_EQ(engine().activeScene().roots().size(), 2u);
}

TEST_F(TransformTest, ParentingUnderADescendantIsRefused) {
    eng::GameObject& a = engine().createObject("A");
    eng::GameObject& b = engine().createObject("B", &a);
    // Accepting this would close a loop of parents. The refusal must also leave both existing
    // links as they were, which the next two checks cover.
    EXPECT_THROW(a.transform().setParent(&b.transform()), std::logic_error);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(a.parent(), nullptr);
}

TEST_F(TransformTest, RotateAboutOwnAxisDiffersFromWorldAxis) {
    eng::GameObject& self = engine().createObject("Self");
    eng::GameObject& world = engine().createObject("World");
    for (eng::GameObject* go : {&self, &world}) {
        go->transform().setEulerAngles({0, 90, 0}); // facing +x
    }
    // Own x axis is world -z: pitching about it tips the nose down.
    self.transform().rotate(eng::Vec3::right(), 90, eng::Space::Self);
    expectNear(self.transform().forward(), {0, -1, 0});
    expectNear(self.transform().up(), {1, 0, 0});
    // The world x axis is the direction it faces: it rolls instead.
    world.transform().rotate(eng::Vec3::right(), 90, eng::Space::World);
    expectNear(world.transform().forward(), {1, 0, 0});
    expectNear(world.transform().up(), {0, 0, 1});
}

TEST_F(TransformTest, RotateUnderARotatedParentUsesTheRightAxes) {
    eng::GameObject& parent = engine().createObject("Parent");
    parent.transform().setEulerAngles({0, 90, 0});
    eng::GameObject& child = engine().createObject("Child", &parent);
    // The yaw about world up adds to the 90 degrees inherited from the parent, so the child faces
    // 180, which is -z.
    child.transform().rotate(eng::Vec3::up(), 90, eng::Space::World);
    expectNear(child.transform().forward(), {0, 0, -1});
    // Facing -z, its own right is world -x. Turning about world +x instead would tip the nose up,
    // not down.
    child.transform().rotate(eng::Vec3::right(), 90, eng::Space::Self);
    expectNear(child.transform().forward(), {0, -1, 0});
}

TEST_F(TransformTest, RotateAroundMovesAndTurnsAboutThePoint) {
    eng::GameObject& go = engine().createObject("Crane");
    go.transform().setPosition({2, 0, 0});
    // The offset from the point, (1, 0, 0), turns to (0, 0, -1), giving the position (1, 0, -1).
    // The second call turns it on to (-1, 0, 0), which gives the origin. The object's own facing
    // turns by the same 90 degrees each time.
    go.transform().rotateAround({1, 0, 0}, eng::Vec3::up(), 90);
    expectNear(go.transform().position(), {1, 0, -1});
    expectNear(go.transform().forward(), {1, 0, 0});
    go.transform().rotateAround({1, 0, 0}, eng::Vec3::up(), 90);
    expectNear(go.transform().position(), {0, 0, 0});
    expectNear(go.transform().forward(), {0, 0, -1});
}

TEST_F(TransformTest, ChangeStampFollowsAncestors) {
    eng::GameObject& parent = engine().createObject("Parent");
    eng::GameObject& child = engine().createObject("Child", &parent);
    const std::uint64_t before = child.transform().changeStamp();
    // Only the parent changes, yet the child's stamp has to rise, because the child's world pose
    // moves with it. A stamp that covered just local changes would miss this.
    parent.transform().setLocalPosition({0, 1, 0});
    const std::uint64_t afterParent = child.transform().changeStamp();
    EXPECT_GT(afterParent, before);
    EXPECT_EQ(child.transform().changeStamp(), afterParent) << "reading does not bump it";
}

} // namespace
