#pragma once

#include "engine/core/JsonWriter.h"
#include "engine/core/TextPieces.h"
#include "leveldata/LevelData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Oskelle
{

/// The level data file's text, made again after a change from what the change touched. Every task's own text
/// is kept in two parts, its fields before its children and those after, and the tree's text is kept in
/// chunks of about ChunkBytes; a task whose ID, parent path or state IDs changed gets its own text made again,
/// and the chunk holding it is joined again. Snapshots are kept with their text and written again when they
/// differ from the kept copy; the record's small fields are written afresh. The pieces are, byte for byte,
/// the text that writing the whole record gives.
///
/// A task's states and transitions, and the tree's shape, are taken to be as they were until TreeChanged(),
/// which the compiled tree needs as well; a change of shape that the walk sees (a list that moved or has
/// another length, another record in a node's place) makes the whole text again.
class LevelData::FileText
{
public:
    static constexpr size_t ChunkBytes = 64 * 1024;

    /// The text of `level` as it is now. Valid until the next call.
    const Engine::TextPieces& Make(const LevelData& level);

private:
    struct Node
    {
        const TaskData* task = nullptr;
        const void* children = nullptr;
        const void* states = nullptr;
        const void* transitions = nullptr;
        size_t childCount = 0, stateCount = 0, transitionCount = 0;
        /// The fields the head holds, as they were written.
        std::string taskID, parentPath, prevStateID, currentStateID;
        /// The text up to the opening of the children's list (with the comma before a task that is not its
        /// parent's first child), and from its end on.
        std::string head, tail;
        std::uint32_t headChunk = 0;
    };
    struct Fragment
    {
        std::uint32_t node;
        bool tail;
    };
    struct Chunk
    {
        /// The fragments it joins.
        std::uint32_t begin = 0, end = 0;
        Engine::TextPieces::Piece text;
        bool dirty = true;
    };
    struct KeptSnapshot
    {
        StateHistory copy;
        Engine::TextPieces::Piece text;
    };

    /// Walks the tree in the order of the text, making again the own text of every task whose head changed;
    /// false when the tree's shape is not the one kept.
    bool Refresh(const TaskData& task, size_t& next, bool first);
    void Build(const TaskData& root);
    void BuildNode(const TaskData& task, bool first);
    void WriteOwnText(Node& node, const TaskData& task, bool first);
    void JoinChunk(Chunk& chunk);
    /// The kept text of the snapshot at `at` of a list of kept snapshots, written again when it differs.
    const Engine::TextPieces::Piece& Snapshot(std::vector<KeptSnapshot>& kept, size_t at, const StateHistory& h);
    /// Ends the small text written since the last piece as a piece of its own.
    void EndSmall();

    std::vector<Node> _nodes;
    std::vector<Fragment> _fragments;
    std::vector<Chunk> _chunks;
    /// Per snapshot field of the record, in field order, its kept snapshots.
    std::vector<std::vector<KeptSnapshot>> _snapshots;
    Engine::JsonWriter _writer;
    std::string _small;
    Engine::TextPieces _text;
};

} // namespace Oskelle
