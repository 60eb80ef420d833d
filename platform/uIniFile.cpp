/*
 * Keeps an INI file as a list of lines, each with its raw text and, for headers and entries, the
 * parsed section, key and value. A write touches only the line concerned, so comments, blank lines
 * and order survive. The constructor reads the whole file and parses it. Lookups compare section
 * and key names with SameRegName. Every change marks the object modified, and UpdateFile writes
 * all lines back with the line ending found in the file. The destructor calls UpdateFile unless
 * the last write failed.
 */
#include "platform/uIniFile.h"

#include "platform/uOutputFile.h"
#include "platform/uRegFileIo.h"
#include "platform/uRegHive.h"
#include "platform/uTextLine.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

namespace axo {
namespace {

// 16 MiB (16 << 20 bytes), the size limit handed to ReadWholeFile.
constexpr std::size_t kMaxIniBytes = 16u << 20;

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

std::string_view Unquote(std::string_view s)
{
    s = TrimLine(s);
    // Strips one pair of matching quotes after trimming: `  "a b" ` gives `a b`; `"a'` stays as it
    // is.
    if (s.size() >= 2 && IsQuote(s.front()) && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

bool ValidSectionName(std::string_view s)
{
    // A ']' or line break in the name would end the header early or split it over lines.
    return !TrimLine(s).empty() && s.find_first_of("]\r\n") == std::string_view::npos;
}

bool ValidKeyName(std::string_view s)
{
    s = TrimLine(s);
    // A key starting with '[' or ';' would be read back as a header or comment, and '=' would
    // split it.
    return !s.empty() && s.find_first_of("=\r\n") == std::string_view::npos && s.front() != '[' && s.front() != ';';
}

bool ParseUnsigned(std::string_view s, unsigned long long& v, int base)
{
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
    // The whole text must be consumed: "12x" and "" fail.
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseDouble(std::string_view s, double& v)
{
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A line break would end the entry and let the rest of the text pose as further entries.
std::string OneLine(std::string_view value)
{
    std::string stored(value);
    std::replace_if(
        stored.begin(), stored.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return stored;
}

}  // namespace

TIniFile::TIniFile(std::string fileName, TIniMode mode) : fileName_(std::move(fileName))
{
    // In Update mode a device or other non-file target is not read; the object starts empty with
    // no read failure.
    if (mode == TIniMode::Update) {
        const TOutputTarget target = OutputTargetOf(fileName_);
        if (target == TOutputTarget::Device || target == TOutputTarget::Other)
            return;
    }
    TFileReadResult file = ReadWholeFile(fileName_, kMaxIniBytes);
    // A failed read stops UpdateFile from writing, so the file is not replaced by only the new
    // entries.
    readFailed_ = file.Status == TFileReadStatus::Failed;
    readError_ = readFailed_ ? file.Error : 0;
    // Any status other than Ok leaves the list empty.
    if (file.Status == TFileReadStatus::Ok)
        Parse(file.Text);
}

TIniFile::~TIniFile()
{
    // A failure UpdateFile reported is not tried again: a device or FIFO would get a second copy.
    if (!writeFailed_)
        UpdateFile();
}

void TIniFile::MarkModified()
{
    modified_ = true;
    // Clears a recorded write failure so the destructor tries again after a new change.
    writeFailed_ = false;
}

void TIniFile::Parse(std::string_view text)
{
    const auto firstNl = text.find('\n');
    // Decided by the first line only: "a\r\nb\n" makes every written line end in CRLF.
    crlf_ = firstNl != std::string_view::npos && firstNl > 0 && text[firstNl - 1] == '\r';
    std::string section;
    bool inSection = false;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        TLine line;
        line.Raw = std::string(raw);
        const std::string_view t = TrimLine(raw);
        // The name runs to the first ']' and is trimmed: "[ Main ] x" gives Main.
        if (t.starts_with('[')) {
            std::string_view name = t.substr(1);
            name = name.substr(0, name.find(']'));
            line.Kind = TKind::Section;
            line.Section = std::string(TrimLine(name));
            section = line.Section;
            inSection = true;
        } else if (inSection && !t.starts_with(';')) {
            // An entry needs '=' after a non-empty key; "key = 'x'" stores the value x.
            if (const auto eq = t.find('='); eq != std::string_view::npos && !TrimLine(t.substr(0, eq)).empty()) {
                line.Kind = TKind::Entry;
                line.Section = section;
                line.Key = std::string(TrimLine(t.substr(0, eq)));
                line.Value = std::string(Unquote(t.substr(eq + 1)));
            }
        }
        lines_.push_back(std::move(line));
    }
}

const TIniFile::TLine* TIniFile::FindEntry(std::string_view section, std::string_view ident) const
{
    const std::string_view key = TrimLine(ident);
    const std::string_view sec = TrimLine(section);
    // The first matching entry wins when a key appears twice.
    for (const TLine& l : lines_)
        if (l.Kind == TKind::Entry && SameRegName(l.Section, sec) && SameRegName(l.Key, key))
            return &l;
    return nullptr;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident, std::string_view def) const
{
    const TLine* l = FindEntry(section, ident);
    return std::string(l ? std::string_view(l->Value) : def);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view ident, int def) const
{
    const TLine* l = FindEntry(section, ident);
    if (!l)
        return def;
    std::string_view s = l->Value;
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // '$' or "0x" selects hexadecimal; a bare "0x" is read as decimal, fails and gives def.
    if (s.starts_with('$')) {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    unsigned long long magnitude = 0;
    // Values beyond 32 bits give def.
    if (!ParseUnsigned(s, magnitude, base) || magnitude > 0xFFFFFFFFull)
        return def;
    // Hexadecimal texts are bit patterns ($FFFFFFFF is -1), decimal ones must fit.
    long long v = base == 16 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude))
                             : static_cast<long long>(magnitude);
    // "$FFFFFFFF" gives -1; "4294967295" exceeds INT_MAX and gives def; "-$80000000" turns INT_MIN
    // into 2147483648, which also gives def.
    if (negative)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return def;
    return static_cast<int>(v);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool def) const
{
    // Any non-zero integer is true; text that is not a number yields def.
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(std::string_view section, std::string_view ident, double def) const
{
    const TLine* l = FindEntry(section, ident);
    if (!l)
        return def;
    std::string s = l->Value;
    if (s.starts_with('+'))
        s.erase(0, 1);
    // A comma counts as the decimal point ("3,5" gives 3.5); the '+' is removed because from_chars
    // does not take it; infinities and NaN give def.
    std::replace(s.begin(), s.end(), ',', '.');
    double v = 0;
    if (!ParseDouble(s, v) || !std::isfinite(v))
        return def;
    return v;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value)
{
    const std::string stored = OneLine(value);
    // Quotes only when reading would change the value: " a " would be trimmed, so it is written as
    // `" a "`; "abc" is written plain.
    const bool changedOnReading = Unquote(stored) != std::string_view(stored);
    WriteEntry(section, ident, stored, changedOnReading ? "\"" + stored + "\"" : stored);
}

void TIniFile::WriteQuotedString(std::string_view section, std::string_view ident, std::string_view value)
{
    const std::string stored = OneLine(value);
    WriteEntry(section, ident, stored, "'" + stored + "'");
}

void TIniFile::WriteEntry(std::string_view section, std::string_view ident, const std::string& stored,
                          const std::string& text)
{
    // Invalid names are ignored without a change.
    if (!ValidSectionName(section) || !ValidKeyName(ident))
        return;
    const std::string sec(TrimLine(section));
    const std::string key(TrimLine(ident));
    const std::string raw = key + "=" + text;

    for (TLine& l : lines_) {
        if (l.Kind == TKind::Entry && SameRegName(l.Section, sec) && SameRegName(l.Key, key)) {
            // Writing the same value and text again leaves the file unmodified; the key keeps its
            // existing spelling.
            if (l.Value != stored || l.Raw != raw) {
                l.Raw = l.Key + "=" + text;
                l.Value = stored;
                MarkModified();
            }
            return;
        }
    }
    auto header = std::find_if(lines_.begin(), lines_.end(),
                               [&](const TLine& l) { return l.Kind == TKind::Section && SameRegName(l.Section, sec); });
    std::size_t at;
    if (header == lines_.end()) {
        // A new section goes at the end, after a blank line when the last line is not blank.
        if (!lines_.empty() && !TrimLine(lines_.back().Raw).empty())
            lines_.push_back({});
        lines_.push_back({TKind::Section, "[" + sec + "]", sec, {}, {}});
        at = lines_.size();
    } else {
        // After the section's last non-blank line, so the blank line before the next section stays.
        std::size_t i = static_cast<std::size_t>(header - lines_.begin());
        at = i + 1;
        // Header at 0, entries at 1 and 2, blank at 3, next header at 4: at becomes 3.
        for (++i; i < lines_.size() && lines_[i].Kind != TKind::Section; ++i)
            if (!TrimLine(lines_[i].Raw).empty())
                at = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), TLine{TKind::Entry, raw, sec, key, stored});
    MarkModified();
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, int value)
{
    WriteString(section, ident, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value)
{
    WriteString(section, ident, value ? "1" : "0");
}

void TIniFile::WriteFloat(std::string_view section, std::string_view ident, double value)
{
    char buf[64];
    // Shortest text that reads back to the same double, e.g. 0.1 as "0.1".
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    WriteString(section, ident, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

bool TIniFile::SectionExists(std::string_view section) const
{
    const std::string_view sec = TrimLine(section);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const TLine& l) { return l.Kind == TKind::Section && SameRegName(l.Section, sec); });
}

bool TIniFile::ValueExists(std::string_view section, std::string_view ident) const
{
    return FindEntry(section, ident) != nullptr;
}

std::vector<std::string> TIniFile::ReadSections() const
{
    std::vector<std::string> names;
    // A section whose header appears twice is listed once, by its first spelling.
    for (const TLine& l : lines_)
        if (l.Kind == TKind::Section &&
            std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameRegName(n, l.Section); }))
            names.push_back(l.Section);
    return names;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : ReadSectionValues(section))
        keys.push_back(key);
    return keys;
}

std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionValues(std::string_view section) const
{
    const std::string_view sec = TrimLine(section);
    std::vector<std::pair<std::string, std::string>> values;
    // Duplicate keys give their first value, as FindEntry does.
    for (const TLine& l : lines_)
        if (l.Kind == TKind::Entry && SameRegName(l.Section, sec) &&
            std::none_of(values.begin(), values.end(), [&](const auto& v) { return SameRegName(v.first, l.Key); }))
            values.emplace_back(l.Key, l.Value);
    return values;
}

void TIniFile::EraseSection(std::string_view section)
{
    const std::string_view sec = TrimLine(section);
    bool erasing = false;
    const auto before = lines_.size();
    // Lines are visited in order and the flag is reset at each header, so every header of that
    // name and the lines under it go; lines before the first header stay.
    std::erase_if(lines_, [&](const TLine& l) {
        if (l.Kind == TKind::Section)
            erasing = SameRegName(l.Section, sec);
        return erasing;
    });
    if (lines_.size() != before)
        MarkModified();
}

void TIniFile::DeleteKey(std::string_view section, std::string_view ident)
{
    const std::string_view sec = TrimLine(section);
    const std::string_view key = TrimLine(ident);
    // Removes every duplicate of the key, not only the first.
    const auto removed = std::erase_if(lines_, [&](const TLine& l) {
        return l.Kind == TKind::Entry && SameRegName(l.Section, sec) && SameRegName(l.Key, key);
    });
    if (removed > 0)
        MarkModified();
}

bool TIniFile::UpdateFile()
{
    // Nothing changed: true unless reading had failed.
    if (!modified_)
        return !readFailed_;
    if (readFailed_)
        return false;
    std::string text;
    // Every line, the last included, ends with the chosen line ending.
    const char* eol = crlf_ ? "\r\n" : "\n";
    for (const TLine& l : lines_) {
        text += l.Raw;
        text += eol;
    }
    writeError_ = WriteOutputFile(fileName_, text);
    writeFailed_ = writeError_ != 0;
    if (writeFailed_)
        return false;
    // Cleared only after a successful write, so a failed write leaves the changes pending.
    modified_ = false;
    return true;
}

}  // namespace axo
