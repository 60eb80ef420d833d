// The log callback of the job threads: one line of a serial exchange or a job step, called on the
// job's own thread.
#pragma once

#include <functional>
#include <string>

namespace axo {

using TLogCallback = std::function<void(const std::string& text)>;

}  // namespace axo
