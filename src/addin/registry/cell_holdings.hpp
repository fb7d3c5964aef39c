#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "addin/registry/object_table.hpp"

namespace dravik::addin {

enum class Use : std::uint8_t { Read, Produced };

/// The keys that one cell keeps alive, each counted once in the table, and those of them that it produces, which the
/// table knows by the cell. They are used in rounds, so that what an earlier evaluation needed can be kept until it is
/// certain that the present one does not.
class CellHoldings {
public:
    struct Change {
        bool released = false;
        bool stopped_producing = false;
    };

    bool empty() const { return holdings_.empty(); }

    /// The slots whose objects the cell produces.
    std::vector<const ObjectSlot*> products() const;

    /// The cell's products are produced at another place, as Excel has moved it: first it leaves the old one, and then
    /// takes the new one.
    void leave_place(ObjectTable& objects, const CellId& from) const;
    void take_place(ObjectTable& objects, const CellId& to) const;

    void begin_round() { ++round_; }

    /// Whether the cell did not yet hold the key in this way.
    bool add(ObjectTable& objects, const CellId& cell, std::string_view key, Use use);

    /// Lets go of what this round has not used, and stops producing what it has not produced.
    Change keep_this_round(ObjectTable& objects, const CellId& cell, Names names = Names::GivenUp);

    /// Whether it held anything.
    bool release_all(ObjectTable& objects, const CellId& cell, Names names = Names::GivenUp);

    /// Goes on holding what it produces, as something read.
    void stop_producing(ObjectTable& objects, const CellId& cell);

    /// Goes on holding this one key as something read, where it produces it. The cell need not hold the key at all.
    void stop_producing(ObjectTable& objects, const CellId& cell, std::string_view key);

private:
    static constexpr std::uint64_t never = 0;

    struct Holding {
        std::uint64_t used_in = never;
        std::uint64_t produced_in = never;
    };

    std::map<ObjectSlot*, Holding> holdings_;
    std::uint64_t round_ = 1;
};

}  // namespace dravik::addin
