/*
 * Turns two text resources into scene objects and a grid of solid cells. ReadRows and ReadLegend
 * must both succeed before Awake builds anything; otherwise the grid stays 0 by 0 and IsSolid
 * answers false everywhere. Awake then walks the cells, marks `_solid` and creates tiles and
 * template copies, and BuildColliders afterwards reads the finished grid through IsSolid. `_solid`
 * is stored row by row from the bottom, so its index depends on `_width`, which is set before the
 * first write.
 */
#include "bonus/StageMap.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/SceneFile.h"
#include "engine/world/World.h"

#include <algorithm>
#include <map>
#include <set>

namespace Oskelle
{

void StageSymbol::Bind(Engine::TypeBuilder<StageSymbol>& t)
{
    t.Field("symbol", &StageSymbol::symbol)
        .Field("sprite", &StageSymbol::sprite)
        .Field("sortingOrder", &StageSymbol::sortingOrder)
        .Field("solid", &StageSymbol::solid)
        .Field("objectTemplate", &StageSymbol::objectTemplate)
        .Field("offset", &StageSymbol::offset);
}

void StageLegend::Bind(Engine::TypeBuilder<StageLegend>& t)
{
    t.Field("symbols", &StageLegend::symbols);
}

void StageMap::Bind(Engine::TypeBuilder<StageMap>& t)
{
    t.Field("map", &StageMap::map)
        .Field("legend", &StageMap::legend)
        .Field("maxColliderWidth", &StageMap::maxColliderWidth);
}

bool StageMap::IsSolid(int column, int row) const
{
    // The column needs its own check: in a grid 10 wide, column 10 of row 0 would otherwise read
    // index 10, which is column 0 of row 1.
    if (column < 0 || row < 0 || column >= _width || row >= _height)
        return false;
    return _solid[static_cast<std::size_t>(row * _width + column)];
}

bool StageMap::ReadRows(std::vector<Row>& rows) const
{
    if (!map)
    {
        Engine::Log::Error("Bonus: stage map \"{}\" of \"{}\" cannot be read; the stage stays empty", map.path,
                           gameObject().Path());
        return false;
    }
    std::string_view text = map->text;
    int number = 0;
    while (!text.empty())
    {
        ++number;
        // Without a further newline `end` is npos: the line is all that remains and the text
        // becomes empty, which ends the loop. A newline at the very end therefore adds no extra
        // row.
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A carriage return left on the line would count as a cell and be looked up in the legend.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Comment lines make no row but have already been counted, so line numbers in warnings
        // match the file.
        if (line.starts_with("//"))
            continue;
        rows.push_back({std::string(line), number});
    }
    // Blank lines at the end of the file are no rows.
    while (!rows.empty() && rows.back().cells.find_first_not_of(" ") == std::string::npos)
        rows.pop_back();
    // Only after the trimming, which works at the end of the list, does index 0 become the bottom
    // row.
    std::reverse(rows.begin(), rows.end());
    return true;
}

bool StageMap::ReadLegend(StageLegend& out) const
{
    if (!legend)
    {
        Engine::Log::Error("Bonus: stage legend \"{}\" of \"{}\" cannot be read; the stage stays empty", legend.path,
                           gameObject().Path());
        return false;
    }
    std::string source = legend.path + ".json";
    auto json = Engine::Json::ParseOrLog(legend->text, source);
    if (!json || !json->is_object())
    {
        // Only the wrong-shape case is reported here; a null result comes back from ParseOrLog.
        if (json)
            Engine::Log::Error("{}: a stage legend is an object {{\"symbols\": [...]}}", source);
        return false;
    }
    // Entries that do not read are reported; the others still count. Sprites and templates load as in scene files.
    Engine::SceneFileReader reader(source);
    Engine::Registry::ReadRecord(out, *json, reader);
    return true;
}

void StageMap::Awake()
{
    std::vector<Row> rows;
    StageLegend symbols;
    if (!ReadRows(rows) || !ReadLegend(symbols))
        return;

    // Points into `symbols.symbols`, so that vector must stay unchanged while the map is in use.
    // When a character is listed twice, the later entry wins.
    std::map<char, const StageSymbol*> bySymbol;
    for (const StageSymbol& s : symbols.symbols)
    {
        if (s.symbol.size() != 1)
        {
            Engine::Log::Warning("Bonus: stage legend \"{}\": the symbol \"{}\" is not one character; left out",
                                 legend.path, s.symbol);
            continue;
        }
        bySymbol[s.symbol[0]] = &s;
    }

    // Rows may differ in length: the longest sets the width, and the cells a shorter row lacks
    // stay not solid.
    _height = static_cast<int>(rows.size());
    _width = 0;
    for (const Row& row : rows)
        _width = std::max(_width, static_cast<int>(row.cells.size()));
    _solid.assign(static_cast<std::size_t>(_width * _height), false);

    const Engine::Vector3 origin = transform().position();
    std::set<char> unknown;
    for (int r = 0; r < _height; ++r)
    {
        const std::string& row = rows[static_cast<std::size_t>(r)].cells;
        for (int c = 0; c < static_cast<int>(row.size()); ++c)
        {
            const char ch = row[static_cast<std::size_t>(c)];
            if (ch == '.' || ch == ' ')
                continue;
            auto found = bySymbol.find(ch);
            if (found == bySymbol.end())
            {
                // `insert` reports true only for a new character, so each unknown one is logged
                // once, at its first place counted from the bottom row.
                if (unknown.insert(ch).second)
                    Engine::Log::Warning("Bonus: stage map \"{}\", line {}, column {}: no symbol \"{}\" in the legend",
                                         map.path, rows[static_cast<std::size_t>(r)].line, c + 1, std::string(1, ch));
                continue;
            }
            const StageSymbol& s = *found->second;
            // With no offset, column 3 of row 0 gives (3.5, 0.5). The offset shifts the sprite and
            // the template copy but not the solid cell.
            const Engine::Vector2 cell{static_cast<float>(c) + 0.5f + s.offset.x,
                                       static_cast<float>(r) + 0.5f + s.offset.y};
            if (s.solid)
                _solid[static_cast<std::size_t>(r * _width + c)] = true;
            if (s.sprite)
            {
                Engine::GameObject& tile = gameObject().CreateChild(s.symbol);
                tile.transform().SetLocalPosition({cell.x, cell.y, 0});
                auto& renderer = tile.AddComponent<Engine::SpriteRenderer>();
                renderer.SetSprite(s.sprite);
                renderer.sortingOrder = s.sortingOrder;
            }
            // The tile above is placed relative to the map's object, whereas a template copy gets
            // `origin` added to its cell position.
            if (s.objectTemplate)
                if (Engine::GameObject* thing = Engine::Component::world().Instantiate(
                        *s.objectTemplate.asset, origin + Engine::Vector3{cell.x, cell.y, 0},
                        Engine::Quaternion::Identity()))
                {
                    // Part of the stage, not a copy: named as its template names it ("Player").
                    std::string name = thing->name();
                    // The suffix is 7 characters long: "Player(Clone)" becomes "Player", the name
                    // SideScrollingCamera searches for.
                    if (name.ends_with("(Clone)"))
                        thing->SetName(name.substr(0, name.size() - 7));
                }
        }
    }
    BuildColliders();
}

void StageMap::BuildColliders()
{
    struct Box
    {
        int column, row, width, height;
    };
    // At least 1, because a limit of 0 would give runs of width 0 and the column loop would never
    // advance. With a limit of 3, a run of 7 cells is cut into 3, 3 and 1.
    const int widest = std::max(1, maxColliderWidth);
    std::vector<Box> boxes;
    // Runs of solid cells along each row, cut at the widest; a run that continues the one just below (same
    // columns) makes that box taller.
    std::map<std::pair<int, int>, std::size_t> openBelow; // (column, width) -> box reaching the row below
    for (int r = 0; r < _height; ++r)
    {
        std::map<std::pair<int, int>, std::size_t> open;
        for (int c = 0; c < _width;)
        {
            if (!IsSolid(c, r))
            {
                ++c;
                continue;
            }
            int w = 0;
            while (c + w < _width && w < widest && IsSolid(c + w, r))
                ++w;
            // Column and width must both match. A run of 2 above a run of 3 starts a new box even
            // when both begin at the same column.
            auto below = openBelow.find({c, w});
            if (below != openBelow.end())
            {
                boxes[below->second].height++;
                open[{c, w}] = below->second;
            }
            else
            {
                open[{c, w}] = boxes.size();
                boxes.push_back({c, r, w, 1});
            }
            c += w;
        }
        // Replaced rather than merged, so a box not continued in this row is closed and cannot
        // grow across a gap.
        openBelow = std::move(open);
    }
    for (const Box& b : boxes)
    {
        // The collider's object stands at the bottom centre of its box: what lies above or below a wall or a
        // floor is judged from there.
        Engine::GameObject& solid = gameObject().CreateChild("Solid");
        // The offset lifts the box by half its height. A box at column 4, row 0, 3 wide and 2 high
        // has its object at (5.5, 0) and offset (0, 1), covering x 4 to 7 and y 0 to 2.
        solid.transform().SetLocalPosition(
            {static_cast<float>(b.column) + static_cast<float>(b.width) / 2, static_cast<float>(b.row), 0});
        auto& box = solid.AddComponent<Engine::BoxCollider2D>();
        box.SetSize({static_cast<float>(b.width), static_cast<float>(b.height)});
        box.SetOffset({0, static_cast<float>(b.height) / 2});
    }
}

ENGINE_REGISTER_TYPE(StageMap);

} // namespace Oskelle
