/*
 * Checks when a call is queued to the receiver's thread and when the caller is told to go on by
 * itself. The parameterized test posts from a worker thread, then delivers the receiver's events
 * by hand, with a context that is absent, alive or already destroyed.
 */
#include "MainThreadRelay.h"

#include "RowName.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

namespace {

struct Hop {
    const char* name;
    bool withContext;
    bool contextGoneFirst;
    bool runs;
};

class PostFromOtherThreadTest : public ::testing::TestWithParam<Hop> {};

} // namespace

TEST(MainThreadRelayTest, OnTheReceiversThreadTheCallerGoesOn)
{
    QObject receiver;
    bool ran = false;
    EXPECT_FALSE(MainThreadRelay::postFromOtherThread(&receiver, nullptr, [&](QObject*) { ran = true; }));
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_FALSE(ran);
}

TEST_P(PostFromOtherThreadTest, QueuesTheCallToTheReceiversThread)
{
    const Hop& hop = GetParam();
    QObject receiver;
    auto context = hop.withContext ? std::make_unique<QObject>() : nullptr;
    QObject* const given = context.get();
    // The optional tells "did not run" from "ran with a null context", which is what the first row
    // expects.
    std::optional<QObject*> ranWith;
    QThread* ranOn = nullptr;
    bool posted = false;
    std::thread worker([&] {
        posted = MainThreadRelay::postFromOtherThread(&receiver, given, [&](QObject* live) {
            ranWith = live;
            ranOn = QThread::currentThread();
        });
    });
    // Joining first makes the worker's write to posted visible here and shows that the call was
    // still only queued.
    worker.join();
    EXPECT_TRUE(posted);
    EXPECT_FALSE(ranWith);
    // The context dies between posting and delivery. From here given dangles, but that row never
    // compares it.
    if (hop.contextGoneFirst)
        context.reset();
    QCoreApplication::sendPostedEvents(&receiver);

    ASSERT_EQ(ranWith.has_value(), hop.runs);
    if (hop.runs) {
        EXPECT_EQ(*ranWith, given);
        EXPECT_EQ(ranOn, receiver.thread());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PostFromOtherThreadTest,
                         ::testing::Values(Hop{"no context", false, false, true},
                                           Hop{"a context that lives", true, false, true},
                                           Hop{"a context gone by then", true, true, false}),
                         RowNamed());
