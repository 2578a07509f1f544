#pragma once

#include <QObject>
#include <QTimer>

// Turns SIGINT and SIGTERM into a Qt signal. The handler only sets a flag (a signal handler
// must not call Qt); a timer polls it on the event loop.
class SignalAbort : public QObject
{
    Q_OBJECT
public:
    explicit SignalAbort(QObject *parent = nullptr);
    ~SignalAbort() override;

    // True once a signal has arrived.
    static bool requested();

Q_SIGNALS:
    void abortRequested();

private:
    void poll();

    QTimer m_timer;
    bool m_reported = false;
};
