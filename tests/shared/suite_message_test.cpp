/*
 * Tests the suite message layer with Recorder windows. A send is delivered inside the call and
 * returns the receiver's answer; a send to a handle whose window is gone, or to 0, answers 0. A
 * post is delivered on later event processing and is dropped if its target was destroyed first. A
 * window with a host tells that host when it is shown and when it is destroyed.
 */
#include "suite_window.h"
#include "test_support.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace tessaly;

namespace {

// Records every operation it receives and answers operation + argument.
class Recorder final : public SuiteWindow<QWidget> {
public:
    std::vector<std::pair<int, intptr_t>> received;

protected:
    int suiteKind() const override { return 42; }
    intptr_t suiteMessage(int operation, intptr_t argument) override
    {
        received.emplace_back(operation, argument);
        // Returning operation + argument ties each answer to its own call: 5 + 7 = 12.
        return operation + argument;
    }
};

TEST(SuiteMessage, send_runs_inside_the_call_and_returns_the_answer)
{
    Recorder receiver;
    EXPECT_EQ(SendSuiteMessage(HandleOf(&receiver), 5, 7), 12);
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_EQ(SendSuiteMessage(HandleOf(&receiver), suite::window::kKind, 0), 42);
}

TEST(SuiteMessage, send_to_a_destroyed_window_answers_zero)
{
    Handle stale = 0;
    {
        Recorder gone;
        stale = HandleOf(&gone);
    }
    // The handle outlived its window, and sending to it answers 0, just as sending to handle 0
    // does.
    EXPECT_EQ(SendSuiteMessage(stale, 5, 7), 0);
    EXPECT_EQ(SendSuiteMessage(0, 5, 7), 0);
}

TEST(SuiteMessage, post_is_delivered_later_and_dropped_for_windows_gone_by_then)
{
    Recorder stays;
    auto gone = std::make_unique<Recorder>();
    PostSuiteMessage(HandleOf(&stays), 9, 1);
    PostSuiteMessage(HandleOf(gone.get()), 9, 2);
    // Posting returns before anything is delivered.
    EXPECT_TRUE(stays.received.empty());
    gone.reset();
    test::ProcessEvents();
    ASSERT_EQ(stays.received.size(), 1u);
    EXPECT_EQ(stays.received[0], std::make_pair(9, intptr_t(1)));
}

TEST(SuiteWindow, tells_its_host_when_shown_and_destroyed)
{
    Recorder host;
    auto window = std::make_unique<Recorder>();
    window->setHost(HandleOf(&host));
    window->show();
    test::ProcessEvents();
    const Handle handle = HandleOf(window.get());
    EXPECT_EQ(SendSuiteMessage(handle, suite::window::kOwner, 0), HandleOf(&host));
    window.reset();
    // Exactly two messages reached the host: the show and then the removal, both naming the
    // window's handle.
    ASSERT_EQ(host.received.size(), 2u);
    EXPECT_EQ(host.received[0], std::make_pair(suite::launcher::kInspectorShow, handle));
    EXPECT_EQ(host.received[1], std::make_pair(suite::launcher::kInspectorRemove, handle));
}

} // namespace
