#pragma once

namespace Engine
{

/// Registers the animation assets with the resource loader (later calls do nothing), each loaded once and
/// shared: AnimationClip from "<path>.clip.json", AnimatorController from "<path>.controller.json" and
/// TimelineAsset from "<path>.timeline.json" (docs/animation-assets.md). Clips that a controller or timeline
/// names are read relative to its file. A file with faulty entries loads without them (each reported); one
/// that is missing or not JSON does not load.
void RegisterAnimationAssetKinds();

} // namespace Engine
