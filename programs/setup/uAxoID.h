// The model names of the device classes that the loggers and devices of the suite report.
#pragma once

#include <cstdint>
#include <string>

namespace axo::setup {

// The model name of a device class; "? [class in decimal]" for a class the table does not know.
std::string ModelName(uint16_t deviceClass);

}  // namespace axo::setup
