#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// The abort of a conversion run: a polite "q" to FFmpeg first, and after a grace time the
// forced end of every FFmpeg child. Works with one RunningChild and with jobs side by side,
// because it addresses every live child whose executable is the FFmpeg path.
class AbortControl : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Running, AbortRequested, Forced, Ended };
    Q_ENUM(State)

    static constexpr int GraceMs = 1000;        // "q" first, force after this
    static constexpr int TerminateWaitMs = 500; // forced: time between "q" and the kill

    explicit AbortControl(QObject *parent = nullptr);

    void setFFmpegPath(const QString &path) { m_ffmpegPath = path; }
    QString ffmpegPath() const { return m_ffmpegPath; }

    // A run begins: both flags cleared, nothing pending.
    void start();
    // The Abort button: while running, sends "q" and starts the grace time; false (nothing
    // done) when no run is active or an abort is already under way.
    bool abort();
    // Called for every output line of a child during the run: once forced, asks FFmpeg to
    // quit again and ends it after a short wait.
    void onOutputLine();
    // The run has ended: timers stop so that a late tick never touches a later run. The
    // flags stay readable until the next start().
    void stop();

    bool AbortRequested() const { return m_abortRequested; }
    bool ForceTerminate() const { return m_forceTerminate; }
    bool aborted() const { return m_abortRequested || m_forceTerminate; }
    State state() const { return m_state; }

Q_SIGNALS:
    void stateChanged(AbortControl::State state);

private:
    void setState(State state);
    int sendQuit();
    void onGraceElapsed();
    void forceStep();

    QString m_ffmpegPath;
    QTimer m_graceTimer;
    QTimer m_terminateTimer;
    State m_state = State::Idle;
    bool m_abortRequested = false;
    bool m_forceTerminate = false;
};
