/*
 * Runs child programs through QProcess and turns what they print into text lines. Bytes read by
 * ConsoleProcess go into its LineSplitter, whose sink first updates the caller's list and then
 * calls the line handler. RunConsole wraps one ConsoleProcess in a local event loop and keeps it
 * on a stack while it runs, which is how SendToConsole finds the innermost child. Handlers run
 * inside that loop, so they may send input or start a nested run.
 */
#include "engine/ConRun.h"

#include "common/QX_FileSystem.h"
#include "common/QX_System.h"
#include "engine/ChildRegistry.h"

#include <QDir>
#include <QEventLoop>
#include <QList>

#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

// ---------------------------------------------------------------------------------------------
// LineSplitter

LineSplitter::LineSplitter(Sink sink) : m_sink(std::move(sink))
{
    std::memset(m_line, 0, sizeof(m_line));
}

// The state lives in members, so a line, or a CR LF pair, may be spread over several calls. "ab"
// CR "cd" CR LF gives "ab" as a new entry and then "cd" in its place, the way a progress line
// overwrites itself on a terminal.
void LineSplitter::feed(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        const bool afterCR = m_lastWasCR;
        m_lastWasCR = c == '\r';
        if (c == '\n') {
            // POSIX programs end their lines with LF alone: such a line is delivered as if it
            // ended in CR LF, instead of running on into the next one.
            if (!afterCR)
                deliver();
            m_newLine = true;
        } else if (c == '\r') {
            deliver();
        } else {
            m_line[m_length++] = c;
            if (m_length >= MaxLineBytes) {
                // Set before delivering, so that a full buffer becomes an entry of its own even
                // when the text before it ended in CR alone. The delivery also puts m_length back
                // to 0, which keeps the index inside the buffer.
                m_newLine = true;
                deliver();
            }
        }
    }
}

void LineSplitter::finish()
{
    // After output that ends in CR LF this adds one empty entry at the end of the list.
    deliver();
}

void LineSplitter::apply(QStringList &list, const Delivery &d)
{
    if (d.newEntry || list.isEmpty())
        list.append(d.text);
    else
        list.last() = d.text;
}

void LineSplitter::deliver()
{
    // A zero byte in the child's output ends the text early.
    const void *zero = std::memchr(m_line, 0, size_t(m_length));
    const int length = zero ? int(static_cast<const char *>(zero) - m_line) : m_length;
    const Delivery d{FromAnsi(QByteArray(m_line, length)), m_newLine};
    // State is reset before the sink runs: the sink may process events that feed us again.
    m_newLine = false;
    m_length = 0;
    if (m_sink)
        m_sink(d);
}

// ---------------------------------------------------------------------------------------------
// ConsoleProcess

ConsoleProcess::ConsoleProcess(QObject *parent)
    : QObject(parent), m_splitter([this](const LineSplitter::Delivery &d) {
          if (m_output)
              LineSplitter::apply(*m_output, d);
          if (m_onLine)
              m_onLine(d.text);
      })
{
    ChildRegistry::add(this);
}

ConsoleProcess::~ConsoleProcess()
{
    // Taken off the registry first, so that LiveChildren cannot hand out an object that is being
    // destroyed.
    ChildRegistry::remove(this);
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // Waiting for the end would otherwise emit finished and call onFinished on a
        // half-destroyed object.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool ConsoleProcess::start(const QString &program, const QStringList &args, const QString &workDir,
                           RunError *error)
{
    // One object runs one child: m_process stays set after the child has ended, so a second start
    // is refused and *error is left untouched. Only a failed start clears it and allows another
    // try.
    if (m_process)
        return false;
    m_program = program;
    m_exitCode = 0;
    m_crashed = false;

    QString dir = workDir.isEmpty() ? AppDir() : workDir;
    if (dir.isEmpty())
        dir = QDir::rootPath();

    m_process = new QProcess(this);
    m_process->setWorkingDirectory(dir);
    if (m_stdoutSink) {
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        connect(m_process, &QProcess::readyReadStandardOutput, this,
                [this] { m_stdoutSink(m_process->readAllStandardOutput()); });
        connect(m_process, &QProcess::readyReadStandardError, this,
                [this] { m_splitter.feed(m_process->readAllStandardError()); });
    } else {
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        connect(m_process, &QProcess::readyRead, this, &ConsoleProcess::onReadyRead);
    }
    connect(m_process, &QProcess::finished, this, &ConsoleProcess::onFinished);
#ifdef Q_OS_UNIX
    // A child of its own process group does not get the terminal's Ctrl+C: the program stops
    // it politely with "q" instead of it dying half-way through a file.
    m_process->setChildProcessModifier([bulk = bool(m_stdoutSink)] {
        ::setpgid(0, 0);
#ifdef F_SETPIPE_SZ
        // Audio on the standard output: a larger pipe wakes the reader less often.
        if (bulk)
            ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
#endif
    });
#endif
    m_process->start(program, args, QIODevice::ReadWrite);
    // Blocks without a time limit, so the caller knows on return whether the child came up.
    if (!m_process->waitForStarted(-1)) {
        if (error) {
            error->failed = true;
            error->message = m_process->errorString();
        }
        m_process->disconnect(this);
        m_process->deleteLater();
        m_process = nullptr;
        return false;
    }
    return true;
}

bool ConsoleProcess::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

bool ConsoleProcess::send(const QByteArray &bytes)
{
    if (!isRunning())
        return false;
    // True means that QProcess took all the bytes into its buffer, not that the child has read
    // them.
    return m_process->write(bytes) == bytes.size();
}

void ConsoleProcess::kill()
{
    if (isRunning())
        m_process->kill();
}

qint64 ConsoleProcess::processId() const
{
    return isRunning() ? m_process->processId() : 0;
}

void ConsoleProcess::onReadyRead()
{
    m_splitter.feed(m_process->readAll());
}

void ConsoleProcess::onFinished(int code, QProcess::ExitStatus status)
{
    // Output may still be waiting when the child ends. It is drained and the last line delivered
    // before the exit code is set and finished is emitted, so a listener to finished sees the
    // complete list.
    if (m_stdoutSink) {
        m_stdoutSink(m_process->readAllStandardOutput());
        m_splitter.feed(m_process->readAllStandardError());
    } else {
        m_splitter.feed(m_process->readAll());
    }
    m_splitter.finish();
    m_crashed = status == QProcess::CrashExit;
    m_exitCode = m_crashed ? 1u : uint32_t(code);
    Q_EMIT finished(m_exitCode);
}

// ---------------------------------------------------------------------------------------------
// RunConsole and the running-child stack

namespace {
// Innermost run last: a nested run (started from a line handler) shadows the outer one.
QList<ConsoleProcess *> &runningStack()
{
    static QList<ConsoleProcess *> stack;
    return stack;
}
} // namespace

uint32_t RunConsole(const QString &program, const QStringList &args, QStringList *output,
                    const LineHandler &onLine, const QString &workDir, RunError *error)
{
    ConsoleProcess child;
    child.setOutputList(output);
    child.setLineHandler(onLine);

    QEventLoop loop;
    bool done = false;
    QObject::connect(&child, &ConsoleProcess::finished, &loop, [&] {
        done = true;
        loop.quit();
    });

    RunError startError;
    if (!child.start(program, args, workDir, &startError)) {
        if (error)
            *error = startError;
        // This is 4294967295; error->failed tells a failed start from a child's own code.
        return uint32_t(-1);
    }

    runningStack().append(&child);
    // If the child ended before the loop began, quit() had no effect and exec() would wait for a
    // signal that has already passed.
    if (!done)
        loop.exec(QEventLoop::AllEvents);
    runningStack().removeOne(&child);
    return child.exitCode();
}

ConsoleProcess *RunningChild()
{
    const auto &stack = runningStack();
    return stack.isEmpty() ? nullptr : stack.last();
}

bool SendToConsole(const QByteArray &bytes)
{
    ConsoleProcess *child = RunningChild();
    return child && child->send(bytes);
}
