// One hive of the settings store as a text document in the format of registry export files.
// The document keeps every line it cannot understand verbatim and changes only the lines of the
// values it is told to change, so a rewrite never loses what another program or a person put there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace axo {

enum class TRegDataType { None, String, Dword, Other };

struct TRegData {
    TRegDataType Type = TRegDataType::None;
    std::uint32_t Dword = 0;
    std::string Text;

    static TRegData MakeDword(std::uint32_t v) { return {TRegDataType::Dword, v, {}}; }
    static TRegData MakeString(std::string v) { return {TRegDataType::String, 0, std::move(v)}; }
    bool operator==(const TRegData&) const = default;
};

// A key path below the hive's root, normalised to its components joined by "\" (no leading one).
// Empty components are dropped; nullopt when a component is longer than 255 characters or holds a
// control character (such a key cannot be created).
std::optional<std::string> NormaliseKeyPath(std::string_view path);

// Case-insensitive (ASCII) comparison, as key and value names compare.
bool SameRegName(std::string_view a, std::string_view b);

class THiveDocument {
public:
    // rootName: "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE"; sections of other roots are kept, not read.
    explicit THiveDocument(std::string rootName);

    void Parse(std::string_view text);
    std::string Serialize() const;

    // Keys are normalised paths (NormaliseKeyPath). A key exists when it has a section of its own
    // or is the parent of one; the root always exists.
    bool KeyExists(std::string_view key) const;
    std::vector<std::string> SubKeyNames(std::string_view key) const;
    std::vector<std::string> ValueNames(std::string_view key) const;
    // The last readable line of that name wins; Type None when absent.
    TRegData Value(std::string_view key, std::string_view name) const;

    void CreateKey(std::string_view key);
    // Never leaves the value behind a damaged line that runs on, where it would be read as that line's rest.
    void SetValue(std::string_view key, std::string_view name, const TRegData& data);
    void DeleteValue(std::string_view key, std::string_view name);

private:
    enum class TKind { Other, Header, ForeignHeader, Value };
    struct TLine {
        TKind Kind = TKind::Other;
        std::string Raw;   // as in the file, without the line end (continuations joined by '\n')
        std::string Key;   // Header: its key; Value: the key of its section
        std::string Name;  // Value only
        TRegData Data;     // Value only
    };

    static std::string FormatValueLine(std::string_view name, const TRegData& data);
    bool HasSection(std::string_view key) const;
    void AppendSection(std::string_view key);

    std::string root_;
    bool bom_ = false;
    bool crlf_ = false;
    std::vector<TLine> lines_;
};

}  // namespace axo
