#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addin/engine/plans/definition.hpp"
#include "addin/engine/plans/engine_objects.hpp"
#include "addin/registry/registry_observer.hpp"
#include "dravik/core/containers.hpp"

namespace dravik::addin {

/// The definitions of the main thread's objects: by handle, by producing cell, and for context inputs by context.
class DefinitionTable {
public:
    explicit DefinitionTable(EngineObjects& engine_objects) : engine_objects_(engine_objects) {}

    std::size_t size() const { return definitions_.size(); }

    /// Null when there is none.
    Definition* find(std::string_view handle);

    /// These two are in the byte order of the handles.
    std::vector<const Definition*> contexts() const;
    std::vector<const Definition*> inputs_of(std::string_view context) const;

    /// In place of any other definition of the handle.
    void define(const std::string& handle, SharedRequest request, std::uint64_t serial);

    /// Notes that the cell, too, produces what is defined already.
    void add_producer(Definition& definition, const CellId& cell);

    /// Drops the definitions that no other cell produces.
    void forget_cell(const CellId& cell);

    bool produces(const CellId& cell) const;

    /// What the request's call defined before with the same request, under a handle that no other cell produces;
    /// null when there is none.
    const Definition* earlier_alike(const EngineRequest& request) const;

    /// What each cell produces, it produces at its new place, all at once.
    void move_cells(std::span<const CellMove> moves);

    void erase_if(const std::function<bool(const Definition&)>& is_gone);

private:
    using Definitions = std::map<std::string, Definition, std::less<>>;
    using HandlesByProducer = std::set<std::pair<CellId, std::string>>;
    using InputsByContext = std::set<std::pair<std::string, std::string>>;

public:
    /// The definitions of a workbook that has closed, with their places in the indexes, for the caller to destroy when
    /// it likes. The uses that they made of the workbook's own objects are passed over: those go with the workbook.
    struct Released {
        Definitions definitions;
        HandlesByProducer producers;
        InputsByContext inputs;

        std::size_t shed(std::size_t most) {
            std::size_t count = shed_elements(definitions, most);
            count += shed_elements(producers, most - count);
            return count + shed_elements(inputs, most - count);
        }
        std::size_t size() const { return definitions.size() + producers.size() + inputs.size(); }
    };
    Released release_workbook(WorkbookId workbook);

private:
    void erase(const Definition& definition);
    void erase(Definitions::iterator entry);
    void unindex_request(const Definition& definition);

    EngineObjects& engine_objects_;
    Definitions definitions_;
    HandlesByProducer handles_by_producer_;
    InputsByContext inputs_by_context_;
};

}  // namespace dravik::addin
