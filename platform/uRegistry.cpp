/*
 * Maps the typed key-and-value calls onto one hive file per root. Each open reads and parses the
 * file into view_; writes change view_ at once, so later reads in this object see them, and are
 * queued in pending_. CloseKey, which the destructor also runs, hands the queue to Commit. Commit
 * locks the hive, reads it again, replays only the queued operations, writes the file only when
 * its text changed, and makes the result the new view_. KeyExists reads the file anew on each
 * call; the other reads answer from view_.
 */
#include "platform/uRegistry.h"

#include "platform/uRegFileIo.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace axo {
namespace {

constexpr std::size_t kMaxHiveBytes = 16u << 20;
// Longest value name that Write accepts; a longer one makes the write fail before anything is
// queued.
constexpr std::size_t kMaxValueName = 16383;
// How long Commit waits for the hive's lock file before it gives up and returns false.
constexpr int kLockTimeoutMs = 10000;

struct TLoadedHive {
    TFileReadStatus Status;
    std::string Text;
    THiveDocument Doc;
};

// Any status other than Ok leaves Doc empty but bound to the root's name, so a missing hive reads
// as a hive that holds only its root key.
TLoadedHive LoadHive(TRegRoot root)
{
    TFileReadResult file = ReadWholeFile(RegistryHiveFile(root), kMaxHiveBytes);
    TLoadedHive hive{file.Status, std::move(file.Text), THiveDocument(RegRootName(root))};
    if (hive.Status == TFileReadStatus::Ok)
        hive.Doc.Parse(hive.Text);
    return hive;
}

// HOME when it is set and non-empty, else the passwd entry of the real user, else /tmp.
std::string HomeDir()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

}  // namespace

const char* RegRootName(TRegRoot root)
{
    return root == TRegRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::string RegistryDir()
{
    if (const char* dir = std::getenv("AXO_REGISTRY_DIR"); dir && *dir)
        return dir;
    // XDG_CONFIG_HOME counts only as an absolute path; a relative one falls through to the home
    // folder.
    if (const char* cfg = std::getenv("XDG_CONFIG_HOME"); cfg && cfg[0] == '/')
        return std::string(cfg) + "/axo";
    return HomeDir() + "/.config/axo";
}

std::string RegistryHiveFile(TRegRoot root)
{
    return RegistryDir() + "/" + RegRootName(root) + ".reg";
}

TRegistry::TRegistry(TRegRoot root) : root_(root), view_(RegRootName(root)) {}

TRegistry::~TRegistry()
{
    CloseKey();
}

void TRegistry::SetRootKey(TRegRoot root)
{
    CloseKey();
    root_ = root;
    // A fresh, empty document of the new root, so no read answers from the old hive.
    view_ = THiveDocument(RegRootName(root));
}

bool TRegistry::OpenKey(std::string_view key, bool canCreate)
{
    CloseKey();
    const auto path = NormaliseKeyPath(key);
    if (!path)
        return false;
    // The key is tested against the hive as it is on disk now, not against an earlier view_.
    view_ = LoadHive(root_).Doc;
    if (!view_.KeyExists(*path)) {
        // An existing key and a newly created one are both opened writable; the create is
        // committed at once, so a failure to store it fails the open.
        if (!canCreate || !Commit({{TOp::TKind::CreateKey, *path, {}, {}}}))
            return false;
    }
    open_ = true;
    writable_ = true;
    current_ = *path;
    return true;
}

bool TRegistry::OpenKeyReadOnly(std::string_view key)
{
    CloseKey();
    const auto path = NormaliseKeyPath(key);
    if (!path)
        return false;
    view_ = LoadHive(root_).Doc;
    if (!view_.KeyExists(*path))
        return false;
    open_ = true;
    writable_ = false;
    current_ = *path;
    return true;
}

bool TRegistry::CloseKey()
{
    bool ok = true;
    // The queue is cleared whether or not the commit stored it, so a failed commit is not tried
    // again.
    if (!pending_.empty()) {
        ok = Commit(pending_);
        pending_.clear();
    }
    open_ = false;
    writable_ = false;
    current_.clear();
    return ok;
}

bool TRegistry::Commit(const std::vector<TOp>& ops)
{
    const std::string dir = RegistryDir();
    if (!MakeDirs(dir, 0700))
        return false;
    // The lock file sits beside the hive file, so programs sharing a hive take turns committing.
    const TFileLock lock(dir + "/" + RegRootName(root_) + ".lock", kLockTimeoutMs);
    if (!lock.Locked())
        return false;
    // The hive is read only after the lock is held, so values that others stored in between are
    // kept.
    TLoadedHive hive = LoadHive(root_);
    // A hive that exists but cannot be read is left alone rather than replaced by our few values.
    if (hive.Status == TFileReadStatus::Failed)
        return false;
    for (const TOp& op : ops) {
        switch (op.Kind) {
        case TOp::TKind::CreateKey: hive.Doc.CreateKey(op.Key); break;
        case TOp::TKind::SetValue: hive.Doc.SetValue(op.Key, op.Name, op.Data); break;
        case TOp::TKind::DeleteValue: hive.Doc.DeleteValue(op.Key, op.Name); break;
        }
    }
    const std::string text = hive.Doc.Serialize();
    // A text equal to what was read skips the write; a hive whose status was not Ok is always
    // written, even unchanged, which creates the file.
    const bool unchanged = hive.Status == TFileReadStatus::Ok && text == hive.Text;
    if (!unchanged && !WriteFileAtomic(RegistryHiveFile(root_), text, 0600))
        return false;
    // The committed document becomes the view, so reads after a commit also show values that other
    // programs stored.
    view_ = std::move(hive.Doc);
    return true;
}

bool TRegistry::Write(TOp op)
{
    // Refused when no key is open, when it was opened read-only, or when the name is longer than
    // kMaxValueName.
    if (!open_ || !writable_ || op.Name.size() > kMaxValueName)
        return false;
    // Operations always target the open key, whatever Key the caller passed.
    op.Key = current_;
    // Applied to view_ right away so reads before CloseKey see it; only SetValue and DeleteValue
    // come here, so the else branch is a delete.
    if (op.Kind == TOp::TKind::SetValue)
        view_.SetValue(op.Key, op.Name, op.Data);
    else
        view_.DeleteValue(op.Key, op.Name);
    pending_.push_back(std::move(op));
    return true;
}

bool TRegistry::KeyExists(std::string_view key) const
{
    const auto path = NormaliseKeyPath(key);
    return path && LoadHive(root_).Doc.KeyExists(*path);
}

std::vector<std::string> TRegistry::GetKeyNames() const
{
    return open_ ? view_.SubKeyNames(current_) : std::vector<std::string>{};
}

std::vector<std::string> TRegistry::GetValueNames() const
{
    return open_ ? view_.ValueNames(current_) : std::vector<std::string>{};
}

bool TRegistry::ValueExists(std::string_view name) const
{
    return GetDataType(name) != TRegDataType::None;
}

TRegDataType TRegistry::GetDataType(std::string_view name) const
{
    return ReadData(name).Type;
}

TRegData TRegistry::ReadData(std::string_view name) const
{
    return open_ ? view_.Value(current_, name) : TRegData{};
}

std::optional<std::int32_t> TRegistry::ReadInteger(std::string_view name) const
{
    const TRegData data = ReadData(name);
    if (data.Type != TRegDataType::Dword)
        return std::nullopt;
    // The stored 32-bit pattern is read back as signed: 0xFFFFFFFF gives -1, which undoes
    // WriteInteger's cast.
    return static_cast<std::int32_t>(data.Dword);
}

std::optional<std::string> TRegistry::ReadString(std::string_view name) const
{
    TRegData data = ReadData(name);
    if (data.Type != TRegDataType::String)
        return std::nullopt;
    return std::move(data.Text);
}

bool TRegistry::WriteInteger(std::string_view name, std::int32_t value)
{
    return Write({TOp::TKind::SetValue, {}, std::string(name), TRegData::MakeDword(static_cast<std::uint32_t>(value))});
}

bool TRegistry::WriteString(std::string_view name, std::string_view value)
{
    return Write({TOp::TKind::SetValue, {}, std::string(name), TRegData::MakeString(std::string(value))});
}

bool TRegistry::DeleteValue(std::string_view name)
{
    return Write({TOp::TKind::DeleteValue, {}, std::string(name), {}});
}

bool RegWriteString(TRegRoot root, std::string_view key, std::string_view name, std::string_view value)
{
    TRegistry reg(root);
    // CloseKey decides success, since the value reaches the file only there.
    return reg.OpenKey(key, true) && reg.WriteString(name, value) && reg.CloseKey();
}

bool RegDeleteValue(TRegRoot root, std::string_view key, std::string_view name)
{
    TRegistry reg(root);
    // A key that does not exist, or a path that cannot be normalised, holds no value, and that
    // counts as success.
    if (!reg.OpenKey(key, false))
        return true;  // nothing to delete
    return reg.DeleteValue(name) && reg.CloseKey();
}

std::vector<std::pair<std::string, TRegData>> RegReadValues(TRegRoot root, std::string_view key)
{
    std::vector<std::pair<std::string, TRegData>> values;
    TRegistry reg(root);
    // A read-only open takes no lock; the values come from one read of the file, in the order
    // ValueNames returns them.
    if (!reg.OpenKeyReadOnly(key))
        return values;
    for (std::string& name : reg.GetValueNames()) {
        TRegData data = reg.ReadData(name);
        values.emplace_back(std::move(name), std::move(data));
    }
    return values;
}

}  // namespace axo
