/*
 * Turns a 32 by 32 character map of a pointing hand into an image of the same size, one character
 * to a pixel, with colours from the shared 16-colour palette.
 */
#include "palette.h"
#include "pictures.h"

#include <array>
#include <string_view>

namespace pictures {
namespace {

// Drawn by hand, pixel by pixel: '#' black, 'o' white, '.' transparent. The tip of the raised
// index finger is the top row of the hand, row 10, around column 12.
constexpr std::array<std::string_view, 32> kHand = {
        "................................", // 0
        "................................", "................................",
        "................................", "................................",
        "................................", // 5
        "................................", "................................",
        "................................", "................................",
        "...........###..................", // 10
        "..........#ooo#.................", "..........#ooo#.................",
        "..........#ooo#.................", "..........#ooo#.................",
        "..........#ooo####..............", // 15
        "..........#ooo#ooo####..........", "..........#ooo#ooo#ooo#.........",
        "....##....#ooo#ooo#ooo###.......", "...#oo#...#ooo#ooo#ooo#oo#......",
        "...#ooo#..#ooo#ooo#ooo#oo#......", // 20
        "....#ooo#.#ooo#ooo#ooo#oo#......", ".....#ooo##oooooooooooooo#......",
        "......#oooooooooooooooooo#......", ".......#ooooooooooooooooo#......",
        ".......#ooooooooooooooooo#......", // 25
        "........#oooooooooooooooo#......", "........#ooooooooooooooo#.......",
        ".........#oooooooooooooo#.......", ".........#ooooooooooooo#........",
        "..........#oooooooooooo#........", // 30
        "..........##############........",
};

} // namespace

QImage drawHand()
{
    // The size must match the map's 32 rows and columns, which the loops below repeat as literals.
    QImage image = transparentImage(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The row is picked first, then the column: row 10, column 11 is '#', so pixel (11,
            // 10) turns black. A row shorter than 32 characters makes at() throw
            // std::out_of_range; characters beyond column 31 would go unread.
            switch (kHand[y].at(x)) {
            case '#':
                image.setPixel(x, y, kPalette16[0]);
                break;
            case 'o':
                image.setPixel(x, y, kPalette16[15]);
                break;
            // '.' lands here, as would any other character, and the pixel keeps what
            // transparentImage gave it.
            default:
                break;
            }
        }
    }
    return image;
}

} // namespace pictures
