#pragma once

#include <QColor>
#include <QImage>

#include <array>
#include <limits>

namespace pictures {

// The sixteen colours of the small pictures: the standard VGA set.
inline constexpr std::array<QRgb, 16> kPalette16 = {0xff000000,
                                                    0xff800000,
                                                    0xff008000,
                                                    0xff808000,
                                                    0xff000080,
                                                    0xff800080,
                                                    0xff008080,
                                                    0xffc0c0c0,
                                                    0xff808080,
                                                    0xffff0000,
                                                    0xff00ff00,
                                                    0xffffff00,
                                                    0xff0000ff,
                                                    0xffff00ff,
                                                    0xff00ffff,
                                                    0xffffffff};

// Snaps every pixel to the nearest of the sixteen colours; pixels less than half covered become
// transparent. The result is ARGB32 with fully opaque or fully transparent pixels only.
QImage toPalette16(const QImage &image);

// A transparent ARGB32 canvas.
QImage transparentImage(int width, int height);

} // namespace pictures
