#include "common/uLangText.h"

#include <mutex>

namespace axo {
namespace {
std::mutex& TextMutex()
{
    static std::mutex m;
    return m;
}
}  // namespace

std::string TTextRef::Current() const
{
    std::lock_guard lock(TextMutex());
    return switched_ ? wording_ : std::string(builtIn_);
}

void TTextRef::Set(std::string wording)
{
    std::lock_guard lock(TextMutex());
    wording_ = std::move(wording);
    switched_ = true;
}

void TTextRef::Reset()
{
    std::lock_guard lock(TextMutex());
    wording_.clear();
    switched_ = false;
}

}  // namespace axo
