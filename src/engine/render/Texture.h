#pragma once

#include <memory>
#include <string>

struct SDL_Texture;

namespace Engine
{

enum class TextureFilter
{
    Point,  ///< nearest pixel; the pictures of both backends agree exactly
    Linear, ///< smooth when scaled (where the backend supports it)
};

/// Pixels held by the renderer that made it, shared by every sprite cut from it. A texture outliving its
/// renderer stays a valid object but draws nothing (IsValid is false).
class Texture
{
public:
    Texture(SDL_Texture* texture, int width, int height, bool renderTarget, std::weak_ptr<void> owner,
            std::string name);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::string& Name() const { return _name; }
    /// Whether drawing into it is possible (a render texture).
    bool IsRenderTarget() const { return _renderTarget; }
    /// False once its renderer is gone.
    bool IsValid() const { return _texture && !_owner.expired(); }
    /// The backend's texture; null when invalid. Only render backends use it.
    SDL_Texture* Native() const { return IsValid() ? _texture : nullptr; }

private:
    SDL_Texture* _texture;
    int _width;
    int _height;
    bool _renderTarget;
    std::weak_ptr<void> _owner;
    std::string _name;
};

} // namespace Engine
