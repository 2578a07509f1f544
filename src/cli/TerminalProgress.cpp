/*
 * Prints one line for each finished item and, when the bar is on, keeps a progress bar on the line
 * below. begin() starts the tracker, the clock and the redraw timer; job positions only feed the
 * tracker, and the next timer tick or finished item shows them. The bar is drawn without a
 * newline, so it has to be erased before a line is printed and drawn again afterwards. end() stops
 * the timer and erases the bar.
 */
#include "cli/TerminalProgress.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <algorithm>

namespace {

QString clockText(qint64 seconds)
{
    seconds = qMax<qint64>(0, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString ProgressBarText(double fraction, int finished, int total, qint64 elapsedMs, int width)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    const qint64 elapsed = elapsedMs / 1000;
    // Assumes the rest runs at the average pace so far: 60000 ms at fraction 0.25 leave 60000 *
    // 0.75 / 0.25 / 1000 = 180 s, shown as 00:03:00. Near 0 the division would fail or give wild
    // figures, so dashes stand there, as they do at 1.
    const QString left = fraction > 0.001 && fraction < 1
                             ? clockText(qint64(elapsedMs * (1 - fraction) / fraction / 1000))
                             : QStringLiteral("--:--:--");
    const QString tail = QStringLiteral(" %1%  %2/%3  elapsed %4  left %5")
                             .arg(int(fraction * 100), 3)
                             .arg(finished)
                             .arg(total)
                             .arg(clockText(elapsed), left);
    // One column stays free so that the terminal does not wrap, since clearLine() erases a single
    // line. With a tail of 44 characters and a width of 80 the bar gets 33; below 5 it is dropped
    // and the text alone is cut to fit.
    const int barWidth = std::min(40, width - 1 - int(tail.size()) - 2);
    if (barWidth < 5)
        return tail.trimmed().left(qMax(0, width - 1));
    const int filled = int(fraction * barWidth);
    return QLatin1Char('[') + QString(filled, QLatin1Char('#')) +
           QString(barWidth - filled, QLatin1Char('.')) + QLatin1Char(']') + tail;
}

TerminalProgress::TerminalProgress(FILE *out, bool terminal, bool showBar, QObject *parent)
    : QObject(parent), m_out(out), m_terminal(terminal), m_showBar(terminal && showBar)
{
    m_timer.setInterval(250);
    connect(&m_timer, &QTimer::timeout, this, &TerminalProgress::redraw);
}

void TerminalProgress::begin(const QList<double> &seconds)
{
    m_tracker.begin(seconds);
    m_clock.start();
    m_active = true;
    if (m_showBar) {
        m_timer.start();
        redraw();
    }
}

void TerminalProgress::jobPosition(int no, double positionSec, double durationSec)
{
    m_tracker.jobPosition(no, positionSec, durationSec);
}

void TerminalProgress::itemFinished(int no, const QString &line)
{
    m_tracker.itemFinished(no);
    if (m_showBar && m_active)
        clearLine();
    std::fputs(line.toLocal8Bit().constData(), m_out);
    std::fputc('\n', m_out);
    if (m_showBar && m_active)
        redraw();
    std::fflush(m_out);
}

void TerminalProgress::end()
{
    if (!m_active)
        return;
    m_active = false;
    m_timer.stop();
    if (m_showBar) {
        clearLine();
        std::fflush(m_out);
    }
}

void TerminalProgress::clearLine()
{
    std::fputs("\r\033[K", m_out);
}

void TerminalProgress::redraw()
{
    if (!m_showBar || !m_active)
        return;
    clearLine();
    const QString text = ProgressBarText(m_tracker.fraction(), m_tracker.finished(),
                                         m_tracker.total(), m_clock.elapsed(), terminalWidth());
    std::fputs(text.toLocal8Bit().constData(), m_out);
    std::fflush(m_out);
}

int TerminalProgress::terminalWidth() const
{
#ifdef Q_OS_WIN
    CONSOLE_SCREEN_BUFFER_INFO info;
    // Both window edges are inclusive, hence the + 1.
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
        return info.srWindow.Right - info.srWindow.Left + 1;
#else
    winsize size{};
    if (ioctl(fileno(m_out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
#endif
    return 80;
}
