// What the demo drivers of the AXO7 tools share: a picture of the window in a file the command
// line names.
#pragma once

#include "platform/uOutputFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QWidget>

#include <cerrno>
#include <cstddef>
#include <iostream>

namespace axo {

// The window's picture as PNG, written as every file named on a command line is.
inline void SavePicture(QWidget& window, const char* fileName)
{
    QByteArray png;
    QBuffer buffer(&png);
    const bool drawn = buffer.open(QIODevice::WriteOnly) && window.grab().save(&buffer, "PNG");
    const int error = drawn ? WriteOutputFile(fileName, {png.constData(), static_cast<std::size_t>(png.size())}) : EIO;
    if (error == 0)
        std::cout << "Picture of the window: " << fileName << std::endl;
    else
        std::cerr << "The picture cannot be written to " << fileName << ": " << SystemReason(error) << std::endl;
}

}  // namespace axo
