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

// The next mip level of `src` (each side halved, at least 1) into `dst`: every texel the mean of the 2x2
// below it, as the mean of two rounded pair means along x, then along y, which is what a GPU's bilinear blit
// makes of an exact halving. A side of 3 keeps its middle texel; a side of 1 stays. False (dst untouched) for
// an odd side longer than 3, which no halving maps exactly.
bool halveImage(const Image2D& src, Image2D& dst);
// Whether halveImage() makes every level of `img` down to 1 x 1.
bool halvesExactly(const Image2D& img);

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
// Its pixels for an upload, kept by nobody after it (the GPU holds them anyway, 2 MB): those drawn ahead by
// prepareSpriteAtlasImage() if there are any, else drawn now.
Image2D spriteAtlasImage();
// Draws them ahead for the next spriteAtlasImage(), on a thread of its own while the window opens.
void prepareSpriteAtlasImage();

// [SECTION] procedural textures
// Tiling 256x256 RGBA textures, light so a material's colour shows through:
//   sand wood fabric zipper noise checker stripes dots grid speckle brushed
const std::vector<std::string>& textureNames();
// False for a name that is not one of them.
bool makeTexture(std::string_view name, Image2D& out);

} // namespace fb
