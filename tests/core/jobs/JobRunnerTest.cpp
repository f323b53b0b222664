// The job runner: batches reach the owner's thread in order and only through its poster, jobs run
// at once, a cancel is final the moment it returns, errors come back, and the runner's end joins
// every worker. Gates, not sleeps, set the order.
#include "jobs/JobRunner.h"

#include "AsOrdinaryUser.h"
#include "Gate.h"
#include "PostedCalls.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace tarvel {
namespace {

using test::Gate;

// What the owner's thread heard of one job.
struct Heard {
    std::vector<int> batches;
    std::optional<JobEnd> end;
    // Starts true and, once a handler runs on another thread, stays false. It also stays true when
    // no handler ran at all, so it proves something only beside a check that batches or an end
    // arrived.
    bool allOnOwnersThread = true;

    // Call this on the thread that will run the posted calls, since its id is taken here as the
    // owner's. The handlers hold a pointer to this Heard, so it must stay where it is for as long
    // as they may run. Only the two handlers are replaced; the work passes through as it came.
    JobRequest<int> listenTo(JobRequest<int> request) {
        const std::thread::id owner = std::this_thread::get_id();
        request.onBatch = [this, owner](int batch) {
            allOnOwnersThread = allOnOwnersThread && std::this_thread::get_id() == owner;
            batches.push_back(batch);
        };
        request.onEnd = [this, owner](const JobEnd& ended) {
            allOnOwnersThread = allOnOwnersThread && std::this_thread::get_id() == owner;
            end = ended;
        };
        return request;
    }
};

class JobRunnerTest : public ::testing::Test {
protected:
    // Declared first, so that it outlives the runner that posts to it.
    test::PostedCalls owner;
};

TEST_F(JobRunnerTest, BatchesReachTheOwnersThreadInOrderThenTheEnd) {
    JobRunner runner(owner.poster());
    Gate firstDelivered, letGo;
    Heard heard;
    JobRequest<int> request;
    request.work = [&](JobContext<int>& job) {
        for (int batch = 0; batch < 3; ++batch) {
            job.deliver(batch);
        }
        // Opened after three deliveries have returned, so batches 0, 1 and 2 are already handed to
        // the runner when the test wakes. The second gate then holds the worker, which keeps the
        // count at exactly three.
        firstDelivered.open();
        letGo.wait();
        for (int batch = 3; batch < 200; ++batch) {
            job.deliver(batch);
        }
    };
    // The handle is kept though nothing reads it: letting go of a job cancels it, and the end
    // awaited below would not come.
    const Job job = runner.start(heard.listenTo(std::move(request)));
    firstDelivered.wait();
    EXPECT_TRUE(heard.batches.empty()) << "only the owner's own thread hands batches over";
    owner.runPosted();
    EXPECT_EQ(heard.batches, (std::vector<int>{0, 1, 2}));
    // The worker still stands at letGo inside its work, so an end heard now would have come too
    // early.
    EXPECT_FALSE(heard.end);

    letGo.open();
    // The end is the last thing a job tells, so once it is here all 200 batches must be here too,
    // with no further run of the posted calls.
    owner.runUntil([&] { return heard.end.has_value(); });
    std::vector<int> all(200);
    for (int batch = 0; batch < 200; ++batch) {
        all[static_cast<std::size_t>(batch)] = batch;
    }
    EXPECT_EQ(heard.batches, all);
    EXPECT_TRUE(heard.allOnOwnersThread);
    EXPECT_FALSE(heard.end->error);
    EXPECT_FALSE(heard.end->cancelRequested);
}

TEST_F(JobRunnerTest, SeveralJobsRunAtOnceEachHandingOverInItsOwnOrder) {
    JobRunner runner(owner.poster());
    // One gate for each job, opened by that job and awaited both by the other job and by the test.
    std::array<Gate, 2> started;
    Gate letGo;
    std::array<Heard, 2> heard;
    std::array<Job, 2> jobs;
    for (int which = 0; which < 2; ++which) {
        JobRequest<int> request;
        request.work = [&, which](JobContext<int>& job) {
            started[static_cast<std::size_t>(which)].open();
            // Each waits for the other to have started: run one after the other, they would
            // never end.
            started[static_cast<std::size_t>(1 - which)].wait();
            // Holds both workers inside their work while the test reads running(). Without it a
            // quick job could end first and the count of 2 would depend on luck.
            letGo.wait();
            for (int batch = 0; batch < 100; ++batch) {
                // Job 0 tells 0 to 99 and job 1 tells 1000 to 1099. The ranges do not meet, so a
                // batch given to the wrong listener would show.
                job.deliver(which * 1000 + batch);
            }
        };
        jobs[static_cast<std::size_t>(which)] =
            runner.start(heard[static_cast<std::size_t>(which)].listenTo(std::move(request)));
    }
    started[0].wait();
    started[1].wait();
    EXPECT_EQ(runner.running(), 2U);
    letGo.open();
    // Batches of the two jobs may interleave in any way; the loop below holds each job to its own
    // order alone.
    owner.runUntil([&] { return heard[0].end && heard[1].end; });
    for (int which = 0; which < 2; ++which) {
        std::vector<int> expected;
        for (int batch = 0; batch < 100; ++batch) {
            expected.push_back(which * 1000 + batch);
        }
        EXPECT_EQ(heard[static_cast<std::size_t>(which)].batches, expected) << which;
    }
    // Nothing waits here for the workers to wind down: a job must have left the count by the time
    // its end has been heard.
    EXPECT_EQ(runner.running(), 0U);
}

// The job delivers 1, 2 and 3, waits for the test, looks at its flag and delivers 4.
TEST_F(JobRunnerTest, NothingOfACancelledJobArrivesOnceTheCancelHasReturned) {
    enum class Action { CancelBeforeAnyArrives, CancelFromABatch, CancelAfterItEnded, Stop };
    // The batches and endArrives are what the handlers must hear by the close of the case. The
    // flag sawCancel is expected three times over: as the worker read it, in the JobEnd, and
    // through the job's control.
    const struct {
        const char* what;
        Action action;
        std::vector<int> batches;
        bool endArrives, sawCancel;
    } cases[] = {
        {"cancelled before the owner ran a posted call",
         Action::CancelBeforeAnyArrives,
         {},
         false,
         true},
        {"cancelled by the handler of batch 2", Action::CancelFromABatch, {1, 2}, false, true},
        // The job's flag stays as the job left it: an owner may still tell it finished.
        {"cancelled after its worker ended", Action::CancelAfterItEnded, {}, false, false},
        {"stopped: asked to end, it is still heard", Action::Stop, {1, 2, 3, 4}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JobRunner runner(owner.poster());
        Gate reached, letGo;
        bool sawCancel = false;
        Heard heard;
        JobRequest<int> request;
        request.work = [&](JobContext<int>& job) {
            job.deliver(1);
            job.deliver(2);
            job.deliver(3);
            reached.open();
            letGo.wait();
            sawCancel = job.cancelRequested();
            job.deliver(4);
        };
        // The request is moved into listenTo's by-value parameter before the result is assigned
        // back, so the work set above survives.
        request = heard.listenTo(std::move(request));
        // Declared before the handler that captures it by reference, and filled by start() below.
        // The handler runs on this same thread during runPosted(), by which time the handle is in
        // place.
        Job job;
        if (c.action == Action::CancelFromABatch) {
            // A copy of the recording handler, since the wrapper takes its place in the request.
            // The wrapper records first and cancels second, which is why batch 2 itself is among
            // those expected.
            const auto onBatch = request.onBatch;
            request.onBatch = [&job, onBatch](int batch) {
                onBatch(batch);
                // Batch 3 was delivered before reached opened, so it is already waiting when the
                // handler of 2 cancels. It must be dropped all the same, leaving {1, 2}.
                if (batch == 2) {
                    job.cancel();
                }
            };
        }
        job = runner.start(std::move(request));
        reached.wait();
        switch (c.action) {
            case Action::CancelBeforeAnyArrives:
                // The worker is held at letGo, so it reads its flag after this call and must find
                // it set.
                job.cancel();
                break;
            case Action::CancelFromABatch:
                owner.runPosted();
                break;
            case Action::CancelAfterItEnded:
                // The gate opens early here so that the worker can end before the cancel. Its flag
                // was read as false, yet its four batches and its end, not yet run by the owner,
                // must all be dropped.
                letGo.open();
                job.wait();
                job.cancel();
                break;
            case Action::Stop:
                // Unlike a cancel, a stop sets the flag but keeps the deliveries: 1 to 3 from
                // before it, 4 from after it, and the end.
                job.stop();
                break;
        }
        if (c.action != Action::CancelAfterItEnded) {
            letGo.open();
        }
        // A cancelled job still has an outcome to wait for, although its onEnd is not called. In
        // the case cancelled after its end this is the second wait, and it must answer again.
        const JobEnd end = job.wait();
        // Gives everything still posted its chance to run before the checks, so that a late batch
        // or end would be caught.
        owner.runPosted();
        EXPECT_EQ(heard.batches, c.batches);
        EXPECT_EQ(heard.end.has_value(), c.endArrives);
        EXPECT_EQ(sawCancel, c.sawCancel);
        EXPECT_EQ(end.cancelRequested, c.sawCancel);
        EXPECT_EQ(job.control().cancelRequested(), c.sawCancel);
        EXPECT_FALSE(end.error);
    }
}

TEST_F(JobRunnerTest, LettingGoOfAJobCancelsIt) {
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "another job put in its place" : "its handle destroyed");
        // Held in an optional so that the test can end the runner at a chosen point, before the
        // checks.
        std::optional<JobRunner> runner(std::in_place, owner.poster());
        Gate reached, letGo;
        std::atomic<bool> sawCancel{false};
        Heard first, second;
        JobRequest<int> request;
        request.work = [&](JobContext<int>& job) {
            job.deliver(1);
            reached.open();
            letGo.wait();
            sawCancel = job.cancelRequested();
            job.deliver(2);
        };
        // The optional lets the handle be destroyed while the runner lives on, which is one of the
        // two ways of letting go tried here.
        std::optional<Job> job = runner->start(first.listenTo(std::move(request)));
        reached.wait();
        if (replaced) {
            JobRequest<int> next;
            next.work = [](JobContext<int>& context) { context.deliver(7); };
            *job = runner->start(second.listenTo(std::move(next)));
        } else {
            job.reset();
        }
        letGo.open();
        // With no second job the condition is true from the outset, and there is no end to wait
        // for: the first job's must not come.
        owner.runUntil([&] { return !replaced || second.end.has_value(); });
        // The runner's end joins the first job's worker.
        runner.reset();
        // The first job delivered 1 before its handle was let go and 2 after. With its worker
        // joined it can post nothing more, so this run would show either one if it had got
        // through.
        owner.runPosted();
        EXPECT_TRUE(first.batches.empty());
        EXPECT_FALSE(first.end);
        EXPECT_TRUE(sawCancel);
        // Cancelling the job that was replaced must not touch the one that took its place.
        EXPECT_EQ(second.batches, replaced ? std::vector<int>{7} : std::vector<int>{});
    }
}

TEST_F(JobRunnerTest, AnExceptionOnTheWorkerReachesTheOwnersThreadAfterItsBatches) {
    JobRunner runner(owner.poster());
    Heard heard;
    JobRequest<int> request;
    request.work = [](JobContext<int>& job) {
        job.deliver(7);
        throw std::runtime_error("the disk went away");
    };
    Job job = runner.start(heard.listenTo(std::move(request)));
    // Waiting for the end is enough to see the batch as well: the error travels in the end, behind
    // whatever was delivered before the throw.
    owner.runUntil([&] { return heard.end.has_value(); });
    EXPECT_EQ(heard.batches, std::vector<int>{7});
    EXPECT_TRUE(heard.allOnOwnersThread);
    ASSERT_TRUE(heard.end->error);
    try {
        std::rethrow_exception(heard.end->error);
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the disk went away");
    }
    // Comparing two exception_ptr values asks whether they refer to the same exception object, so
    // wait() must give the very error the handler got, not an equal one.
    EXPECT_EQ(job.wait().error, heard.end->error);
}

TEST_F(JobRunnerTest, AHandlerThatThrowsLosesNothingThatCameAfterIt) {
    JobRunner runner(owner.poster());
    Heard heard;
    JobRequest<int> request;
    request.work = [](JobContext<int>& job) {
        for (int batch = 1; batch <= 3; ++batch) {
            job.deliver(batch);
        }
    };
    request = heard.listenTo(std::move(request));
    const auto onBatch = request.onBatch;
    // Records the batch before throwing, so that batch 1 counts as heard and must not be handed
    // over again.
    request.onBatch = [onBatch](int batch) {
        onBatch(batch);
        if (batch == 1) {
            throw std::runtime_error("the owner's own fault");
        }
    };
    Job job = runner.start(std::move(request));
    // Waits for the worker first, so that 2, 3 and the end lie behind batch 1 when its handler
    // throws.
    job.wait();
    EXPECT_THROW(owner.runPosted(), std::runtime_error);
    EXPECT_EQ(heard.batches, std::vector<int>{1});
    // The second run takes up after the batch that threw: {1} becomes {1, 2, 3}, with no repeat
    // and no gap, and then the end.
    owner.runPosted();
    EXPECT_EQ(heard.batches, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(heard.end.has_value());
}

TEST_F(JobRunnerTest, TheRunnersEndCancelsEveryJobAndJoinsItsWorker) {
    constexpr std::size_t Jobs = 3;
    std::array<Gate, Jobs> started;
    // Plain flags, one written by each worker and read after the runner's end has joined them. The
    // elements of an array of bool are separate objects, so the workers may write side by side; a
    // vector<bool> would pack them together.
    std::array<bool, Jobs> returned{};
    std::array<Heard, Jobs> heard;
    {
        std::optional<JobRunner> runner(std::in_place, owner.poster());
        std::array<Job, Jobs> jobs;
        for (std::size_t which = 0; which < Jobs; ++which) {
            JobRequest<int> request;
            request.work = [&, which](JobContext<int>& job) {
                started[which].open();
                // No handle is cancelled or let go before the runner ends, so the runner's own
                // cancel is what releases these loops. Without it the reset below would wait
                // forever.
                while (!job.cancelRequested()) {
                    std::this_thread::yield();
                }
                job.deliver(1);
                returned[which] = true;
            };
            jobs[which] = runner->start(heard[which].listenTo(std::move(request)));
        }
        // Every worker must be inside its work before the runner ends, or the test would not show
        // a running job being cancelled and joined.
        for (Gate& gate : started) {
            gate.wait();
        }
        // The handles outlive the runner here, as a window's may.
        runner.reset();
        for (std::size_t which = 0; which < Jobs; ++which) {
            EXPECT_TRUE(returned[which]) << which;
            EXPECT_TRUE(jobs[which].ended()) << which;
        }
    }
    // The handles are gone by now as well as the runner. Calls posted earlier may still be run
    // here, and must reach no handler.
    owner.runPosted();
    for (const Heard& job : heard) {
        EXPECT_TRUE(job.batches.empty());
        EXPECT_FALSE(job.end);
    }
}

TEST_F(JobRunnerTest, WhereNoThreadCanStartTheThreadsErrorIsThrownAndNothingRuns) {
    // The process limit binds only an ordinary user.
    if (!test::runAsOrdinaryUser()) {
        return;
    }
    JobRunner runner(owner.poster());
    bool ran = false;
    // Builds a fresh request for each start, since the test starts twice: once under the limit and
    // once after it is lifted.
    const auto request = [&] {
        JobRequest<> job;
        job.work = [&](JobContext<NoBatch>&) { ran = true; };
        return job;
    };
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NPROC, &limit), 0);
    rlimit none = limit;
    // Only the soft limit drops to zero. The hard limit stays as it was, so a process without
    // privileges may raise the soft one back afterwards.
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_NPROC, &none), 0);
    EXPECT_THROW(runner.start(request()), std::system_error);
    // Put back before the remaining checks, because the limit holds for the whole process and the
    // later start needs a thread.
    ASSERT_EQ(::setrlimit(RLIMIT_NPROC, &limit), 0);
    EXPECT_FALSE(ran);
    // A start that threw must leave no job in the count.
    EXPECT_EQ(runner.running(), 0U);

    // The runner goes on as before.
    Job job = runner.start(request());
    // Wait before reading ran, a plain bool that the worker writes.
    job.wait();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace tarvel
