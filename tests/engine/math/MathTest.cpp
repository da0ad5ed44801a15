/*
 * Pins the conventions of the engine's quaternions and its HSV conversion: the order of Euler
 * turns, the blending path, and the direction of the hue circle. Rotations are mostly judged by
 * what they do to a direction vector, with ExpectNear absorbing float error for each component.
 */
#include "engine/math/Math.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace
{

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Quaternion, EulerAppliesZThenXThenY)
{
    // z 90 turns right into up; x 90 then turns up into forward; y 90 then turns forward into right.
    Quaternion q = Quaternion::Euler(90, 90, 90);
    ExpectNear(q * Vector3::Right(), Vector3::Right());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up());
}

TEST(Quaternion, EulerAnglesRoundTrip)
{
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 0, 270}, {45, 300, 12}, {350, 1, 359}};
    for (Vector3 e : cases)
    {
        Quaternion q = Quaternion::Euler(e);
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        // The rotations are compared, not the angles, because different Euler triples can describe
        // one rotation.
        EXPECT_LT(Quaternion::Angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
    ExpectNear(Quaternion::Euler(10, 20, 30).EulerAngles(), {10, 20, 30});
}

TEST(Quaternion, LerpTakesTheShortWayAndStaysNormalized)
{
    const Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 0, 90);
    EXPECT_NEAR(Quaternion::Lerp(a, b, 0.5f).EulerAngles().z, 45, 1e-3f);
    // The same rotation written with the opposite sign is met the short way, not through 180.
    const Quaternion flipped{-b.x, -b.y, -b.z, -b.w};
    EXPECT_NEAR(Quaternion::Lerp(a, flipped, 0.5f).EulerAngles().z, 45, 1e-3f);
    // Over 170 degrees a plain weighted sum would shrink to a squared length of about 0.62, so
    // this case exposes a missing normalization.
    const Quaternion q = Quaternion::Lerp(a, Quaternion::Euler(0, 0, 170), 0.3f);
    EXPECT_NEAR(Quaternion::Dot(q, q), 1, 1e-5f);
    EXPECT_LT(Quaternion::Angle(Quaternion::Lerp(a, b, 1), b), 0.01f);
}

TEST(Quaternion, LookAndFromTo)
{
    ExpectNear(Quaternion::LookRotation(Vector3::Right()) * Vector3::Forward(), Vector3::Right());
    ExpectNear(Quaternion::FromToRotation(Vector3::Up(), {-1, 0, 0}) * Vector3::Up(), {-1, 0, 0});
    // Opposite vectors have a zero cross product and so give no turning axis; FromToRotation still
    // has to choose one.
    ExpectNear(Quaternion::FromToRotation(Vector3::Up(), {0, -1, 0}) * Vector3::Up(), {0, -1, 0});
}

} // namespace

TEST(Color, HSVToRGBWalksTheHueCircle)
{
    EXPECT_EQ(Color::HSVToRGB(0, 1, 1), (Color{1, 0, 0, 1}));
    EXPECT_EQ(Color::HSVToRGB(1, 1, 1), (Color{1, 0, 0, 1}));
    // Hue 0.25 is 1.5 sixths of the circle, halfway from yellow to green, so red has dropped to
    // 0.5.
    EXPECT_EQ(Color::HSVToRGB(0.25f, 1, 1), (Color{0.5f, 1, 0, 1}));
    EXPECT_EQ(Color::HSVToRGB(0.5f, 1, 0.5f), (Color{0, 0.5f, 0.5f, 1}));
    EXPECT_EQ(Color::HSVToRGB(0.7f, 0, 0.25f), (Color{0.25f, 0.25f, 0.25f, 1}));
}
