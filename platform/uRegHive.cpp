/*
 * Holds a registry export text as a list of lines, each keeping its raw text and, when readable,
 * its kind, key, name and data, so Serialize writes every untouched line back byte for byte. Parse
 * takes section headers under the document's root and the value lines inside them, joining hex
 * values continued with backslashes; lines under other roots and lines that cannot be read stay as
 * they are. Names compare without regard to ASCII case, and of duplicate values the last one wins.
 * SetValue and AppendSection place new lines where a damaged line ending in a backslash cannot
 * take them in.
 */
#include "platform/uRegHive.h"

#include "platform/uTextLine.h"

#include <algorithm>
#include <charconv>

namespace axo {
namespace {

constexpr std::string_view kFileHeader = "Windows Registry Editor Version 5.00";
// A key path with any longer component is refused as a whole by NormaliseKeyPath.
constexpr std::size_t kMaxKeyComponent = 255;

char Lower(char c)
{
    // ASCII letters only; bytes of UTF-8 characters are compared as they are.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && SameRegName(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Backslash and quote get a backslash in front; control bytes become \x with two lowercase hex
// digits (a tab gives \x09, a line feed \x0a); every other byte, UTF-8 included, passes unchanged.
// ParseQuoted reads each of these forms back.
std::string Escape(std::string_view s)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() + 2);
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '\\' || ch == '"') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7f) {
            // A line break inside a text must never split the line and forge a key or value.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// Reads a quoted, escaped text starting at s[pos] == '"'; pos ends after the closing quote.
std::optional<std::string> ParseQuoted(std::string_view s, std::size_t& pos)
{
    if (pos >= s.size() || s[pos] != '"')
        return std::nullopt;
    std::string out;
    for (std::size_t i = pos + 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            pos = i + 1;
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last character leaves the text without its closing quote, so nothing
        // is read.
        if (++i >= s.size())
            return std::nullopt;
        const char e = s[i];
        if (e == 'x' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else if (e == 'n') {
            out += '\n';
        } else if (e == 'r') {
            out += '\r';
        } else if (e == 't') {
            out += '\t';
        } else {
            out += e;
        }
    }
    return std::nullopt;
}

// "Name"=data or @=data; the data of a readable value is a quoted text or dword:hhhhhhhh,
// anything else is a value of another type (present, but readable as neither).
std::optional<std::pair<std::string, TRegData>> ParseValueLine(std::string_view line)
{
    line = TrimLine(line);
    std::size_t pos = 0;
    std::string name;
    // '@' stands for the value without a name, which is kept as the empty name.
    if (!line.empty() && line[0] == '@') {
        pos = 1;
    } else {
        auto quoted = ParseQuoted(line, pos);
        if (!quoted)
            return std::nullopt;
        name = std::move(*quoted);
    }
    while (pos < line.size() && IsLineBlank(line[pos]))
        ++pos;
    if (pos >= line.size() || line[pos] != '=')
        return std::nullopt;
    ++pos;
    while (pos < line.size() && IsLineBlank(line[pos]))
        ++pos;
    std::string_view data = line.substr(pos);

    TRegData value;
    value.Type = TRegDataType::Other;
    // A quoted text counts only when nothing but blanks follows its closing quote. dword: takes 1
    // to 8 hex digits that fill the rest: dword:0000001f gives 31, while nine digits or a trailing
    // letter leave the value as Other.
    if (!data.empty() && data[0] == '"') {
        std::size_t end = 0;
        if (auto text = ParseQuoted(data, end); text && TrimLine(data.substr(end)).empty())
            value = TRegData::MakeString(std::move(*text));
    } else if (StartsWithNoCase(data, "dword:")) {
        const std::string_view digits = TrimLine(data.substr(6));
        std::uint32_t v = 0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
        if (!digits.empty() && digits.size() <= 8 && r.ec == std::errc() && r.ptr == digits.data() + digits.size())
            value = TRegData::MakeDword(v);
    }
    // A line with a name and '=' is a value even when its data is unreadable; it is then present
    // with the type Other.
    return std::make_pair(std::move(name), std::move(value));
}

// A binary value runs on over lines of hex bytes only; any other line starts a line of its own.
bool IsHexContinuation(std::string_view line)
{
    line = TrimLine(line);
    // The trailing backslash of a line that runs on again is dropped first, so "00,ff,\" still
    // counts as hex.
    if (line.ends_with('\\'))
        line = TrimLine(line.substr(0, line.size() - 1));
    return !line.empty() &&
           std::all_of(line.begin(), line.end(), [](char c) { return HexDigit(c) >= 0 || c == ',' || IsLineBlank(c); });
}

// The line's last physical line ends in a backslash: whatever follows it may be taken for its rest.
bool RunsOn(std::string_view raw)
{
    // Only the last physical line matters, because the Raw of a joined value keeps its physical
    // lines split by '\n'.
    const auto nl = raw.rfind('\n');
    return TrimLine(nl == std::string_view::npos ? raw : raw.substr(nl + 1)).ends_with('\\');
}

// The key must equal parent or lie below it at a backslash: with parent "a\b", "a\b\c" is below
// but "a\bc" is not. An empty parent holds every key.
bool IsKeyOrBelow(std::string_view key, std::string_view parent)
{
    if (parent.empty())
        return true;
    if (key.size() < parent.size() || !SameRegName(key.substr(0, parent.size()), parent))
        return false;
    return key.size() == parent.size() || key[parent.size()] == '\\';
}

}  // namespace

bool SameRegName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::optional<std::string> NormaliseKeyPath(std::string_view path)
{
    std::string out;
    while (!path.empty()) {
        const auto slash = path.find('\\');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty())
            continue;
        if (part.size() > kMaxKeyComponent)
            return std::nullopt;
        for (const char c : part)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return std::nullopt;
        if (!out.empty())
            out += '\\';
        out += part;
    }
    return out;
}

THiveDocument::THiveDocument(std::string rootName) : root_(std::move(rootName)) {}

void THiveDocument::Parse(std::string_view text)
{
    lines_.clear();
    // A byte-order mark stays in the file; it only must not hide the first line from the parser.
    bom_ = text.starts_with("\xEF\xBB\xBF");
    if (bom_)
        text.remove_prefix(3);
    // Lines we add or change follow the file's own line ends.
    const auto firstNl = text.find('\n');
    // The line-end style is taken from the first line alone; a text without any '\n' is written
    // back with plain line feeds.
    crlf_ = firstNl != std::string_view::npos && firstNl > 0 && text[firstNl - 1] == '\r';
    std::vector<std::string_view> physical;
    // A last line without a line end is still taken, and a final line end adds no empty line.
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        physical.push_back(line);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    }

    std::optional<std::string> section;  // key of the current readable section
    for (std::size_t i = 0; i < physical.size(); ++i) {
        TLine line;
        line.Raw = std::string(physical[i]);
        const std::string_view t = TrimLine(physical[i]);
        // Any bracketed line ends the current section. It becomes a Header only for the root
        // itself or a key below it, the root matched without regard to case and the rest a valid
        // key path: with root R, "[R\A\\B]" gives key A\B, while "[RX]" stays foreign and the
        // lines after it are kept raw.
        if (t.starts_with('[')) {
            section.reset();
            line.Kind = TKind::ForeignHeader;
            if (t.size() >= 2 && t.back() == ']') {
                const std::string_view inner = t.substr(1, t.size() - 2);
                if (StartsWithNoCase(inner, root_) && (inner.size() == root_.size() || inner[root_.size()] == '\\')) {
                    if (auto key = NormaliseKeyPath(inner.substr(root_.size()))) {
                        line.Kind = TKind::Header;
                        line.Key = *key;
                        section = *key;
                    }
                }
            }
            lines_.push_back(std::move(line));
            continue;
        }
        if (section && (t.starts_with('"') || t.starts_with('@'))) {
            std::string logical(t);
            // Binary and multi-string values run on over lines ending in a backslash.
            const auto eq = logical.find('=');
            // Only data beginning with "hex" in any case takes in following lines: each one is
            // added to Raw after a '\n' for Serialize, while the logical text loses its backslash
            // and gains the trimmed next line. A line that is not only hex digits, commas and
            // blanks ends the join.
            const bool binary =
                eq != std::string::npos && StartsWithNoCase(TrimLine(std::string_view(logical).substr(eq + 1)), "hex");
            while (binary && !logical.empty() && logical.back() == '\\' && i + 1 < physical.size() &&
                   IsHexContinuation(physical[i + 1])) {
                ++i;
                line.Raw += '\n';
                line.Raw += physical[i];
                logical.pop_back();
                logical += TrimLine(physical[i]);
            }
            // A line that does not parse keeps its default kind and its raw text, and is written
            // back unchanged.
            if (auto parsed = ParseValueLine(logical)) {
                line.Kind = TKind::Value;
                line.Key = *section;
                line.Name = std::move(parsed->first);
                line.Data = std::move(parsed->second);
            }
        }
        lines_.push_back(std::move(line));
    }
}

std::string THiveDocument::Serialize() const
{
    // Each '\n' inside a joined Raw and each line's end are written in the file's style, so every
    // line, the last included, ends in a line end.
    const std::string_view eol = crlf_ ? "\r\n" : "\n";
    std::string out = bom_ ? "\xEF\xBB\xBF" : "";
    for (const TLine& line : lines_) {
        for (const char c : line.Raw) {
            if (c == '\n')
                out += eol;
            else
                out += c;
        }
        out += eol;
    }
    return out;
}

bool THiveDocument::HasSection(std::string_view key) const
{
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const TLine& l) { return l.Kind == TKind::Header && SameRegName(l.Key, key); });
}

// Unlike HasSection, a key with no section of its own counts as present when a section lies below
// it, and the empty key (the root) is always present.
bool THiveDocument::KeyExists(std::string_view key) const
{
    if (key.empty())
        return true;
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const TLine& l) { return l.Kind == TKind::Header && IsKeyOrBelow(l.Key, key); });
}

std::vector<std::string> THiveDocument::SubKeyNames(std::string_view key) const
{
    std::vector<std::string> names;
    for (const TLine& l : lines_) {
        if (l.Kind != TKind::Header || SameRegName(l.Key, key) || !IsKeyOrBelow(l.Key, key))
            continue;
        // Only the first component below key is kept, and a name already listed in another case is
        // skipped: under "a", headers "a\b\c" and "A\B" give "b" once.
        std::string_view rest = std::string_view(l.Key).substr(key.empty() ? 0 : key.size() + 1);
        rest = rest.substr(0, rest.find('\\'));
        if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameRegName(n, rest); }))
            names.emplace_back(rest);
    }
    return names;
}

std::vector<std::string> THiveDocument::ValueNames(std::string_view key) const
{
    std::vector<std::string> names;
    for (const TLine& l : lines_) {
        if (l.Kind == TKind::Value && SameRegName(l.Key, key) &&
            std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameRegName(n, l.Name); }))
            names.push_back(l.Name);
    }
    return names;
}

TRegData THiveDocument::Value(std::string_view key, std::string_view name) const
{
    // Searched from the end, so of duplicate lines the last one gives the data; a value that is
    // absent gives a default TRegData.
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
        if (it->Kind == TKind::Value && SameRegName(it->Key, key) && SameRegName(it->Name, name))
            return it->Data;
    return {};
}

// The empty name is written as @. A Dword is written as eight lowercase hex digits (31 gives
// dword:0000001f); every other type is written as the quoted Text of data.
std::string THiveDocument::FormatValueLine(std::string_view name, const TRegData& data)
{
    std::string line;
    if (name.empty()) {
        line = "@=";
    } else {
        line += '"';
        line += Escape(name);
        line += "\"=";
    }
    if (data.Type == TRegDataType::Dword) {
        char hex[9];
        static constexpr char kHex[] = "0123456789abcdef";
        for (int i = 0; i < 8; ++i)
            hex[i] = kHex[(data.Dword >> (28 - 4 * i)) & 15];
        hex[8] = '\0';
        line += "dword:";
        line += hex;
    } else {
        line += '"';
        line += Escape(data.Text);
        line += '"';
    }
    return line;
}

void THiveDocument::AppendSection(std::string_view key)
{
    if (lines_.empty()) {
        // An empty document first gets the file's header line, as the first line of the format.
        lines_.push_back({TKind::Other, std::string(kFileHeader), {}, {}, {}});
    }
    // The blank line also ends a damaged line left running on, so it cannot take in the header.
    if (!TrimLine(lines_.back().Raw).empty())
        lines_.push_back({});
    TLine header;
    header.Kind = TKind::Header;
    header.Key = std::string(key);
    // The empty key gives the header of the root itself, "[" + root + "]".
    header.Raw = "[" + root_ + (key.empty() ? "" : "\\") + std::string(key) + "]";
    lines_.push_back(std::move(header));
}

void THiveDocument::CreateKey(std::string_view key)
{
    // KeyExists also counts sections below the key, so no header is added when only deeper keys
    // have one.
    if (!KeyExists(key))
        AppendSection(key);
}

void THiveDocument::SetValue(std::string_view key, std::string_view name, const TRegData& data)
{
    // The last line of the value is rewritten in place, keeping the spelling of its stored name.
    for (std::size_t i = lines_.size(); i-- > 0;) {
        TLine& line = lines_[i];
        if (line.Kind == TKind::Value && SameRegName(line.Key, key) && SameRegName(line.Name, name)) {
            if (i == 0 || !RunsOn(lines_[i - 1].Raw)) {
                line.Raw = FormatValueLine(line.Name, data);
                line.Data = data;
                return;
            }
            // Rewritten behind a damaged line that runs on, it could be read as that line's rest: it
            // moves, and a blank line keeps the line after it from moving up behind the damaged one.
            line = {};
            break;
        }
    }
    if (!HasSection(key))
        AppendSection(key);
    // New values go to the end of the key's last section, before the blank lines that close it and
    // before damaged lines that run on, which would take them in.
    std::size_t header = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].Kind == TKind::Header && SameRegName(lines_[i].Key, key))
            header = i;
    std::size_t at = header;
    for (std::size_t i = header + 1; i < lines_.size(); ++i) {
        if (lines_[i].Kind == TKind::Header || lines_[i].Kind == TKind::ForeignHeader)
            break;
        if (!TrimLine(lines_[i].Raw).empty())
            at = i;
    }
    while (at > header && RunsOn(lines_[at].Raw))
        --at;
    TLine line;
    line.Kind = TKind::Value;
    line.Key = std::string(key);
    line.Name = std::string(name);
    line.Data = data;
    line.Raw = FormatValueLine(name, data);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at + 1), std::move(line));
}

void THiveDocument::DeleteValue(std::string_view key, std::string_view name)
{
    // Every line of that name in that key goes, duplicates in other sections of the key included,
    // and with it its raw text.
    std::erase_if(lines_, [&](const TLine& l) {
        return l.Kind == TKind::Value && SameRegName(l.Key, key) && SameRegName(l.Name, name);
    });
}

}  // namespace axo
