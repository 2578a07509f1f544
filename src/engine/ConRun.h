#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// Cuts a child's byte stream into lines by the runner's rules: CR delivers the current line,
// LF after CR only marks that the next delivery starts a new entry (a lone LF delivers first), a line reaching 20 480 bytes is
// delivered at once (and starts a new entry), and finish() delivers what is left, even empty.
// A delivery either appends to the caller's list or replaces its last entry.
class LineSplitter
{
public:
    static constexpr int MaxLineBytes = 20480;

    struct Delivery
    {
        QString text;
        bool newEntry;  // true: append; false: replace the last entry (append when empty)
    };
    using Sink = std::function<void(const Delivery &)>;

    explicit LineSplitter(Sink sink);
    void feed(const char *data, qsizetype size);
    void feed(const QByteArray &bytes) { feed(bytes.constData(), bytes.size()); }
    void finish();

    // Applies a delivery to a list the way the runner fills its output list.
    static void apply(QStringList &list, const Delivery &d);

private:
    void deliver();

    Sink m_sink;
    char m_line[MaxLineBytes + 1];
    int m_length = 0;
    bool m_newLine = true;
    bool m_lastWasCR = false;
};

// Why a child could not be run.
struct RunError
{
    bool failed = false;
    QString message;  // the system's text, ready to show
};

// Called for every delivered line with the text (after the output list was updated).
using LineHandler = std::function<void(const QString &line)>;

// One child process: program + argument list (never a shell), stdout and stderr merged,
// stdin a pipe. Lines arrive through the handler; finished() when the child has ended.
class ConsoleProcess : public QObject
{
    Q_OBJECT
public:
    explicit ConsoleProcess(QObject *parent = nullptr);
    ~ConsoleProcess() override;

    void setOutputList(QStringList *output) { m_output = output; }
    void setLineHandler(LineHandler handler) { m_onLine = std::move(handler); }
    // Set before start(): the child's standard output goes to `sink` as it comes, unsplit,
    // and only its standard error makes the lines.
    void setStdoutSink(std::function<void(const QByteArray &)> sink)
    {
        m_stdoutSink = std::move(sink);
    }

    // Starts the child; false (and *error filled) when it cannot be started.
    bool start(const QString &program, const QStringList &args, const QString &workDir,
               RunError *error);
    bool isRunning() const;
    // Writes the bytes to the child's standard input; false when nothing runs or it fails.
    bool send(const QByteArray &bytes);
    void kill();
    qint64 processId() const;
    QString program() const { return m_program; }
    // Exit code once finished: the child's code, or 1 when it was killed or crashed.
    uint32_t exitCode() const { return m_exitCode; }
    bool crashed() const { return m_crashed; }

Q_SIGNALS:
    void finished(uint32_t exitCode);

private:
    void onReadyRead();
    void onFinished(int code, QProcess::ExitStatus status);

    QProcess *m_process = nullptr;
    LineSplitter m_splitter;
    QStringList *m_output = nullptr;
    LineHandler m_onLine;
    std::function<void(const QByteArray &)> m_stdoutSink;
    QString m_program;
    uint32_t m_exitCode = 0;
    bool m_crashed = false;
};

// Runs a child to its end while the event loop keeps turning (a local loop), so windows stay
// responsive. Returns the exit code; when the child cannot be started, *error is filled and
// the result is (uint32_t)-1. The child is RunningChild() while it runs.
uint32_t RunConsole(const QString &program, const QStringList &args, QStringList *output,
                    const LineHandler &onLine = {}, const QString &workDir = QString(),
                    RunError *error = nullptr);

// The child that RunConsole is running at the moment (the innermost one), or null.
ConsoleProcess *RunningChild();

// Sends text to RunningChild's standard input, one byte per character; false when no child.
bool SendToConsole(const QByteArray &bytes);
