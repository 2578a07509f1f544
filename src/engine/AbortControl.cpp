/*
 * Ends a conversion run in two stages, with m_state deciding which calls and timer ticks still
 * count. abort() writes "q" to the matching live children and starts the grace timer; if the run
 * is still in AbortRequested when it fires, the state turns to Forced and forceStep() repeats the
 * "q" and leads to the kill. start() and stop() bracket a run and both halt the timers.
 */
#include "engine/AbortControl.h"

#include "common/QX_System.h"
#include "engine/ChildRegistry.h"
#include "engine/ConRun.h"

AbortControl::AbortControl(QObject *parent) : QObject(parent)
{
    m_graceTimer.setSingleShot(true);
    m_graceTimer.setInterval(GraceMs);
    connect(&m_graceTimer, &QTimer::timeout, this, &AbortControl::onGraceElapsed);

    m_terminateTimer.setSingleShot(true);
    m_terminateTimer.setInterval(TerminateWaitMs);
    connect(&m_terminateTimer, &QTimer::timeout, this, [this] {
        if (m_state == State::Forced)
            TerminateApp(m_ffmpegPath);
    });
}

void AbortControl::start()
{
    m_graceTimer.stop();
    m_terminateTimer.stop();
    m_abortRequested = false;
    m_forceTerminate = false;
    setState(State::Running);
}

bool AbortControl::abort()
{
    if (m_state != State::Running)
        return false;
    m_abortRequested = true;
    sendQuit();
    m_graceTimer.start();
    // Announced last, so a slot that calls stop() finds the grace timer already running and can
    // halt it.
    setState(State::AbortRequested);
    return true;
}

void AbortControl::onOutputLine()
{
    if (m_state == State::Forced)
        forceStep();
}

void AbortControl::stop()
{
    m_graceTimer.stop();
    m_terminateTimer.stop();
    // Without a start() the state stays Idle, so no Ended is signalled.
    if (m_state != State::Idle)
        setState(State::Ended);
}

void AbortControl::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

int AbortControl::sendQuit()
{
    int sent = 0;
    const QByteArray quit = ToOem(QStringLiteral("q"));
    for (ConsoleProcess *child : LiveChildren(m_ffmpegPath)) {
        // Only writes taken in full count; 0 means no live child or none that accepted the "q".
        if (child->send(quit))
            ++sent;
    }
    return sent;
}

void AbortControl::onGraceElapsed()
{
    if (m_state != State::AbortRequested)
        return;
    m_forceTerminate = true;
    setState(State::Forced);
    // A child that ignores "q" and stays silent would otherwise never be ended.
    forceStep();
}

void AbortControl::forceStep()
{
    // The wait runs on a timer instead of blocking inside the line handler, so no output is
    // read re-entrantly; further lines only repeat the "q".
    if (sendQuit() == 0) {
        TerminateApp(m_ffmpegPath);
        return;
    }
    // Not restarted while active, so a child printing a line every 100 ms is still killed 500 ms
    // after the first forced "q".
    if (!m_terminateTimer.isActive())
        m_terminateTimer.start();
}
