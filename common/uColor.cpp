/*
 * Converts between 0x00BBGGRR integers and QColor by shifting bytes.
 */
#include "common/uColor.h"

#include <QColor>

namespace axo {

QColor ColorToQColor(TColor color)
{
    const auto c = static_cast<std::uint32_t>(color);
    // Example: clRed 0x0000FF gives red 255, green 0 and blue 0; the top byte is masked away.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

TColor QColorToColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return static_cast<TColor>(static_cast<std::uint32_t>(rgb.red()) | (static_cast<std::uint32_t>(rgb.green()) << 8) |
                               (static_cast<std::uint32_t>(rgb.blue()) << 16));
}

}  // namespace axo
