// File-name helpers. Paths use "/" as separator; the folder part of a path runs up to and
// including its last "/", the name part is the rest, the extension is the name part from its last
// "." on. None of these raises.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace axo {

bool FileExists(const std::string& file);  // an existing entry that is not a folder
bool DirExists(const std::string& folder);
// The path with a trailing "/" (only added when missing; an empty path gives "/").
std::string AddBackslash(std::string_view path);
std::string GetFilePath(std::string_view file);  // AddBackslash of the folder part
std::string GetFileName(std::string_view file);
std::string GetFileExt(std::string_view file);  // with its dot; empty when there is none
std::string GetFileExtNoDot(std::string_view file);
// The extension (passed with its dot) replaced, or added when the name had none.
std::string ReplaceFileExt(std::string_view file, std::string_view extension);
// Creates the folder and its missing parents; true when it exists afterwards; "" fails.
bool ForceDirs(const std::string& folder);

// base + extension, else base + "_1" + extension, "_2", ... : the first name the disk does not
// hold yet (a dangling link counts as held) and that taken, when given, does not refuse (names
// given in the same batch). Only a hint: another writer may take the name before it is used.
std::string MakeUniqueFileName(std::string_view base, std::string_view extension,
                               const std::function<bool(const std::string&)>& taken = {});

// The program's own file (from /proc/self/exe) and its folder with a trailing "/".
std::string ProgramFileName();
std::string ProgramDir();
// Replaces the program's own file name (tests; "" returns to the real one).
void SetProgramFileName(std::string file);

// The user's documents folder: $XDG_DOCUMENTS_DIR, else the desktop's documents location, else
// ~/Documents; empty when none is known.
std::string DocumentsDir();

}  // namespace axo
