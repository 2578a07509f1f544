#pragma once

#include "run/RunProgress.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdio>

// The bar's text: "[#####.....]  42%  3/16  elapsed 00:01:23  left 00:02:10", fitted to
// `width` characters (the bar part shrinks first).
QString ProgressBarText(double fraction, int finished, int total, qint64 elapsedMs, int width);

// Where the run's lines go. On a terminal a bar is redrawn in place on the last line and the
// finished items scroll above it; elsewhere only the finished items' lines are printed.
class TerminalProgress : public QObject
{
    Q_OBJECT
public:
    TerminalProgress(FILE *out, bool terminal, bool showBar, QObject *parent = nullptr);

    void begin(const QList<double> &seconds);
    void jobPosition(int no, double positionSec, double durationSec);
    // Prints the item's line above the bar.
    void itemFinished(int no, const QString &line);
    // Removes the bar; later output starts on a clean line.
    void end();

    const ProgressTracker &tracker() const { return m_tracker; }

private:
    void redraw();
    void clearLine();
    int terminalWidth() const;

    FILE *m_out;
    bool m_terminal;
    bool m_showBar;
    bool m_active = false;
    ProgressTracker m_tracker;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
