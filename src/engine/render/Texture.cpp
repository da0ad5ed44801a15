#include "engine/render/Texture.h"

#include <SDL.h>

namespace Engine
{

Texture::Texture(SDL_Texture* texture, int width, int height, bool renderTarget, std::weak_ptr<void> owner,
                 std::string name)
    : _texture(texture), _width(width), _height(height), _renderTarget(renderTarget), _owner(std::move(owner)),
      _name(std::move(name))
{
}

Texture::~Texture()
{
    // A renderer destroys its own textures when it goes; only a live one still owns this.
    if (_texture && !_owner.expired())
        SDL_DestroyTexture(_texture);
}

} // namespace Engine
