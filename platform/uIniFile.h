// Profile (INI) files with the semantics of the Windows profile API: sections and keys compare
// without regard to letter case, a write updates its line in place, unknown lines, comments and
// the order of everything are kept, values are read trimmed with one pair of enclosing quotes
// removed. The file is read once when the object is made; changes are written by UpdateFile (or
// the destructor) the way every file the user names is written (TOutputFile).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace axo {

enum class TIniMode {
    Read,    // a name that is not a regular file cannot be read
    Update,  // a name that is not a regular file (a device, a FIFO, ...) starts empty and is never read
};

class TIniFile {
public:
    explicit TIniFile(std::string fileName, TIniMode mode = TIniMode::Read);
    // Writes outstanding changes like the profile API would; errors are swallowed. Changes whose
    // UpdateFile failed are not written again.
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return fileName_; }
    // The file exists but could not be read (no rights, not a file, too large); such a file is
    // never overwritten.
    bool ReadFailed() const { return readFailed_; }
    int ReadError() const { return readError_; }    // errno of a failed read
    int WriteError() const { return writeError_; }  // errno of the last failed UpdateFile
    bool Modified() const { return modified_; }

    std::string ReadString(std::string_view section, std::string_view ident, std::string_view def) const;
    // Decimal, or hexadecimal with "$" or "0x"; the default when the text is not such a number.
    int ReadInteger(std::string_view section, std::string_view ident, int def) const;
    // ReadInteger with 0 or 1 as default, non-zero is true.
    bool ReadBool(std::string_view section, std::string_view ident, bool def) const;
    // "." or "," as decimal separator; the default when the text is not one number.
    double ReadFloat(std::string_view section, std::string_view ident, double def) const;

    // Line breaks in a value become blanks; a value that the reader would trim or unquote is written
    // in quotes, so it reads back unchanged. Invalid section or key names are ignored.
    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    // Always enclosed in single quotes (as chart templates store texts); reads back unchanged.
    void WriteQuotedString(std::string_view section, std::string_view ident, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view ident, int value);
    void WriteBool(std::string_view section, std::string_view ident, bool value);
    void WriteFloat(std::string_view section, std::string_view ident, double value);  // "." always

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view ident) const;
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(std::string_view section) const;  // key names in file order
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view ident);

    // Writes the file when something changed; true when the file now holds the contents.
    bool UpdateFile();

private:
    enum class TKind { Other, Section, Entry };
    struct TLine {
        TKind Kind = TKind::Other;
        std::string Raw;
        std::string Section;  // Section: its name; Entry: the name of its section
        std::string Key;      // Entry only
        std::string Value;    // Entry only, as read (trimmed, unquoted)
    };

    void MarkModified();
    void Parse(std::string_view text);
    // stored: the value as it reads back; text: how it stands in the file.
    void WriteEntry(std::string_view section, std::string_view ident, const std::string& stored,
                    const std::string& text);
    const TLine* FindEntry(std::string_view section, std::string_view ident) const;

    std::string fileName_;
    bool readFailed_ = false;
    int readError_ = 0;
    int writeError_ = 0;
    bool modified_ = false;
    bool writeFailed_ = false;  // the last UpdateFile failed and nothing changed since
    bool crlf_ = false;
    std::vector<TLine> lines_;
};

}  // namespace axo
