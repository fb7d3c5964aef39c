#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/formulas/value.hpp"
#include "host/hosting/library.hpp"

namespace dravik::host {

struct Registration {
    double id = 0;
    std::string procedure;
    std::string type_text;
    /// Its type text ends in `$`: Excel may calculate it on any of its threads.
    bool is_thread_safe = false;
    std::string name;
    std::string argument_names;
    std::string category;
    std::string help;
    std::vector<std::string> argument_helps;
};

/// The worksheet functions: those that the add-in has registered, and those that the host or a test has defined.
class Functions {
public:
    using Body = std::function<Operand(std::span<const Operand> arguments)>;

    /// Sees each answer of the add-in's procedures as it was given, before the host reads or frees it.
    using AnswerWatcher = std::function<void(const std::string& name, const XLOPER12& answer)>;

    /// The name is in upper case. An empty body removes the function.
    void define(const std::string& name, Body body);

    /// `xlfRegister`: the register id, or #VALUE! for what Excel would refuse.
    Value register_procedure(const Library& library, std::span<XLOPER12* const> operands);

    /// `xlfUnregister` and `xlfSetName`. False when there is no such registration or name.
    bool unregister(double id);
    bool delete_name(const std::string& name);

    /// None unless the add-in has registered that function.
    std::optional<std::size_t> argument_limit(const std::string& name) const;

    bool contains(const std::string& name) const { return functions_.contains(name); }

    /// #NAME? for a function that does not exist. The add-in's result is handed back to its `xlAutoFree12`.
    Operand call(const std::string& name, std::span<const Operand> arguments) const;

    /// Replaces the watcher; an empty one watches nothing.
    void watch_answers(AnswerWatcher watcher) { *watcher_ = std::move(watcher); }

    /// Those that stand, in the order in which they were made.
    const std::vector<Registration>& registrations() const { return registrations_; }

    /// The names that registrations defined and that have not been deleted.
    const std::set<std::string>& names() const { return names_; }

private:
    struct Function {
        Body body;
        std::optional<std::size_t> argument_limit;
    };

    std::unordered_map<std::string, Function> functions_;
    // The registered procedures hold it too, for they are copied about as bodies.
    std::shared_ptr<AnswerWatcher> watcher_ = std::make_shared<AnswerWatcher>();
    std::vector<Registration> registrations_;
    std::set<std::string> names_;
    double last_id_ = 0;
};

}  // namespace dravik::host
