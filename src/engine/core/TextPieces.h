#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{

/// A text held as pieces that are never changed once made: the text is the pieces one after another. Handing
/// it to another thread, or keeping it while a newer one is made, copies no bytes, so a large file of which a
/// change touches one part can be made again by making that part's piece alone.
class TextPieces
{
public:
    using Piece = std::shared_ptr<const std::string>;

    TextPieces() = default;
    explicit TextPieces(std::string text) { Add(std::move(text)); }

    void Add(Piece piece)
    {
        _size += piece->size();
        _pieces.push_back(std::move(piece));
    }
    void Add(std::string text) { Add(std::make_shared<const std::string>(std::move(text))); }
    void Clear()
    {
        _pieces.clear();
        _size = 0;
    }

    const std::vector<Piece>& Pieces() const { return _pieces; }
    /// The number of bytes of the whole text.
    std::size_t Size() const { return _size; }

    /// Replaces `out` by the whole text, reusing its capacity.
    void JoinInto(std::string& out) const
    {
        out.clear();
        out.reserve(_size);
        for (const Piece& p : _pieces)
            out += *p;
    }
    std::string Join() const
    {
        std::string out;
        JoinInto(out);
        return out;
    }

private:
    std::vector<Piece> _pieces;
    std::size_t _size = 0;
};

} // namespace Engine
