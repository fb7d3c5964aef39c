/*
 * Keeps definitions by handle, with two ordered indexes of pairs that lead to handles from a
 * producing cell and from the context that an input is for. Defining a handle fills the indexes
 * and retains the engine objects of its request. A definition leaves when its last producer
 * forgets it, when a predicate picks it or with its workbook, and each way takes its index entries
 * out and releases those objects.
 */
#include "addin/engine/plans/definition_table.hpp"

#include <utility>
#include <vector>

namespace dravik::addin {

Definition* DefinitionTable::find(std::string_view handle) {
    const auto found = definitions_.find(handle);
    return found == definitions_.end() ? nullptr : &found->second;
}

std::vector<const Definition*> DefinitionTable::contexts() const {
    std::vector<const Definition*> contexts;
    for (const auto& [handle, definition] : definitions_)
        if (definition.request->creates_context()) contexts.push_back(&definition);
    return contexts;
}

std::vector<const Definition*> DefinitionTable::inputs_of(std::string_view context) const {
    std::vector<const Definition*> inputs;
    // The empty string sorts before any other handle, so the search lands on the first pair of the
    // context. Among (a, h1), (a, h2) and (b, h0), a search for a starts at h1 and stops at b.
    for (auto input = inputs_by_context_.lower_bound({std::string(context), ""});
         input != inputs_by_context_.end() && input->first == context; ++input)
        if (const auto found = definitions_.find(input->second); found != definitions_.end())
            inputs.push_back(&found->second);
    return inputs;
}

void DefinitionTable::define(const std::string& handle, SharedRequest request, std::uint64_t serial) {
    // `built_on` and the planner's note start out empty, so that nothing known of a replaced
    // definition is taken to hold for the new request.
    Definition definition{handle, request, serial, {request->site.cell}};
    if (const Definition* replaced = find(handle)) {
        // The index still leads from the earlier producers to this handle, so they must stay
        // producers of the new definition. Only what hangs on the old request is undone.
        definition.producers.insert(replaced->producers.begin(), replaced->producers.end());
        unindex_request(*replaced);
    }
    engine_objects_.retain(request->engine_objects);
    handles_by_producer_.emplace(request->site.cell, handle);
    if (const std::string* context = request->target_context()) inputs_by_context_.emplace(*context, handle);
    definitions_.insert_or_assign(handle, std::move(definition));
}

void DefinitionTable::add_producer(Definition& definition, const CellId& cell) {
    if (definition.producers.contains(cell)) return;
    handles_by_producer_.emplace(cell, definition.handle);
    definition.producers.insert(cell);
}

void DefinitionTable::forget_cell(const CellId& cell) {
    for (auto product = handles_by_producer_.lower_bound({cell, ""});
         product != handles_by_producer_.end() && product->first == cell;) {
        // Looked up first, because erasing the index entry destroys the handle that it is found
        // by.
        const auto found = definitions_.find(product->second);
        product = handles_by_producer_.erase(product);
        if (found == definitions_.end()) continue;
        // A definition outlives a cell while another still produces it: with producers A1 and B1,
        // forgetting A1 leaves it, and forgetting B1 as well erases it. By then no producer is
        // left to look up in the index, so `product` stays valid.
        found->second.producers.erase(cell);
        if (found->second.producers.empty()) erase(found);
    }
}

bool DefinitionTable::produces(const CellId& cell) const {
    const auto product = handles_by_producer_.lower_bound({cell, ""});
    return product != handles_by_producer_.end() && product->first == cell;
}

const Definition* DefinitionTable::earlier_alike(const EngineRequest& request) const {
    const CellId& cell = request.site.cell;
    for (auto product = handles_by_producer_.lower_bound({cell, ""});
         product != handles_by_producer_.end() && product->first == cell; ++product) {
        const auto found = definitions_.find(product->second);
        if (found == definitions_.end()) continue;
        const EngineRequest& earlier = *found->second.request;
        // A definition that another cell produces too is passed over, and so is one with the same
        // digest but another native or ordinal.
        if (found->second.producers.size() == 1 && earlier.digest == request.digest &&
            earlier.native == request.native && earlier.site.ordinal == request.site.ordinal)
            return &found->second;
    }
    return nullptr;
}

void DefinitionTable::move_cells(std::span<const CellMove> moves) {
    // All the moving pairs are taken out before any goes in, so that cells may trade places and a
    // pair that has arrived is not moved again by a later move.
    std::vector<std::pair<CellId, std::string>> moved;
    for (const CellMove& move : moves) {
        for (auto product = handles_by_producer_.lower_bound({move.from, ""});
             product != handles_by_producer_.end() && product->first == move.from;) {
            if (const auto found = definitions_.find(product->second); found != definitions_.end()) {
                found->second.producers.erase(move.from);
                moved.emplace_back(move.to, product->second);
            }
            product = handles_by_producer_.erase(product);
        }
    }
    for (auto& [cell, handle] : moved) {
        // The result needs no check: only handles with a definition were collected, and none is
        // erased in between.
        definitions_.find(handle)->second.producers.insert(cell);
        handles_by_producer_.emplace(cell, std::move(handle));
    }
}

void DefinitionTable::erase_if(const std::function<bool(const Definition&)>& is_gone) {
    // The iterator moves on before the entry is erased, which would invalidate it.
    for (auto entry = definitions_.begin(); entry != definitions_.end();)
        if (const Definition& definition = entry++->second; is_gone(definition)) erase(definition);
}

DefinitionTable::Released DefinitionTable::release_workbook(WorkbookId workbook) {
    Released released;
    released.definitions =
        split_off_if(definitions_, [&](const auto& entry) { return entry.second.request->site.workbook == workbook; });
    // The work follows the smaller part: when 900 of 1,000 definitions leave, the 100 that stay
    // are indexed anew, and when 100 leave, only their entries are taken out. An even split takes
    // the second way.
    if (released.definitions.size() > definitions_.size()) {
        // The indexes are made again from the few that stay.
        for (const auto& [handle, definition] : definitions_) {
            for (const CellId& cell : definition.producers)
                released.producers.emplace(cell, handle);
            if (const std::string* context = definition.request->target_context())
                released.inputs.emplace(*context, handle);
        }
        // The swap hands the old indexes over whole, with the entries of the definitions that stay
        // among them.
        std::swap(released.producers, handles_by_producer_);
        std::swap(released.inputs, inputs_by_context_);
    } else {
        for (const auto& [handle, definition] : released.definitions) {
            for (const CellId& cell : definition.producers)
                if (const auto entry = handles_by_producer_.find({cell, handle}); entry != handles_by_producer_.end())
                    released.producers.insert(handles_by_producer_.extract(entry));
            if (const std::string* context = definition.request->target_context())
                if (const auto entry = inputs_by_context_.find({*context, handle}); entry != inputs_by_context_.end())
                    released.inputs.insert(inputs_by_context_.extract(entry));
        }
    }
    // These definitions were split off without passing through `unindex_request`, so what they
    // retained is released here, whichever way the indexes went.
    for (const auto& [handle, definition] : released.definitions)
        engine_objects_.release(definition.request->engine_objects, workbook);
    return released;
}

void DefinitionTable::erase(const Definition& definition) {
    erase(definitions_.find(definition.handle));
}

void DefinitionTable::erase(Definitions::iterator entry) {
    // The extracted node keeps the definition alive to the end of the function. Its key and
    // producers are still needed to clean the indexes, and a caller's reference may point into it.
    const auto erased = definitions_.extract(entry);
    for (const CellId& cell : erased.mapped().producers)
        handles_by_producer_.erase({cell, erased.key()});
    unindex_request(erased.mapped());
}

// Undoes what `define` did for the request alone. The entries by producer are left to the caller,
// since a replacement keeps them and an erasure does not.
void DefinitionTable::unindex_request(const Definition& definition) {
    if (const std::string* context = definition.request->target_context())
        inputs_by_context_.erase({*context, definition.handle});
    engine_objects_.release(definition.request->engine_objects);
}

}  // namespace dravik::addin
