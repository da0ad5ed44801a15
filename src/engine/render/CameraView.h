#pragma once

#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/render/Affine2.h"

namespace Engine
{

/// An orthographic camera looking along +z at the x-y plane. Screen points are in pixels of the camera's
/// target with the origin at the lower-left corner (x right, y up); z of a screen point is the distance in
/// front of the camera.
struct CameraView
{
    Vector3 position{0, 0, -10};
    /// Half the height of the visible area, in world units.
    float orthographicSize = 5;
    Color backgroundColor{49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 1};
    /// Whether drawing starts by filling the target with the background colour.
    bool clear = true;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    /// Size in pixels of what the camera draws into; the renderer sets it from the target.
    int pixelWidth = 1;
    int pixelHeight = 1;

    float Aspect() const { return pixelHeight > 0 ? float(pixelWidth) / float(pixelHeight) : 1.0f; }
    /// Screen pixels per world unit.
    float PixelsPerUnit() const { return orthographicSize > 0 ? pixelHeight / (2 * orthographicSize) : 1.0f; }
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// A ray along the view direction that starts at the near plane under the screen point.
    Ray ScreenPointToRay(Vector2 screen) const;
    /// The visible part of the x-y plane.
    Rect WorldRect() const;
    /// Whether a world rectangle overlaps the visible area (edges touching count as visible).
    bool IsVisible(const Rect& worldBounds) const;
    /// World to target pixels with the origin at the top-left corner and y down, as backends draw.
    Affine2 WorldToTargetPixels() const;
};

} // namespace Engine
