// Control arrays: controls of one kind under one name, each with its own index
// (indexes may have gaps, as Mnu_File_Sub(0) and Mnu_File_Sub(99) have). The
// elements are created by Form::Add and keep their addresses.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace forms {

// Owns the controls of one array in a map from index to element, which allows gaps and makes
// iteration run in ascending index order. Elements are added through the private Create, open to
// the friend class Form, and looked up through Find, which throws for a missing index instead of
// inserting one. Each element has its own allocation, so references to it stay good while others
// are added, until the array is destroyed.
template <class T>
class ControlArray {
 public:
  ControlArray() = default;
  ControlArray(const ControlArray&) = delete;
  ControlArray& operator=(const ControlArray&) = delete;

  T& operator[](int index) { return *Find(index); }
  const T& operator[](int index) const { return *Find(index); }
  bool Exists(int index) const { return items_.count(index) != 0; }
  int Count() const { return static_cast<int>(items_.size()); }
  int LBound() const { return items_.empty() ? 0 : items_.begin()->first; }
  // An empty array gives bounds 0 and -1, so a loop over them runs no times. With gaps the bounds
  // say nothing of the count: indexes 0 and 99 give a Count() of 2, and such a loop must ask
  // Exists().
  int UBound() const { return items_.empty() ? -1 : items_.rbegin()->first; }
  // The indexes in ascending order.
  std::vector<int> Indexes() const {
    std::vector<int> out;
    for (const auto& entry : items_) out.push_back(entry.first);
    return out;
  }
  const std::string& Name() const { return name_; }

  class iterator {
   public:
    using Inner = typename std::map<int, std::unique_ptr<T>>::iterator;
    explicit iterator(Inner it) : it_(it) {}
    T& operator*() const { return *it_->second; }
    T* operator->() const { return it_->second.get(); }
    iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const iterator& other) const { return it_ == other.it_; }
    bool operator!=(const iterator& other) const { return it_ != other.it_; }

   private:
    Inner it_;
  };
  iterator begin() { return iterator(items_.begin()); }
  iterator end() { return iterator(items_.end()); }

 private:
  friend class Form;
  T& Create(const std::string& name, int index) {
    if (name_.empty()) name_ = name;
    // The map's operator[] makes an empty slot for a new index, so a filled slot means the index
    // is taken.
    auto& slot = items_[index];
    if (slot) throw std::logic_error("control array element created twice: " + name + "(" + std::to_string(index) + ")");
    slot = std::make_unique<T>();
    return *slot;
  }
  // A const map still gives out pointers to non-const elements, which lets both forms of
  // operator[] share this lookup.
  T* Find(int index) const {
    auto it = items_.find(index);
    if (it == items_.end()) throw std::out_of_range("no element " + std::to_string(index) + " in control array " + name_);
    return it->second.get();
  }

  std::string name_;
  std::map<int, std::unique_ptr<T>> items_;
};

}  // namespace forms
