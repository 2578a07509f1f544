#pragma once

#include <QHash>
#include <QList>
#include <QString>

// Overall progress of a run measured in playing time: the finished items' lengths plus the
// running jobs' positions, over the whole. Items of unknown length count as the average of
// the known ones (as one unit each when none is known). Every step costs the same however
// long the run is: the sums are kept as the items come and go.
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
    int total() const { return int(m_seconds.size()); }

private:
    bool valid(int no) const { return no >= 1 && no <= m_seconds.size(); }
    double average() const { return m_knownCount > 0 ? m_knownSum / m_knownCount : 1; }

    QList<double> m_seconds; // 0: unknown
    QList<bool> m_done;
    QHash<int, double> m_running; // item no -> position in seconds
    double m_knownSum = 0;        // the known lengths, of all items
    int m_knownCount = 0;
    double m_doneKnownSum = 0; // the known lengths of the finished items
    int m_doneUnknown = 0;     // finished items of unknown length
    int m_finished = 0;
};

class CueModel;
class FileListModel;
// The expected length of every checked item of the Files page (from the stream header) or of
// the CUE page (its duration text), in list order, for ProgressTracker::begin.
QList<double> ExpectedItemSeconds(const FileListModel &files, const CueModel &cue, bool isCue);
// The same without opening any file, for a window that must not wait on the disk before a
// run: a CUE track's length from its duration text, a file's unknown (0) until its job tells.
QList<double> KnownItemSeconds(const FileListModel &files, const CueModel &cue, bool isCue);
