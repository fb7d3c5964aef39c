// The registry against the plainest possible statement of its rules, over random histories.
#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "addin/registry/object_registry.hpp"
#include "tests/addin/registry/sample_objects.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

using Names = std::set<std::string>;

// MainAlone commits with CommitRule::Replace, so a call's uses supplant what its cell held.
// MainSwept commits with CommitRule::Accumulate and leaves it to the sweep to drop what the
// evaluation did not use. Worker goes through begin_engine_call and records no uses for its cell.
enum class Thread { MainAlone, MainSwept, Worker };

std::string key_of(const std::string& name) {
    return "VJObject:Note:w1~" + name;
}

std::string handle_of(const std::string& name, std::uint64_t revision) {
    return key_of(name) + ":" + std::to_string(revision);
}

/// Keeps no count, flag or index: every answer is found by search.
struct NaiveRegistry {
    // The serial is new for each build, while the revision, which the handle shows, may be carried
    // over from the build before. Dependencies therefore record the serial that each input had
    // when this object was built.
    struct Object {
        int value;
        std::map<std::string, std::uint64_t> dependencies;
        std::uint64_t revision;
        std::uint64_t serial;
    };

    // What a call or cell keeps alive, and what it stored or reused. end_call adds the produced
    // names to the held ones, so a producer also holds its objects.
    struct Uses {
        Names held;
        Names produced;

        void add(const Uses& more) {
            held.insert(more.held.begin(), more.held.end());
            produced.insert(more.produced.begin(), more.produced.end());
        }
    };

    // Finds the inputs at the root of a change, not those in between: if c read b and b read a, a
    // new build of a gives {a} for c. An empty set means that the object is current. The recursion
    // ends because it follows only matching serials, and an object's inputs were built before it.
    // The name must exist.
    Names changed_dependencies(const std::string& name) const {
        Names changed;
        for (const auto& [input, serial] : objects.at(name).dependencies) {
            if (objects.contains(input) && objects.at(input).serial == serial)
                changed.merge(changed_dependencies(input));
            else
                changed.insert(input);
        }
        return changed;
    }

    /// On the main thread, by a committed call of another cell.
    bool is_defined_elsewhere(Thread thread, const std::string& name, int caller) const {
        // Looks at the cells' uses and not at the objects, so a name stays taken after remove for
        // as long as its producer's uses stand.
        return thread != Thread::Worker && std::ranges::any_of(cells, [&](const auto& cell) {
                   return cell.first != caller && cell.second.produced.contains(name);
               });
    }

    /// On the main thread, what the caller built and has held ever since: another cell's build of the name, though it
    /// has the same inputs, is an object of its own.
    bool is_own(Thread thread, const std::string& name, int caller) const {
        return thread == Thread::Worker || (own.contains(caller) && own.at(caller).contains(name));
    }

    // Takes the names from whichever cell had them before giving them to this one, so a name is
    // owned by one cell at most.
    void take_up(int cell, const Names& produced) {
        for (auto& [other, names] : own)
            for (const std::string& name : produced)
                names.erase(name);
        own[cell].insert(produced.begin(), produced.end());
    }

    std::optional<std::string> reuse(Thread thread, int caller, const std::string& name, int value) {
        // The order matters: the later tests look the name up with at() and would throw if it did
        // not exist.
        if (!objects.contains(name) || !is_own(thread, name, caller) || objects.at(name).value != value ||
            !changed_dependencies(name).empty())
            return std::nullopt;
        call.produced.insert(name);
        // A reused object's inputs are held as if the call had read them; otherwise they could be
        // destroyed under it when the call is committed.
        for (const auto& [input, serial] : objects.at(name).dependencies)
            call.held.insert(input);
        return handle_of(name, objects.at(name).revision);
    }

    std::string store(Thread thread, int caller, const std::string& name, int value, bool keep_revision) {
        // The same value over unchanged inputs yields the old handle and uses up no serial. What
        // this call has read so far plays no part in that.
        if (const auto handle = reuse(thread, caller, name, value)) return *handle;
        Object object{.value = value, .serial = ++last_serial};
        const bool keeps = keep_revision && objects.contains(name) && is_own(thread, name, caller);
        // If a was built with serial 1 and is rebuilt as 5 with keep_revision, its handle still
        // ends in 1, yet whatever read the first build now counts as changed.
        object.revision = keeps ? objects.at(name).revision : object.serial;
        // Only names read so far, or held through a reuse, become inputs. The object's own name is
        // left out, so a rebuild that read the previous build does not depend on itself.
        for (const std::string& input : call.held)
            if (input != name && objects.contains(input)) object.dependencies[input] = objects.at(input).serial;
        objects[name] = object;
        call.produced.insert(name);
        // Unlike produced, this leaves out reused names, so a failed worker call does not destroy
        // objects that it merely found.
        built_by_call.insert(name);
        return handle_of(name, object.revision);
    }

    // Callers replace the cell's entry in cells first; otherwise its old holdings would still keep
    // the names alive.
    void destroy_unless_held(const Names& names) {
        for (const std::string& name : names)
            if (std::ranges::none_of(cells, [&](const auto& cell) { return cell.second.held.contains(name); }))
                objects.erase(name);
    }

    bool set_holdings(int cell, const Uses& uses) {
        const Names before = std::exchange(cells[cell], uses).held;
        take_up(cell, uses.produced);
        // What the cell built and holds no more is gone for good, whoever else holds it.
        std::erase_if(own[cell], [&](const std::string& name) {
            if (uses.held.contains(name)) return false;
            objects.erase(name);
            return true;
        });
        destroy_unless_held(before);
        return before != uses.held;
    }

    void end_call(Thread thread, int cell, bool succeeded) {
        // Must come before the commit: set_holdings destroys what a cell built but does not hold.
        call.held.insert(call.produced.begin(), call.produced.end());
        if (thread == Thread::Worker) {
            if (!succeeded) destroy_unless_held(built_by_call);
        } else if (!succeeded) {
            evaluations.erase(cell);
            set_holdings(cell, {});
            // This call's names never reached cells, so clearing the cell's holdings does not
            // cover them.
            destroy_unless_held(call.produced);
        } else if (thread == Thread::MainAlone) {
            set_holdings(cell, call);
        } else {
            // The cell keeps its old uses along with the new ones until the sweep, while
            // evaluations gathers only the current evaluation's, to replace them then.
            evaluations[cell].add(call);
            cells[cell].add(call);
            take_up(cell, call.produced);
        }
    }

    bool sweep() {
        bool released = false;
        // The exchange leaves nothing pending, so a second sweep in a row returns false. Using |=
        // and not a short-circuiting || makes set_holdings run for each cell. An evaluation's
        // names are all in its cell's holdings already, so a difference there means that something
        // was let go.
        for (const auto& [cell, uses] : std::exchange(evaluations, {}))
            released |= set_holdings(cell, uses);
        return released;
    }

    std::map<std::string, Object> objects;
    std::map<int, Uses> cells;
    std::map<int, Uses> evaluations;
    std::map<int, Names> own;
    Uses call;
    Names built_by_call;
    // Advances only on a real build. Handles are compared as text, so it has to keep step with the
    // registry's own numbering.
    std::uint64_t last_serial = 0;
};

// Applies the same random actions to the registry and to the model, checks each answer, and
// compares their whole state after each step.
class History {
public:
    History(Thread thread, unsigned seed) : thread_(thread), random_(seed) {}

    void step() {
        // Three steps in ten are a sweep, a forgotten cell or a removal, and the rest are calls.
        // Outside MainSwept nothing is ever pending, so both sweeps must return false.
        switch (pick(10)) {
            case 0: EXPECT_EQ(registry_.sweep(), model_.sweep()); break;
            case 1: forget(pick(cell_count)); break;
            case 2: remove(any_name()); break;
            default: call(pick(cell_count));
        }
        compare();
    }

private:
    static constexpr int cell_count = 5;

    // Every choice comes from this one sequence, so adding, removing or moving a pick changes all
    // that follows it for each seed.
    int pick(int choices) { return static_cast<int>(random_() % static_cast<unsigned>(choices)); }
    // Seven names for five cells, so that cells often contend for a name and reads often find one.
    std::string any_name() { return std::string(1, static_cast<char>('a' + pick(7))); }

    void call(int cell) {
        caller_ = cell;
        model_.call = {};
        model_.built_by_call = {};
        const CommitRule rule = thread_ == Thread::MainSwept ? CommitRule::Accumulate : CommitRule::Replace;
        if (thread_ == Thread::Worker)
            registry_.begin_engine_call({.cell = {1, cell, 0}, .function = "vj_f"});
        else if (registry_.begin_call({1, cell, 0}, "=VJ.F(VJ.F())", {"vj_f", "VJ.F"}, rule))
            model_.evaluations.erase(cell);

        for (int actions = pick(5); actions > 0; --actions)
            pick(2) == 0 ? read(any_name()) : store(any_name(), pick(2));
        const bool succeeded = pick(6) != 0;
        registry_.end_call(succeeded);
        model_.end_call(thread_, cell, succeeded);
        link_stored();
    }

    void read(const std::string& name) {
        if (!model_.objects.contains(name)) {
            EXPECT_TRUE(error_of(registry_.get<Note>(handle_of(name, 1))).ends_with("does not exist"));
            return;
        }
        const NaiveRegistry::Object& object = model_.objects.at(name);
        const auto note = registry_.get<Note>(handle_of(name, object.revision));
        // The registry blames one input and the model knows them all, so any of them will do.
        if (const Names changed = model_.changed_dependencies(name); !changed.empty()) {
            const auto is_blamed = [&](const auto& input) {
                return error_of(note).ends_with("Note '" + input + "' changed");
            };
            EXPECT_TRUE(std::ranges::any_of(changed, is_blamed)) << error_of(note);
            return;
        }
        EXPECT_EQ(must(note)->value, object.value);
        // Only a read that succeeded is held, and so becomes an input of what the call stores
        // later.
        model_.call.held.insert(name);
    }

    void store(const std::string& name, int value) {
        // The fingerprint depends on the value alone, which is why the model can compare values
        // instead.
        const InputFingerprint fingerprint = fingerprint_inputs(value);
        const bool is_refused = model_.is_defined_elsewhere(thread_, name, caller_);
        const auto expect_refusal = [&](const auto& result) {
            EXPECT_NE(error_of(result).find("is already defined in"), std::string::npos) << name;
        };
        if (pick(4) == 0) {
            const auto reused = registry_.reuse_if_unchanged(name, "Note", fingerprint);
            if (is_refused) return expect_refusal(reused);
            EXPECT_EQ(must(reused), model_.reuse(thread_, caller_, name, value));
            return;
        }
        const bool keep_revision = pick(3) == 0;
        // Each Note shares witness_, so its use count tells how many objects the registry keeps
        // alive.
        const auto stored = registry_.store(name, Note{value, witness_}, fingerprint, {.keep_revision = keep_revision});
        if (is_refused) return expect_refusal(stored);
        const std::string handle = must(stored);
        EXPECT_EQ(handle, model_.store(thread_, caller_, name, value, keep_revision));
        stored_.emplace_back(name, handle);
    }

    /// As a worker remembers what a call built: once the call is over, and only what resolves then. A handle that
    /// keeps its revision finds the latest build of its name.
    void link_stored() {
        for (const auto& [name, handle] : std::exchange(stored_, {})) {
            auto link = registry_.current_build(handle);
            const auto object = model_.objects.find(name);
            // A call may store a name twice, as revision 4 and then 5; the first handle then finds
            // nothing.
            const bool found = object != model_.objects.end() && handle_of(name, object->second.revision) == handle;
            EXPECT_EQ(link.has_value(), found && resolves(name, object->second.serial)) << handle;
            if (link) builds_.push_back({name, object->second.serial, *std::move(link)});
        }
    }

    bool resolves(const std::string& name, std::uint64_t serial) const {
        const auto object = model_.objects.find(name);
        return object != model_.objects.end() && object->second.serial == serial &&
               model_.changed_dependencies(name).empty();
    }

    void forget(int cell) {
        registry_.forget_cell({1, cell, 0});
        // Without this the next sweep would give the forgotten cell its uses back.
        model_.evaluations.erase(cell);
        model_.set_holdings(cell, {});
    }

    void remove(const std::string& name) {
        const std::uint64_t revision = model_.objects.contains(name) ? model_.objects.at(name).revision : 1;
        // Removing a missing name is no error but returns false. The cells' uses are left as they
        // are on the model's side.
        EXPECT_EQ(must(registry_.remove(handle_of(name, revision))), model_.objects.erase(name) == 1);
    }

    void compare() const {
        std::string actual;
        // Both sides become text, so a failure shows the full difference. The model's maps are
        // sorted, so the registry must list objects by name and their producers by row.
        for (const ListedObject& listed : registry_.object_locations()) {
            actual += formatted("\n{} current {} from rows", listed.handle, listed.current_inputs);
            for (const ProducingCell& location : listed.locations)
                actual += formatted(" {}", location.cell.row);
        }
        std::string expected;
        for (const auto& [name, object] : model_.objects) {
            expected += formatted("\n{} current {} from rows", handle_of(name, object.revision),
                                  model_.changed_dependencies(name).empty());
            for (const auto& [cell, uses] : model_.cells)
                if (uses.produced.contains(name)) expected += formatted(" {}", cell);
        }
        EXPECT_EQ(actual, expected);
        // Links from all earlier steps are checked again, since a later rebuild or removal must
        // end them too.
        for (const Build& build : builds_)
            EXPECT_EQ(build.link.is_current(), resolves(build.name, build.serial)) << build.name;
        EXPECT_EQ(registry_.object_count(), model_.objects.size());
        // One use is witness_ itself. A Note that outlived its object, or went too soon, would
        // upset the count.
        EXPECT_EQ(witness_.use_count() - 1, std::ssize(model_.objects));
    }

    /// A build, by the model's serial, with its link, which must always tell whether its handle still finds it.
    struct Build {
        std::string name;
        std::uint64_t serial;
        BuildLink link;
    };

    Thread thread_;
    std::mt19937 random_;
    int caller_ = 0;
    std::shared_ptr<int> witness_ = std::make_shared<int>();
    // The order of these members matters: registries_ takes observer_ by reference and registry_
    // refers into registries_, so each must follow what it uses.
    RegistryObserver observer_;
    ObjectRegistry registries_{observer_};
    WorkbookRegistry& registry_ = registries_.workbook(1);
    NaiveRegistry model_;
    /// By name, the handles that the call in progress stored.
    std::vector<std::pair<std::string, std::string>> stored_;
    std::vector<Build> builds_;
};

TEST(NaiveModel, AgreesWithTheRegistry) {
    for (const Thread thread : {Thread::MainAlone, Thread::MainSwept, Thread::Worker}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            History history(thread, seed);
            for (int step = 0; step < 300; ++step) {
                history.step();
                // Stops at the first step that disagrees, since the two states differ from there
                // on. The message gives the thread, seed and step to replay.
                ASSERT_FALSE(HasFailure())
                    << "thread " << static_cast<int>(thread) << ", seed " << seed << ", step " << step;
            }
        }
    }
}

}  // namespace
}  // namespace dravik::addin
