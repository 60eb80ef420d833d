// Start of the converter: application, regional formats of program start, settings, window.
#pragma once

namespace axo::awd {

// Runs the program; returns its exit code (the last status, 8 bits as the process keeps them).
int Axo2AwdProgram(int argc, char** argv);

// The process exit code of a conversion status (1000 becomes 232, ...).
constexpr int ExitCodeOf(int status)
{
    return status & 0xFF;
}

}  // namespace axo::awd
