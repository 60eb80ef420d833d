// A translatable text: a built-in German wording with an identity. The language switch replaces
// the wording once at start-up; every later read gets the chosen one.
#pragma once

#include <string>
#include <string_view>

namespace axo {

class TTextRef {
public:
    explicit TTextRef(const char* german) : builtIn_(german) {}
    ~TTextRef();
    TTextRef(const TTextRef&) = delete;
    TTextRef& operator=(const TTextRef&) = delete;

    const char* BuiltIn() const { return builtIn_; }
    std::string Current() const;
    void Set(std::string wording);
    void Reset();  // back to the built-in wording (tests)
    // Every switched text back to its built-in wording (tests).
    static void ResetAll();

private:
    void Unlink();

    const char* builtIn_;
    std::string wording_;
    bool switched_ = false;
    // The switched texts form a list, so that a reset finds them and a dying text leaves it.
    TTextRef* prevSwitched_ = nullptr;
    TTextRef* nextSwitched_ = nullptr;
};

inline std::string LoadLangString(const TTextRef& ref)
{
    return ref.Current();
}

// Every line break of the text (LF, CR, CR+LF or LF+CR) written as the given one.
std::string ConvertLineBreaks(std::string_view text, std::string_view lineBreak);

}  // namespace axo
