// What each job has of its own while it runs: a buffer (allocated for it, or lent) and a control
// (its cancel flag and progress, or a caller's lent to it).
#include "jobs/JobRunner.h"

#include "Gate.h"
#include "PostedCalls.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tarvel {
namespace {

using test::Gate;

// The three jobs are forced to overlap: each fills its buffer with its own letter and reads it
// back only after all three have filled, so two jobs sharing memory would find a foreign letter.
TEST(JobResources, EachJobWorksInItsOwnBufferOrTheOneLentToIt) {
    test::PostedCalls owner;
    struct Seen {
        char* data;
        std::int64_t size;
    };
    std::array<char, 300> lender{};
    std::vector<JobBuffer> buffers;
    buffers.push_back(JobBuffer::allocated(4096));
    buffers.push_back(JobBuffer::allocated(100));
    buffers.push_back(JobBuffer::lent(lender.data(), static_cast<std::int64_t>(lender.size())));
    const std::array<std::int64_t, 3> sizes{4096, 100, 300};

    JobRunner runner(owner.poster());
    std::array<Gate, 3> filled;
    std::vector<Seen> seen(3);
    std::vector<Job> jobs;
    for (std::size_t which = 0; which < 3; ++which) {
        JobRequest<> request;
        request.buffer = std::move(buffers[which]);
        // `which` is captured by value because the loop moves on while the job may still be
        // running; everything else is captured by reference and must stay alive until the waits
        // below.
        request.work = [&, which](JobContext<NoBatch>& job) {
            seen[which] = {job.buffer(), job.bufferSize()};
            std::memset(job.buffer(), static_cast<int>('a' + which),
                        static_cast<std::size_t>(job.bufferSize()));
            // Opening its own gate must come before waiting on the others, or all three would wait
            // forever. The runner must also run the three at once: a job queued behind another
            // would never open its gate.
            filled[which].open();
            // All three fill before any looks at its bytes again.
            for (Gate& other : filled) {
                other.wait();
            }
            for (std::int64_t i = 0; i < job.bufferSize(); ++i) {
                if (job.buffer()[i] != static_cast<char>('a' + which)) {
                    throw std::logic_error("another job wrote into this one's buffer");
                }
            }
        };
        jobs.push_back(runner.start(std::move(request)));
    }
    for (std::size_t which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        const JobEnd end = jobs[which].wait();
        EXPECT_FALSE(end.error);
        EXPECT_EQ(seen[which].size, sizes[which]);
    }
    // The two allocated on the vector loads' alignment, the lent one the caller's own.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(seen[0].data) % 64, 0U);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(seen[1].data) % 64, 0U);
    EXPECT_EQ(seen[2].data, lender.data());
    // The third job has `which` 2 and so writes 'a' + 2 = 'c'; the first and last of the 300 bytes
    // show that the fill spanned the lender's own array.
    EXPECT_EQ(lender[0], 'c');
    EXPECT_EQ(lender[299], 'c');
}

TEST(JobResources, AJobsControlIsItsOwnOrTheOneLentToIt) {
    test::PostedCalls owner;
    for (const bool lent : {false, true}) {
        SCOPED_TRACE(lent ? "lent" : "its own");
        std::atomic<bool> lenderCancel{false};
        std::atomic<std::int64_t> lenderDone{0};
        JobRunner runner(owner.poster());
        Gate counted, letGo;
        JobRequest<> request;
        request.total = 1000;
        if (lent) {
            // Only pointers are handed over, so both atomics must outlive the job.
            request.control = JobControl::Lent{&lenderCancel, &lenderDone};
        }
        request.work = [&](JobContext<NoBatch>& job) {
            // The count is set before the gate opens, so the test reads 400 once `counted.wait()`
            // returns.
            job.control().setDone(400);
            counted.open();
            letGo.wait();
        };
        Job job = runner.start(std::move(request));
        counted.wait();
        EXPECT_EQ(job.control().done(), 400);
        EXPECT_EQ(job.control().total(), 1000);
        EXPECT_FALSE(job.control().cancelRequested());
        // The job is still held at `letGo` here, so stopping only raises the flag and does not
        // wait for the work to end.
        job.stop();
        EXPECT_TRUE(job.control().cancelRequested());
        // With a control of its own, the job leaves the lender's values at 0 and false.
        EXPECT_EQ(lenderDone.load(), lent ? 400 : 0);
        EXPECT_EQ(lenderCancel.load(), lent);
        // The work never looks at the cancel flag, so without this the wait below would not
        // return.
        letGo.open();
        job.wait();
    }
}

}  // namespace
}  // namespace tarvel
