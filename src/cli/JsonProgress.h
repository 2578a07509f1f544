#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

// Progress for other programs: one JSON object a line for the start, the progress steps and
// the finish of every item, with the fields
//   "event"    "start", "progress" or "finish"
//   "item"     the item's number (1-based, in list order) and "items" their count
//   "input", "output"  the paths ("output" is known from the start on)
//   "percent"  0..100 of the item's job
//   "status"   the status text the list shows ("Converting", "Done", "Error (1)" ...)
//   "exitCode" FFmpeg's exit code once its job ended, else null
// Progress steps of one item come at most four times a second.
class JsonProgress
{
public:
    JsonProgress(FILE *out, int items, const QString &convertingText);

    void itemStarted(int no, const QString &input);
    // The start line: the item's output is decided.
    void outputDecided(int no, const QString &output);
    void jobProgress(int no, int percent);
    void jobExited(int no, int exitCode);
    void itemFinished(int no, const QString &status, bool failed);
    // A run that ended early: every started item that has no finish line gets one.
    void finishOpenItems(const QString &status);
    // The last line of a run of more than one item: {"event":"summary", "converted",
    // "skipped", "failed", "failures": [{"path", "reason"}]}.
    void summary(int converted, int skipped, int failed, const QStringList &failures);

    static constexpr int MinStepMs = 250;

private:
    struct Item
    {
        QString input;
        QString output;
        int percent = 0;
        std::optional<int> exitCode;
        bool started = false;
        bool finished = false;
        QElapsedTimer lastStep;
    };

    void write(const char *event, int no, const Item &item, const QString &status);

    FILE *m_out;
    int m_items;
    QString m_converting;
    QHash<int, Item> m_state;
};
