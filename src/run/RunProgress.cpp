/*
 * Keeps the progress of a run as sums of playing time, and lists the item lengths those sums start
 * from. begin resets everything; jobPosition and itemFinished then move items from waiting to
 * running to done, and fraction reads the sums. Item numbers start at 1 and follow the order of
 * the list given to begin.
 */
#include "run/RunProgress.h"

#include "common/QX_DateTime.h"
#include "common/QX_Strings.h"
#include "cue/CueModel.h"
#include "input/FileListModel.h"
#include "tags/TagLibFile.h"

#include <algorithm>

void ProgressTracker::begin(const QList<double> &seconds)
{
    m_seconds.clear();
    m_seconds.reserve(seconds.size());
    m_knownSum = 0;
    m_knownCount = 0;
    for (const double s : seconds) {
        // Negative lengths become 0, the one value that means unknown.
        m_seconds << qMax(0.0, s);
        if (s > 0) {
            m_knownSum += s;
            ++m_knownCount;
        }
    }
    m_done = QList<bool>(seconds.size(), false);
    m_running.clear();
    m_doneKnownSum = 0;
    m_doneUnknown = 0;
    m_finished = 0;
}

void ProgressTracker::jobPosition(int no, double positionSec, double durationSec)
{
    // A report that arrives after the item has finished is dropped, or its length would count
    // twice.
    if (!valid(no) || m_done.at(no - 1))
        return;
    if (m_seconds.at(no - 1) <= 0 && durationSec > 0) {
        m_seconds[no - 1] = durationSec;
        m_knownSum += durationSec;
        ++m_knownCount;
    }
    m_running.insert(no, qMax(0.0, positionSec));
}

void ProgressTracker::itemFinished(int no)
{
    if (!valid(no) || m_done.at(no - 1))
        return;
    // Marking the item done makes a second call for it harmless to the sums.
    m_done[no - 1] = true;
    m_running.remove(no);
    if (m_seconds.at(no - 1) > 0)
        m_doneKnownSum += m_seconds.at(no - 1);
    else
        ++m_doneUnknown;
    ++m_finished;
}

double ProgressTracker::fraction() const
{
    const double avg = average();
    // Lengths of 100, 300 and unknown average 200, so the whole is 600. With the first done and
    // the second at 150, 250 is reached: about 0.42.
    const double whole = m_knownSum + (m_seconds.size() - m_knownCount) * avg;
    double reached = m_doneKnownSum + m_doneUnknown * avg;
    for (auto it = m_running.cbegin(); it != m_running.cend(); ++it) {
        const double length = m_seconds.value(it.key() - 1);
        // Without a known length a running job's position says nothing about its share.
        if (length > 0)
            reached += length * std::min(1.0, it.value() / length);
    }
    return whole > 0 ? std::clamp(reached / whole, 0.0, 1.0) : 0.0;
}

namespace {

QList<double> itemSeconds(const FileListModel &files, const CueModel &cue, bool isCue,
                          bool readFiles)
{
    QList<double> seconds;
    const int rows = isCue ? cue.rowCount() : files.rowCount();
    for (int row = 0; row < rows; ++row) {
        if (isCue && cue.isChecked(row))
            seconds << TextToFloatDef(TimeTextToSecText(cue.item(row).subItem(4)), 0);
        else if (!isCue && files.isChecked(row) && files.isAlbum(row))
            seconds << QList<double>(qMax(1, files.albumTracks(row)), 0.0); // not known yet
        else if (!isCue && files.isChecked(row))
            seconds << (readFiles ? StreamHeaderSeconds(files.fullPath(row)) : 0.0);
    }
    return seconds;
}

} // namespace

QList<double> ExpectedItemSeconds(const FileListModel &files, const CueModel &cue, bool isCue)
{
    return itemSeconds(files, cue, isCue, true);
}

QList<double> KnownItemSeconds(const FileListModel &files, const CueModel &cue, bool isCue)
{
    return itemSeconds(files, cue, isCue, false);
}
