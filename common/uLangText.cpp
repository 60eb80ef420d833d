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

namespace axo {

std::string ConvertLineBreaks(std::string_view text, std::string_view lineBreak)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') {
            out += c;
            continue;
        }
        // A pair of different break characters is one break, whichever order it comes in.
        if (i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r') && text[i + 1] != c)
            ++i;
        out += lineBreak;
    }
    return out;
}

}  // namespace axo
