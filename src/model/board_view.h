// A read-only run of boards, whatever holds them: a list of boards of its
// own, a list of positions into a board store, or a store's rows in table
// order. Exports and searches walk boards through it; it owns nothing and
// must not outlive what it looks at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "model/bbs_record.h"
#include "model/board_store.h"

class TBoardView {
  public:
    TBoardView() = default;
    // The boards of the list, in its order.
    TBoardView(const TBoardList& list)  // NOLINT: implicit by design
        : kind_(Kind::List), list_(&list), count_(list.size()) {}
    // Every row of the store, in table order.
    explicit TBoardView(const TBoardStore& store)
        : kind_(Kind::Rows), store_(&store), count_(store.RowCount()) {}
    // The boards at the positions: below the store's row count a row of the
    // store, from there on one of the extra boards.
    TBoardView(const TBoardStore* store, const std::vector<std::unique_ptr<TBbsRecord>>* extra,
               const uint32_t* positions, std::size_t count)
        : kind_(Kind::Positions),
          store_(store),
          extra_(extra),
          positions_(positions),
          count_(count),
          base_(store != nullptr ? store->RowCount() : 0) {}

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    const TBbsRecord* operator[](std::size_t i) const {
        switch (kind_) {
            case Kind::List:
                return (*list_)[i].get();
            case Kind::Rows:
                return &store_->Row(static_cast<uint32_t>(i));
            case Kind::Positions: {
                const uint32_t p = positions_[i];
                return p < base_ ? &store_->Row(p) : (*extra_)[p - base_].get();
            }
            case Kind::Empty:
                break;
        }
        return nullptr;
    }

    class iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = const TBbsRecord*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = const TBbsRecord*;

        iterator() = default;
        iterator(const TBoardView* view, std::size_t i) : view_(view), i_(i) {}
        const TBbsRecord* operator*() const { return (*view_)[i_]; }
        iterator& operator++() {
            ++i_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++i_;
            return old;
        }
        friend bool operator==(const iterator& a, const iterator& b) { return a.i_ == b.i_; }

      private:
        const TBoardView* view_ = nullptr;
        std::size_t i_ = 0;
    };
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, count_); }

  private:
    enum class Kind : uint8_t { Empty, List, Rows, Positions };
    Kind kind_ = Kind::Empty;
    const TBoardList* list_ = nullptr;
    const TBoardStore* store_ = nullptr;
    const std::vector<std::unique_ptr<TBbsRecord>>* extra_ = nullptr;
    const uint32_t* positions_ = nullptr;
    std::size_t count_ = 0;
    uint32_t base_ = 0;
};
