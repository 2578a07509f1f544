/*
 * Polls a process-wide flag, set by the signal handler, every 50 ms and emits abortRequested once
 * per object; the destructor restores the default signal actions.
 */
#include "cli/SignalAbort.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> g_requested{false};

extern "C" void onSignal(int)
{
    g_requested.store(true);
}

} // namespace

SignalAbort::SignalAbort(QObject *parent) : QObject(parent)
{
    // A handler may use an atomic only when it is lock-free; a lock could deadlock with the
    // interrupted thread.
    static_assert(std::atomic<bool>::is_always_lock_free);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &SignalAbort::poll);
    m_timer.start();
}

SignalAbort::~SignalAbort()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

bool SignalAbort::requested()
{
    return g_requested.load();
}

void SignalAbort::poll()
{
    if (m_reported || !g_requested.load())
        return;
    m_reported = true;
    Q_EMIT abortRequested();
}
