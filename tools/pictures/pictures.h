#pragma once

#include <QImage>

namespace pictures {

// The window icon, at any size: 16 and 32 as 16-colour pixel art, larger ones drawn smoothly.
QImage drawIcon(int size);

// The language flags, as 16-colour pictures of 32 x 32 or 16 x 16 pixels.
QImage drawFlagUk(int size);
QImage drawFlagItaly(int size);

// The 32 x 32 pointing hand of the pointer; its fingertip is at column 12, row 10.
QImage drawHand();

// The 288 x 352 photograph of the antenna on its dish.
QImage drawPhoto();

} // namespace pictures
