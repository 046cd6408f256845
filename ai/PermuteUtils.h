#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// Ordered selections of elements at distinct positions of a list, for the self-play harness. Permute is
// walked lazily: each step derives the next selection from the current one, so a walk over all n! orders
// holds one order at a time, and every walk starts afresh.
class PermuteUtils {
  public:
    template <class T>
    class Selections {
      public:
        class iterator {
          public:
            using iterator_category = std::input_iterator_tag;
            using value_type = std::vector<T>;
            using difference_type = std::ptrdiff_t;
            using pointer = const value_type*;
            using reference = const value_type&;

            iterator() = default;
            iterator(std::shared_ptr<const std::vector<T>> list, int count) : list_(std::move(list)) {
                const int n = static_cast<int>(list_->size());
                if (count < 0 || count > n) return;
                for (int i = 0; i < count; ++i) positions_.push_back(i);
                done_ = false;
                fill();
            }
            reference operator*() const { return current_; }
            pointer operator->() const { return &current_; }
            iterator& operator++() {
                advance();
                return *this;
            }
            void operator++(int) { advance(); }
            bool operator==(const iterator& other) const { return done_ == other.done_ && done_; }

          private:
            // The next selection in lexicographic order of positions: raise the rightmost position that has
            // a free larger one, then the smallest free positions after it.
            void advance() {
                const int n = static_cast<int>(list_->size());
                const int k = static_cast<int>(positions_.size());
                std::vector<bool> used(static_cast<std::size_t>(n), false);
                for (int p : positions_) used[static_cast<std::size_t>(p)] = true;
                for (int i = k - 1; i >= 0; --i) {
                    used[static_cast<std::size_t>(positions_[static_cast<std::size_t>(i)])] = false;
                    for (int v = positions_[static_cast<std::size_t>(i)] + 1; v < n; ++v) {
                        if (used[static_cast<std::size_t>(v)]) continue;
                        positions_[static_cast<std::size_t>(i)] = v;
                        used[static_cast<std::size_t>(v)] = true;
                        int next = 0;
                        for (int j = i + 1; j < k; ++j) {
                            while (used[static_cast<std::size_t>(next)]) ++next;
                            positions_[static_cast<std::size_t>(j)] = next;
                            used[static_cast<std::size_t>(next)] = true;
                        }
                        fill();
                        return;
                    }
                }
                done_ = true;
            }
            void fill() {
                current_.clear();
                for (int p : positions_) current_.push_back((*list_)[static_cast<std::size_t>(p)]);
            }

            std::shared_ptr<const std::vector<T>> list_;  // shared, so an iterator outlives its range
            std::vector<int> positions_;
            std::vector<T> current_;
            bool done_ = true;
        };

        Selections(std::vector<T> list, int count)
            : list_(std::make_shared<const std::vector<T>>(std::move(list))), count_(count) {}
        iterator begin() const { return iterator(list_, count_); }
        iterator end() const { return iterator(); }

      private:
        std::shared_ptr<const std::vector<T>> list_;
        int count_;
    };

    // Every ordered selection of count elements at distinct positions of list, in lexicographic order of
    // positions: one empty selection for count 0, none for a count above the length.
    template <class T>
    static Selections<T> Permute(std::vector<T> list, int count) {
        return Selections<T>(std::move(list), count);
    }

    // The elements of input except the one at 0-based position indexToSkip.
    template <class T>
    static std::vector<T> AllExcept(const std::vector<T>& input, int indexToSkip) {
        std::vector<T> out;
        for (std::size_t i = 0; i < input.size(); ++i)
            if (static_cast<int>(i) != indexToSkip) out.push_back(input[i]);
        return out;
    }

    // The elements of a, then those of b.
    template <class T>
    static std::vector<T> Concat(const std::vector<T>& a, const std::vector<T>& b) {
        std::vector<T> out(a);
        out.insert(out.end(), b.begin(), b.end());
        return out;
    }
};
