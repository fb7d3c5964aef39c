#pragma once

#include <set>
#include <string>
#include <vector>

#include "addin/engine/bridge.hpp"
#include "addin/registry/browser_revision.hpp"

namespace dravik::addin {

/// Moves jobs from state to state during one pulse, and gathers the topics whose cells no longer show what their jobs
/// hold. A cell that does is never named, so that refreshing comes to an end.
class Settlement {
public:
    Settlement(Bridge& bridge, BrowserRevision& browser_revision)
        : bridge_(bridge), browser_revision_(browser_revision) {}

    /// Takes a scheduled job off the front of the queue. It is confirmed as it is, answered at once, or set to wait for
    /// a dispatch, for its rows or for room with its worker.
    void commit(BridgeJob& job);

    /// Answers the jobs that wait for the result.
    void accept(EngineResult result);

    /// Answers the parents whose rows are all answered.
    void settle_batches();

    /// Has every job committed and delivered again, trusting nothing that was under way.
    void start_over();

    /// In byte order.
    std::vector<std::string> changed_topics() const;

private:
    void commit_request(BridgeJob& job);
    void dispatch(BridgeJob& job, Commit commit);
    void expand_batch(BridgeJob& parent);
    void fail(BridgeJob& job, std::string message);

    /// Leaves it with no outcome and no dispatch.
    void withdraw(BridgeJob& job);
    void confirm(BridgeJob& job);
    void announce_if_undelivered(const BridgeJob& job);

    EngineValue keep_object(const Dispatch& dispatch, EngineResult& result);
    /// The job's answer is what the request built.
    void note_answer(const BridgeJob& job, const SharedRequest& builder);

    Bridge& bridge_;
    BrowserRevision& browser_revision_;
    std::set<CellTopic> changed_;
};

}  // namespace dravik::addin
