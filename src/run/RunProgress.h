#pragma once

#include <QHash>
#include <QList>
#include <QString>

// Overall progress of a run measured in playing time: the finished items' lengths plus the
// running jobs' positions, over the whole. Items of unknown length count as the average of
// the known ones (as one unit each when none is known).
class ProgressTracker
{
public:
    // `seconds[i]` is the expected length of item i + 1; 0 or less when unknown.
    void begin(const QList<double> &seconds);
    // A running job reports its position; a known length from the job replaces an unknown one.
    void jobPosition(int no, double positionSec, double durationSec = 0);
    void itemFinished(int no);

    double fraction() const; // 0 .. 1
    int finished() const { return m_finished; }
    int total() const { return int(m_weights.size()); }

private:
    double weight(int no) const;
    void recomputeAverage();

    QList<double> m_seconds;
    QList<double> m_weights;
    QHash<int, double> m_running; // item no -> position in seconds
    QList<bool> m_done;
    double m_average = 1;
    int m_finished = 0;
};

class CueModel;
class FileListModel;
// The expected length of every checked item of the Files page (from the stream header) or of
// the CUE page (its duration text), in list order, for ProgressTracker::begin.
QList<double> ExpectedItemSeconds(const FileListModel &files, const CueModel &cue, bool isCue);
