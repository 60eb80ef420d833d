/*
 * Holds the switched wording of each translatable text and keeps every switched text in one global
 * list under one mutex, so a reset finds them and a destroyed text leaves the list; also rewrites
 * line breaks.
 */
#include "common/uLangText.h"

#include <mutex>

namespace axo {
namespace {
// Plain globals: usable from the destructors of static texts at program end.
constinit std::mutex g_textMutex;
constinit TTextRef* g_switchedHead = nullptr;
}  // namespace

TTextRef::~TTextRef()
{
    std::lock_guard lock(g_textMutex);
    Unlink();
}

// Callers hold g_textMutex; a text that is not in the list is left as it is.
void TTextRef::Unlink()
{
    if (!switched_)
        return;
    if (prevSwitched_)
        prevSwitched_->nextSwitched_ = nextSwitched_;
    else
        g_switchedHead = nextSwitched_;
    if (nextSwitched_)
        nextSwitched_->prevSwitched_ = prevSwitched_;
    prevSwitched_ = nextSwitched_ = nullptr;
    switched_ = false;
    wording_.clear();
}

std::string TTextRef::Current() const
{
    std::lock_guard lock(g_textMutex);
    return switched_ ? wording_ : std::string(builtIn_);
}

void TTextRef::Set(std::string wording)
{
    std::lock_guard lock(g_textMutex);
    wording_ = std::move(wording);
    if (!switched_) {
        switched_ = true;
        nextSwitched_ = g_switchedHead;
        if (g_switchedHead)
            g_switchedHead->prevSwitched_ = this;
        g_switchedHead = this;
    }
}

void TTextRef::Reset()
{
    std::lock_guard lock(g_textMutex);
    Unlink();
}

void TTextRef::ResetAll()
{
    std::lock_guard lock(g_textMutex);
    // Each Unlink moves the head on to the next text, so the loop ends when the list is empty.
    while (g_switchedHead)
        g_switchedHead->Unlink();
}

std::string ConvertLineBreaks(std::string_view text, std::string_view lineBreak)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    // Example: "a\r\n\nb" with "\n\r" gives "a\n\r\n\rb", because the CR+LF pair is one break and
    // the lone LF another; two equal characters in a row are two breaks.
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
