#include "palette.h"
#include "pictures.h"

#include <QRect>

#include <cmath>
#include <functional>
#include <map>

namespace pictures {
namespace {

constexpr QRgb kWhite = kPalette16[15];
constexpr QRgb kRed = kPalette16[9];
constexpr QRgb kNavy = kPalette16[4];
constexpr QRgb kGreen = kPalette16[2];

// The colour of a flag at a point of its field, in pixels from its top left corner.
using Field = std::function<QRgb(qreal x, qreal y, qreal width, qreal height)>;

// Where the flag lies in its square picture: 30 x 18 pixels in the middle of the 32 x 32 one,
// 15 x 9 in the 16 x 16 one, the rows above and below left transparent.
QRect flagArea(int size)
{
    return size == 32 ? QRect(1, 7, 30, 18) : QRect(1, 4, 15, 9);
}

// Each pixel takes the colour that covers most of it, so the picture keeps the flag's own
// colours instead of blends between them.
QImage drawFlag(int size, const Field &field)
{
    constexpr int samples = 8;
    const QRect area = flagArea(size);
    QImage image = transparentImage(size, size);
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            std::map<QRgb, int> votes;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    ++votes[field(x + (sx + 0.5) / samples,
                                  y + (sy + 0.5) / samples,
                                  area.width(),
                                  area.height())];
                }
            }
            const auto winner = std::max_element(votes.begin(),
                                                 votes.end(),
                                                 [](const auto &a, const auto &b) {
                                                     return a.second < b.second;
                                                 });
            image.setPixel(area.left() + x, area.top() + y, winner->first);
        }
    }
    return image;
}

// The diagonals of the Union Flag, as fractions of the flag's height: the half width of the white
// and where the red lies, measured down from the corner-to-corner line next to the hoist (and up
// from it in the fly, so the red turns round the middle).
struct Diagonals
{
    qreal whiteHalf;
    qreal redFrom;
    qreal redTo;
};

// At full size the red diagonals are counterchanged, a fifteenth of the height, beside the
// corner-to-corner lines with the broad white above the red next to the hoist. Nine pixels high
// leave no room for that: there they run down the middle of broader white.
constexpr Diagonals kCounterchanged{1.0 / 10, 0, 1.0 / 15};
constexpr Diagonals kCentred{1.0 / 6, -1.0 / 18, 1.0 / 18};

// The Union Flag, its crosses as fractions of the flag's height: the red cross a fifth, the white
// one a third.
QRgb unionFlag(const Diagonals &diagonals, qreal x, qreal y, qreal width, qreal height)
{
    const qreal fromCentreX = std::abs(x - width / 2);
    const qreal fromCentreY = std::abs(y - height / 2);
    if (fromCentreX < height / 10 || fromCentreY < height / 10) {
        return kRed;
    }
    if (fromCentreX < height / 6 || fromCentreY < height / 6) {
        return kWhite;
    }
    const qreal diagonal = std::hypot(width, height);
    // Signed distances from the two corner-to-corner lines, positive above them.
    const qreal aboveFalling = (x * height - y * width) / diagonal;
    const qreal aboveRising = (width * height - x * height - y * width) / diagonal;
    const bool hoist = x < width / 2;
    for (const qreal above : {aboveFalling, aboveRising}) {
        if (std::abs(above) >= diagonals.whiteHalf * height) {
            continue;
        }
        const qreal belowIsRed = (hoist ? -above : above) / height;
        return belowIsRed >= diagonals.redFrom && belowIsRed < diagonals.redTo ? kRed : kWhite;
    }
    return kNavy;
}

QRgb italianFlag(qreal x, qreal, qreal width, qreal)
{
    const qreal band = width / 3;
    return x < band ? kGreen : x < 2 * band ? kWhite : kRed;
}

} // namespace

QImage drawFlagUk(int size)
{
    const Diagonals diagonals = size == 32 ? kCounterchanged : kCentred;
    return drawFlag(size, [&](qreal x, qreal y, qreal width, qreal height) {
        return unionFlag(diagonals, x, y, width, height);
    });
}

QImage drawFlagItaly(int size)
{
    return drawFlag(size, italianFlag);
}

} // namespace pictures
