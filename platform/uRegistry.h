// The registry of this platform: a typed, file-backed store with one text file per hive in the
// format of registry export files, in $AXO_REGISTRY_DIR (else $XDG_CONFIG_HOME/axo, else
// ~/.config/axo). Reads never fail. Writes are collected per open key and committed by CloseKey
// (or the destructor): lock the hive, read it again, apply only this object's own changes, write a
// temporary file, fsync, rename. Programs running side by side thus never lose each other's values.
// Key and value names are data only; no file name is ever built from them.
#pragma once

#include "platform/uRegHive.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace axo {

enum class TRegRoot { CurrentUser, LocalMachine };

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
const char* RegRootName(TRegRoot root);
// The folder of the hive files (not created here).
std::string RegistryDir();
// The hive file of a root inside RegistryDir().
std::string RegistryHiveFile(TRegRoot root);

class TRegistry {
public:
    explicit TRegistry(TRegRoot root = TRegRoot::CurrentUser);
    virtual ~TRegistry();  // commits what is still pending; errors are swallowed
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    TRegRoot RootKey() const { return root_; }
    void SetRootKey(TRegRoot root);  // closes the open key first

    // Key paths count from the root; a leading "\" is optional ("\Software\Brevalund\AXO").
    // OpenKey with canCreate creates a missing key at once and fails when that is impossible.
    bool OpenKey(std::string_view key, bool canCreate);
    bool OpenKeyReadOnly(std::string_view key);
    // Commits the pending writes of the open key; false when they could not be stored.
    bool CloseKey();
    bool HasOpenKey() const { return open_; }
    const std::string& CurrentPath() const { return current_; }

    bool KeyExists(std::string_view key) const;
    std::vector<std::string> GetKeyNames() const;  // sub-keys of the open key
    std::vector<std::string> GetValueNames() const;
    bool ValueExists(std::string_view name) const;
    TRegDataType GetDataType(std::string_view name) const;

    // Typed reads of the open key: nullopt when the value is missing or of another type.
    std::optional<std::int32_t> ReadInteger(std::string_view name) const;
    std::optional<std::string> ReadString(std::string_view name) const;
    // The stored value as it is (Type None when missing).
    TRegData ReadData(std::string_view name) const;

    // Writes into the open key, stored at CloseKey; false when no key is open for writing.
    bool WriteInteger(std::string_view name, std::int32_t value);
    bool WriteString(std::string_view name, std::string_view value);
    bool DeleteValue(std::string_view name);

private:
    struct TOp {
        enum class TKind { CreateKey, SetValue, DeleteValue } Kind;
        std::string Key;
        std::string Name;
        TRegData Data;
    };
    bool Commit(const std::vector<TOp>& ops);
    bool Write(TOp op);

    TRegRoot root_;
    bool open_ = false;
    bool writable_ = false;
    std::string current_;
    THiveDocument view_;  // the hive as last read, with this object's pending writes applied
    std::vector<TOp> pending_;
};

// One-call helpers for a single value (the serial-port device map and similar small keys).
bool RegWriteString(TRegRoot root, std::string_view key, std::string_view name, std::string_view value);
bool RegDeleteValue(TRegRoot root, std::string_view key, std::string_view name);
// Every value of a key in file order (empty when the key is missing).
std::vector<std::pair<std::string, TRegData>> RegReadValues(TRegRoot root, std::string_view key);

}  // namespace axo
