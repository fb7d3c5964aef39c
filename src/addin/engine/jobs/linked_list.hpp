#pragma once

namespace dravik::addin {

/// The base of what stands in at most one `LinkedList`. It leaves that list when it joins another or is destroyed.
class ListLink {
public:
    ListLink() = default;
    ListLink(const ListLink&) = delete;
    ListLink& operator=(const ListLink&) = delete;
    ~ListLink() { leave(); }

    /// Leaves its list, if it stands in one.
    void leave() {
        move_run(*this, *this, nullptr);
        previous_ = next_ = this;
    }

private:
    template <class>
    friend class LinkedList;

    /// Takes the links from `first` to `last` out of their ring, and puts them before `place` if there is one.
    static void move_run(ListLink& first, ListLink& last, ListLink* place) {
        first.previous_->next_ = last.next_;
        last.next_->previous_ = first.previous_;
        if (!place) return;
        first.previous_ = place->previous_;
        last.next_ = place;
        place->previous_->next_ = &first;
        place->previous_ = &last;
    }

    ListLink* previous_ = this;
    ListLink* next_ = this;
};

/// Items that it does not own, in order. Everything takes constant time and nothing allocates: unlike `std::list` it
/// keeps no size, so an item can leave without knowing which list it has been moved to.
template <class Item>
class LinkedList {
public:
    bool empty() const { return end_.next_ == &end_; }

    /// Null when the list is empty.
    Item* front() const { return empty() ? nullptr : static_cast<Item*>(end_.next_); }

    void push_back(Item& item) { ListLink::move_run(item, item, &end_); }

    /// Leaves the other list empty.
    void append(LinkedList& other) {
        if (!other.empty()) ListLink::move_run(*other.end_.next_, *other.end_.previous_, &end_);
    }

    void prepend(LinkedList& other) {
        other.append(*this);
        append(other);
    }

private:
    ListLink end_;
};

}  // namespace dravik::addin
