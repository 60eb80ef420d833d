// The owning list of the memory model: it frees its items; a slot may be empty once its item
// was handed to another owner.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace axo {

// The list-index error of an access outside the list.
class EListError : public std::out_of_range {
public:
    explicit EListError(long long index) : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")")
    {
    }
};

template <class T>
class TOwnedList {
public:
    TOwnedList() = default;
    TOwnedList(const TOwnedList&) = delete;
    TOwnedList& operator=(const TOwnedList&) = delete;
    TOwnedList(TOwnedList&&) noexcept = default;
    TOwnedList& operator=(TOwnedList&&) noexcept = default;
    virtual ~TOwnedList() = default;

    int Count() const { return static_cast<int>(items_.size()); }
    // The item at the index, nullptr for an emptied slot; raises EListError outside the list.
    T* Item(int index) const { return items_[CheckIndex(index)].get(); }
    T& Add(std::unique_ptr<T> item)
    {
        items_.push_back(std::move(item));
        return *items_.back();
    }
    T& Insert(int index, std::unique_ptr<T> item)
    {
        if (index != Count())
            CheckIndex(index);
        return **items_.insert(items_.begin() + index, std::move(item));
    }
    // Hands the item over to the caller; the slot stays, empty.
    std::unique_ptr<T> Extract(int index) { return std::move(items_[CheckIndex(index)]); }
    void Clear() { items_.clear(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::size_t CheckIndex(int index) const
    {
        if (index < 0 || index >= Count())
            throw EListError(index);
        return static_cast<std::size_t>(index);
    }

    std::vector<std::unique_ptr<T>> items_;
};

}  // namespace axo
