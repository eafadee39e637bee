// Pictures made in code, once, on the CPU (the renderer uploads them): the sprite atlas of UI icons and
// particle shapes, and the tiling surface textures materials name.
//
// [SECTION] images
// [SECTION] sprite atlas
// [SECTION] procedural textures
#pragma once
#include "platform/core/math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

// [SECTION] images
struct Image2D {
    int width = 0;
    int height = 0;
    int channels = 4;          // 4: RGBA, 1: one channel
    std::vector<uint8_t> data; // rows from the top
};

// [SECTION] sprite atlas
// White shapes with their coverage in alpha, tinted by the colour they are drawn with:
//   circle soft rounded square ring star sparkle heart drop coin gear home replay vibration_on vibration_off
//   sound_on sound_off play pause arrow_left arrow_right arrow_up arrow_down check close plus minus lock
struct SpriteAtlas {
    int width = 0, height = 0;
    struct Cell {
        std::string name;
        Vec4 uv; // u0, v0, u1, v1 with v from the top row
    };
    std::vector<Cell> cells;
    const Cell* find(std::string_view name) const;
};

// Made on first use.
const SpriteAtlas& spriteAtlas();
// Its pixels, drawn anew for each upload and kept by nobody: the GPU holds them anyway (2 MB).
Image2D spriteAtlasImage();

// [SECTION] procedural textures
// Tiling 256x256 RGBA textures, light so a material's colour shows through:
//   sand wood fabric zipper noise checker stripes dots grid speckle brushed
const std::vector<std::string>& textureNames();
// False for a name that is not one of them.
bool makeTexture(std::string_view name, Image2D& out);

} // namespace fb
