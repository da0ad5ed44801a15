#pragma once

#include "leveldata/LevelData.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Oskelle
{

/// Searches a level's task tree for what a player can reach: every event transition is a move (a named
/// trigger toward its target), and each move is carried out by LevelData itself on a copy of the level, in
/// play, so conditions, settling and frozen "finished" states act exactly as in the game. The search is
/// breadth first from the reset tree, in a fixed order (tasks breadth first, transitions in list order), so
/// every sequence it reports is a shortest one and every run gives the same answer.
///
/// The level is finished once a task enters a state tagged "finished"; nothing is searched beyond that.
/// A dead end is a reached state, not finished, from which no finished state can be reached any more (in a
/// level without a "finished" state: from which no "score" state can be reached).
class LevelSolver
{
public:
    struct Options
    {
        /// Distinct tree states the search keeps at most; past it the search stops and says so.
        std::size_t maxStates = 200000;
        /// Dead ends listed in the report; the count covers them all.
        std::size_t maxDeadEndsListed = 10;
    };

    /// A sequence of moves, each the full name of the state a named trigger asks for ("room/door.open").
    using Moves = std::vector<std::string>;

    struct ScoreState
    {
        /// Full name of the state tagged "score".
        std::string name;
        bool reachable = false;
        /// The shortest sequence that enters it (empty when reset already puts the task there).
        Moves moves;
    };

    /// A move that takes the level from a state that can still be finished into one that cannot.
    struct DeadEnd
    {
        /// The shortest sequence that reaches the dead end; its last move is the fatal one.
        Moves moves;
        /// "path.state" of every task whose state differs from the reset tree, breadth first.
        std::vector<std::string> changed;
    };

    struct Solution
    {
        /// The level's name, as the report names it.
        std::string name;
        std::size_t tasks = 0;
        /// Distinct tree states reached (the initial one included).
        std::size_t states = 0;
        /// Whether the search stopped at Options::maxStates; dead ends are then not judged.
        bool cut = false;
        /// Whether the level has a state tagged "finished".
        bool hasFinish = false;
        bool finishable = false;
        /// The shortest sequence that finishes the level, when it can be finished.
        Moves finish;
        std::string finishState;
        std::vector<ScoreState> scores;
        /// Dead-end tree states in all (not only those entered by the listed moves).
        std::size_t deadEndStates = 0;
        /// The moves into dead ends, shortest first; at most Options::maxDeadEndsListed.
        std::vector<DeadEnd> deadEnds;
        /// Moves into dead ends in all.
        std::size_t deadEndMoves = 0;
        /// Errors and warnings the level logic logged during the search, each once, in the order first seen.
        std::vector<std::string> messages;
        std::size_t maxStates = 0;

        /// True when the search went through, the level can be finished (when it has a finished state), every
        /// score state can be reached and nothing dead-ends.
        bool IsSound() const;
        /// The report as level_tool prints it: a header line, then one indented line per finding.
        std::string Report() const;
    };

    /// Searches a copy of `level`, reset first; `level` itself is left as it is. Level data files are not
    /// written. Sets LevelData::platform to play for the duration of the search and restores it.
    static Solution Solve(const LevelData& level, const Options& options);
    static Solution Solve(const LevelData& level) { return Solve(level, Options{}); }
};

} // namespace Oskelle
