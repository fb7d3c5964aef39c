#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "addin/registry/object_handle.hpp"
#include "addin/registry/object_slot.hpp"

namespace dravik::addin {

/// What becomes of the names of a cell that lets go of what it built.
enum class Names : std::uint8_t {
    /// Gone for good with what they named, though cells still hold the keys: what reads a text that the cell showed
    /// fails, and what another cell builds under a key has a revision of its own.
    GivenUp,
    /// Free for another cell, which builds an object of its own; until then the builds stay for those that hold them,
    /// as a cut that Excel tells of first may be followed by the paste that claims them.
    Left,
    /// Still the cell's, as one edited in place keeps its handles when its arguments change.
    KeptForAnEdit,
};

/// The objects of one workbook, by key and by group. A key has its slot for as long as an object is stored under it or
/// a cell holds it; an object goes when its last holder lets go.
class ObjectTable {
public:
    ObjectTable() = default;
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;
    ~ObjectTable();

    std::size_t size() const { return by_revision_.size(); }

    /// Destroys at most that many slots, and answers how many: for a table that nothing reads again.
    std::size_t shed(std::size_t most);

    /// Null unless an object is stored under the key.
    ObjectSlot* find(std::string_view key) const;

    /// Null unless an object is stored under the key or a cell holds it.
    const ObjectSlot* find_slot(std::string_view key) const;

    /// Null unless an object is stored under the handle's key. It is quickest when the revision is the current one.
    ObjectSlot* find(const ObjectHandle& handle) const;

    /// In no particular order.
    std::vector<const ObjectSlot*> filled_slots() const;

    /// Stores the record in place of whatever is stored under the key, which stands for the name that the caller gave.
    /// No other key may have the record's revision.
    ObjectSlot& put(std::string_view key, std::string_view name, ObjectRecord record,
                    std::span<const std::shared_ptr<ObjectSlot>> inputs);

    /// Whoever holds the key goes on holding it, and so holds its next build.
    void erase(std::string_view key);

    /// The slot that `hold` takes. It is made when the key has none.
    ObjectSlot& slot_of(std::string_view key);

    void hold(ObjectSlot& slot) { ++slot.holders_; }
    void release(ObjectSlot& slot);
    void erase_unless_held(std::string_view key);

    /// The cell begins or stops producing the slot's key. It must hold the slot, and stop producing before it lets go.
    /// Stopping alone keeps it the holder, as a cell stops while Excel moves it or while its formula is replaced.
    void begin_producing(ObjectSlot& slot, const CellId& cell) {
        slot.producers_.push_back(cell);
        slot.holder_ = cell;
    }
    void stop_producing(ObjectSlot& slot, const CellId& cell) { std::erase(slot.producers_, cell); }

    /// The cell's call has ended without producing the key, or the cell is gone: where it was the holder, the name
    /// goes as `names` says.
    void give_up(ObjectSlot& slot, const CellId& cell, Names names);

    /// In byte order.
    std::vector<std::string> handles_in_group(std::string_view group) const;

private:
    void vacate(ObjectSlot& slot);
    void erase(ObjectSlot& slot);

    /// Each key is a view of its slot's own.
    std::unordered_map<std::string_view, std::shared_ptr<ObjectSlot>> slots_;
    /// The filled slots. Cells are recalculated in much the order in which they built, so this is read in runs that
    /// stay in the processor's cache, where hashed keys would scatter.
    std::unordered_map<std::uint64_t, ObjectSlot*> by_revision_;
    std::map<std::string, std::set<const ObjectSlot*>, std::less<>> groups_;
};

}  // namespace dravik::addin
