/*
 * Converts between camera pixels, world units and the y-down pixels of drawing backends. The
 * conversions share the scale from PixelsPerUnit and take `position` as the centre of the picture.
 */
#include "engine/render/CameraView.h"

namespace Engine
{

Vector3 CameraView::ScreenToWorldPoint(Vector3 screen) const
{
    float ppu = PixelsPerUnit();
    return {position.x + (screen.x - pixelWidth * 0.5f) / ppu, position.y + (screen.y - pixelHeight * 0.5f) / ppu,
            position.z + screen.z};
}

Vector3 CameraView::WorldToScreenPoint(Vector3 world) const
{
    float ppu = PixelsPerUnit();
    return {(world.x - position.x) * ppu + pixelWidth * 0.5f, (world.y - position.y) * ppu + pixelHeight * 0.5f,
            world.z - position.z};
}

Ray CameraView::ScreenPointToRay(Vector2 screen) const
{
    return {ScreenToWorldPoint({screen.x, screen.y, nearClipPlane}), {0, 0, 1}};
}

Rect CameraView::WorldRect() const
{
    float halfHeight = orthographicSize;
    float halfWidth = orthographicSize * Aspect();
    return {position.x - halfWidth, position.y - halfHeight, 2 * halfWidth, 2 * halfHeight};
}

bool CameraView::IsVisible(const Rect& b) const
{
    Rect v = WorldRect();
    return b.xMax() >= v.x && b.x <= v.xMax() && b.yMax() >= v.y && b.y <= v.yMax();
}

Affine2 CameraView::WorldToTargetPixels() const
{
    // y is negated because target rows grow downwards. At 720 pixels high and size 5 a unit is 72
    // pixels, so a point 5 units above the camera lands on row 360 - 5 * 72 = 0.
    float ppu = PixelsPerUnit();
    return {ppu, 0, 0, -ppu, pixelWidth * 0.5f - position.x * ppu, pixelHeight * 0.5f + position.y * ppu};
}

} // namespace Engine
