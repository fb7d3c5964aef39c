#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "addin/registry/object_record.hpp"
#include "addin/xl/cell_id.hpp"

namespace dravik::addin {

class ObjectSlot;

/// A reference to one build of an object, which outlives that build.
struct BuildLink {
    std::shared_ptr<ObjectSlot> slot;
    std::uint64_t serial;

    /// The build has been neither replaced nor removed.
    bool is_stored() const;

    /// Stored, and so is all that it was built from: its handle still resolves to it, as long as its registry lives.
    bool is_current() const;
};

/// The place of one key, which successive builds fill, and a node of the graph of what was built from what.
///
/// A build that leaves marks all that stands on it as outdated. That is for good, so a build is marked at most once,
/// and whether one is current is known without a walk.
class ObjectSlot : public std::enable_shared_from_this<ObjectSlot> {
public:
    explicit ObjectSlot(std::string key) : key_(std::move(key)) {}

    const std::string& key() const { return key_; }

    /// As its first build's call gave it, without the qualifier or place that its key adds; empty until then.
    const std::string& name() const { return name_; }

    /// What a message calls it, such as Swap 'S': the kind and the name that the user gave, not the key.
    std::string description() const;

    /// Null while the slot is empty.
    const ObjectRecord* record() const { return record_ ? &*record_ : nullptr; }

    /// The handle of the build in the slot. This and the three that follow may be asked only of a filled slot.
    std::string handle() const;

    /// What it was built from is still stored, and so is what that was built from.
    bool has_current_inputs() const { return !outdated_; }

    /// A build that it stands on and that is gone. Only when its inputs are not current.
    const ObjectSlot& find_changed_dependency() const;

    std::span<const BuildLink> dependencies() const { return dependencies_; }

    /// The cells whose committed calls define the key, whether or not an object is stored under it now.
    std::span<const CellId> producers() const { return producers_; }

    /// The cell whose call built what is stored, wherever Excel has moved it, until that cell gives the key up. What
    /// another cell builds under the key is another object, though it may have the same inputs.
    const std::optional<CellId>& holder() const { return holder_; }

private:
    friend class ObjectTable;

    /// The slot must be empty. Of the inputs, those that are empty are left out.
    void fill(ObjectRecord record, std::span<const std::shared_ptr<ObjectSlot>> inputs);

    void vacate();

    void add_dependant(BuildLink dependant);

    std::string key_;
    std::string name_;
    bool outdated_ = false;
    std::optional<ObjectRecord> record_;
    std::vector<BuildLink> dependencies_;
    /// May still name builds that are gone.
    std::vector<BuildLink> dependants_;
    std::size_t holders_ = 0;
    /// At most one on Excel's main thread, where a second cell is refused the key.
    std::vector<CellId> producers_;
    std::optional<CellId> holder_;
};

}  // namespace dravik::addin
