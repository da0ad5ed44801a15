#pragma once

#include "engine/assets/Assets.h"
#include "engine/math/Math.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/world/SceneFile.h"

#include <string>
#include <vector>

namespace Oskelle
{

/// What one character of a stage map stands for (see docs/bonus.md): a picture, a solid square, an object made
/// from a template, or several of these.
struct StageSymbol
{
    /// One character.
    std::string symbol;
    /// Drawn at the cell's centre plus `offset`, by its own pivot; none draws nothing.
    Engine::AssetRef<Engine::Sprite> sprite;
    int sortingOrder = 0;
    /// The cell is part of the stage's ground and walls.
    bool solid = false;
    /// Copied into the scene at the cell's centre plus `offset`.
    Engine::AssetRef<Engine::ObjectTemplate> objectTemplate;
    Engine::Vector2 offset;

    static void Bind(Engine::TypeBuilder<StageSymbol>& t);
};

/// The symbols of stage maps, shared by every stage: a JSON text resource {"symbols": [...]}.
struct StageLegend
{
    std::vector<StageSymbol> symbols;
    static void Bind(Engine::TypeBuilder<StageLegend>& t);
};

/// Builds a stage from a text grid when it awakes: each character is a cell of one unit, the last line is the
/// bottom row, and the map's object stands at the lower-left corner of that row's first cell. Pictures become
/// sprites under the map's object, solid cells become a few box colliders (runs of solid cells joined into
/// rectangles at most `maxColliderWidth` cells wide), and templates are copied into the scene. '.' and ' '
/// are empty; a line that starts with "//" is a comment.
class StageMap : public Engine::Component
{
public:
    /// The grid, a text resource ("Bonus/Stages/1-1").
    Engine::AssetRef<Engine::TextAsset> map;
    /// The symbols, a JSON text resource ("Bonus/Stages/Legend").
    Engine::AssetRef<Engine::TextAsset> legend;
    int maxColliderWidth = 3;

    static void Bind(Engine::TypeBuilder<StageMap>& t);

    /// Columns and rows of the grid built.
    int width() const { return _width; }
    int height() const { return _height; }
    /// Whether the cell (column from the left, row from the bottom) is solid; false outside the grid.
    bool IsSolid(int column, int row) const;

    void Awake() override;

private:
    struct Row
    {
        std::string cells;
        int line; ///< in the file, from 1
    };
    /// The grid's lines from the bottom row up; false (logged) when the map is missing.
    bool ReadRows(std::vector<Row>& rows) const;
    bool ReadLegend(StageLegend& out) const;
    void BuildColliders();

    std::vector<bool> _solid;
    int _width = 0, _height = 0;
};

} // namespace Oskelle
