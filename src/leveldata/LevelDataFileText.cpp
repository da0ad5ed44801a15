/*
 * Builds a level's JSON text as a list of pieces, reusing what has not changed since the last
 * call. Make first walks the task tree against the kept nodes: a different shape rebuilds nodes,
 * fragments and chunks, while a changed ID only marks the chunk that holds it for joining. After
 * that the record's fields are put out in order, with chunk and snapshot texts as pieces of their
 * own and small text gathered between them. One writer is the scratch space for these steps, so
 * each step clears it first and copies its text out before the next one.
 */
#include "leveldata/LevelDataFileText.h"

#include "engine/core/JsonRecord.h"

#include <type_traits>

namespace Oskelle
{

const Engine::TextPieces& LevelData::FileText::Make(const LevelData& level)
{
    size_t next = 0;
    // An empty node list means nothing has been built yet. A walk that fails half way may already
    // have rewritten some nodes, which does no harm because Build discards them all. The last test
    // catches a walk that ended before using up the kept nodes.
    if (_nodes.empty() || !Refresh(level.rootTask, next, true) || next != _nodes.size())
        Build(level.rootTask);
    for (Chunk& chunk : _chunks)
        if (chunk.dirty)
            JoinChunk(chunk);

    // The record's own fields as the compact writer gives them: {"key":value,...}. Keys are plain words.
    _text.Clear();
    _small = "{";
    size_t snapshotField = 0;
    bool firstField = true;
    LevelData::Fields(level,
                      [&]<size_t N>(const char (&key)[N], const auto& value)
                      {
                          using V = std::decay_t<decltype(value)>;
                          if (!firstField)
                              _small += ',';
                          firstField = false;
                          _small += '"';
                          // N counts the literal's closing zero, so N - 1 leaves it out of the
                          // text.
                          _small.append(key, N - 1);
                          _small += "\":";
                          if constexpr (std::is_same_v<V, TaskData>)
                          {
                              // The small text so far ends in the key and its colon, and has to go
                              // out before the chunks to keep the pieces in order.
                              EndSmall();
                              for (const Chunk& chunk : _chunks)
                                  _text.Add(chunk.text);
                          }
                          else if constexpr (std::is_same_v<V, std::vector<StateHistory>> ||
                                             std::is_same_v<V, StateHistory>)
                          {
                              // Grown before the reference below is taken, since a resize may move
                              // the inner lists.
                              if (_snapshots.size() <= snapshotField)
                                  _snapshots.resize(snapshotField + 1);
                              std::vector<KeptSnapshot>& kept = _snapshots[snapshotField++];
                              if constexpr (std::is_same_v<V, StateHistory>)
                              {
                                  EndSmall();
                                  _text.Add(Snapshot(kept, 0, value));
                              }
                              else
                              {
                                  // Two snapshots give small text ending in [, the first snapshot,
                                  // a comma, the second snapshot, and a ] that opens the next
                                  // small text. An empty list adds just [] to the small text.
                                  _small += '[';
                                  for (size_t i = 0; i < value.size(); ++i)
                                  {
                                      if (i > 0)
                                          _small += ',';
                                      EndSmall();
                                      _text.Add(Snapshot(kept, i, value[i]));
                                  }
                                  _small += ']';
                                  // Drops the slots of snapshots the list no longer has: shrinking
                                  // from 5 to 3 keeps slots 0 to 2.
                                  kept.resize(value.size());
                              }
                          }
                          else
                          {
                              _writer.Clear();
                              Engine::JsonRecord::Write(_writer, value);
                              _small += _writer.Text();
                          }
                      });
    _small += '}';
    EndSmall();
    return _text;
}

bool LevelData::FileText::Refresh(const TaskData& task, size_t& next, bool first)
{
    if (next >= _nodes.size())
        return false;
    // Nodes lie in the order BuildNode made them, parent before children, so counting up by one
    // per visited task pairs each task with its node.
    const size_t at = next++;
    Node& node = _nodes[at];
    // The kept addresses are compared but never followed, so they may be stale.
    if (node.task != &task || node.children != task.childrenTaskData.data() ||
        node.childCount != task.childrenTaskData.size() || node.states != task.states.data() ||
        node.stateCount != task.states.size() || node.transitions != task.transitionList.data() ||
        node.transitionCount != task.transitionList.size())
        return false;
    if (node.currentStateID != task.currentStateID || node.prevStateID != task.prevStateID ||
        node.taskID != task.taskID || node.parentPath != task.parentPath)
    {
        WriteOwnText(node, task, first);
        // Just the head's chunk is joined again, although WriteOwnText makes the tail too. The
        // four fields compared above must therefore be written before the children's list.
        _chunks[node.headChunk].dirty = true;
    }
    bool firstChild = true;
    for (const TaskData& child : task.childrenTaskData)
    {
        if (!Refresh(child, next, firstChild))
            return false;
        firstChild = false;
    }
    return true;
}

void LevelData::FileText::Build(const TaskData& root)
{
    _nodes.clear();
    _fragments.clear();
    _chunks.clear();
    BuildNode(root, true);
    Chunk chunk;
    size_t bytes = 0;
    // A chunk closes with the fragment that brings it to ChunkBytes or more, so it can run over:
    // after 40 KB, a fragment of 30 KB gives 70 KB and closes it. The last fragment closes
    // whatever is left.
    for (size_t f = 0; f < _fragments.size(); ++f)
    {
        Node& node = _nodes[_fragments[f].node];
        if (_fragments[f].tail)
            bytes += node.tail.size();
        else
        {
            // The chunk being filled is not in the list yet, so the list's present length is the
            // index it will get.
            node.headChunk = static_cast<std::uint32_t>(_chunks.size());
            bytes += node.head.size();
        }
        if (bytes >= ChunkBytes || f + 1 == _fragments.size())
        {
            chunk.end = static_cast<std::uint32_t>(f + 1);
            _chunks.push_back(chunk);
            chunk.begin = chunk.end;
            bytes = 0;
        }
    }
}

void LevelData::FileText::BuildNode(const TaskData& task, bool first)
{
    // Kept as an index because the recursion below grows _nodes and may move its elements. A root
    // with children A and B gives the fragments root head, A head, A tail, B head, B tail, root
    // tail.
    const auto at = static_cast<std::uint32_t>(_nodes.size());
    WriteOwnText(_nodes.emplace_back(), task, first);
    _fragments.push_back({at, false});
    bool firstChild = true;
    for (const TaskData& child : task.childrenTaskData)
    {
        BuildNode(child, firstChild);
        firstChild = false;
    }
    _fragments.push_back({at, true});
}

void LevelData::FileText::WriteOwnText(Node& node, const TaskData& task, bool first)
{
    node.task = &task;
    node.children = task.childrenTaskData.data();
    node.states = task.states.data();
    node.transitions = task.transitionList.data();
    node.childCount = task.childrenTaskData.size();
    node.stateCount = task.states.size();
    node.transitionCount = task.transitionList.size();
    node.taskID = task.taskID;
    node.parentPath = task.parentPath;
    node.prevStateID = task.prevStateID;
    node.currentStateID = task.currentStateID;

    // The task written as a whole with an empty children's list, cut where its children go.
    _writer.Clear();
    _writer.BeginObject();
    size_t cut = 0;
    TaskData::Fields(task,
                     [&]<size_t N>(const char (&key)[N], const auto& value)
                     {
                         _writer.Key(std::string_view(key, N - 1));
                         if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::vector<TaskData>>)
                         {
                             _writer.BeginArray();
                             // Measured between opening and closing the list, so the head ends
                             // with [ and the tail starts with ].
                             cut = _writer.Text().size();
                             _writer.EndArray();
                         }
                         else
                             Engine::JsonRecord::Write(_writer, value);
                     });
    _writer.EndObject();
    const std::string_view text = _writer.Text();
    // The comma belongs to the head, so fragments can be joined end to end without separators.
    node.head.assign(first ? "" : ",");
    node.head.append(text.substr(0, cut));
    node.tail.assign(text.substr(cut));
}

void LevelData::FileText::JoinChunk(Chunk& chunk)
{
    size_t bytes = 0;
    for (std::uint32_t f = chunk.begin; f < chunk.end; ++f)
    {
        const Node& node = _nodes[_fragments[f].node];
        bytes += _fragments[f].tail ? node.tail.size() : node.head.size();
    }
    std::string text;
    text.reserve(bytes);
    for (std::uint32_t f = chunk.begin; f < chunk.end; ++f)
    {
        const Node& node = _nodes[_fragments[f].node];
        text += _fragments[f].tail ? node.tail : node.head;
    }
    // A new string replaces the old one instead of changing it, so whoever still shares the old
    // piece keeps its text.
    chunk.text = std::make_shared<const std::string>(std::move(text));
    chunk.dirty = false;
}

const Engine::TextPieces::Piece& LevelData::FileText::Snapshot(std::vector<KeptSnapshot>& kept, size_t at,
                                                               const StateHistory& h)
{
    if (kept.size() <= at)
        kept.resize(at + 1);
    KeptSnapshot& k = kept[at];
    // The null test covers a slot just added, whose default copy might equal h before any text was
    // written. Slots go by position, so a snapshot put at the front of a list shifts the others,
    // and each slot that now holds a different one is written again.
    if (!k.text || !(k.copy == h))
    {
        _writer.Clear();
        Engine::JsonRecord::Write(_writer, h);
        k.text = std::make_shared<const std::string>(_writer.Text());
        k.copy = h;
    }
    return k.text;
}

void LevelData::FileText::EndSmall()
{
    if (!_small.empty())
        _text.Add(std::move(_small));
    // A string that was moved from has an unspecified value, so it is cleared before more text is
    // added.
    _small.clear();
}

} // namespace Oskelle
