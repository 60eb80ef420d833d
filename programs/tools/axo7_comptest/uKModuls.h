// The modules the enumeration of a valve tester found, in the order of enumeration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace axo::comptest {

struct TKModul {
    TKModul(int type, int version) : Type(type), Version(version) {}
    int Type;     // the device's 16-bit type word
    int Version;  // major * 256 + minor
};

class TKModuls {
public:
    void Clear() { items_.clear(); }
    void Add(TKModul modul) { items_.push_back(modul); }
    int Count() const { return static_cast<int>(items_.size()); }
    // Index of the first module of the type; -1 when none.
    int IndexOfType(int type) const;
    const TKModul& Items(int index) const { return items_.at(static_cast<size_t>(index)); }

private:
    std::vector<TKModul> items_;
};

// The program-wide list, filled by the job thread's enumeration.
TKModuls& KModuls();

}  // namespace axo::comptest
