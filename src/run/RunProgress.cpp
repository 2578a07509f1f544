#include "run/RunProgress.h"

#include "common/QX_DateTime.h"
#include "common/QX_Strings.h"
#include "cue/CueModel.h"
#include "input/FileListModel.h"
#include "tags/TagLibFile.h"

#include <algorithm>

void ProgressTracker::begin(const QList<double> &seconds)
{
    m_seconds = seconds;
    m_done = QList<bool>(seconds.size(), false);
    m_running.clear();
    m_finished = 0;
    recomputeAverage();
}

void ProgressTracker::recomputeAverage()
{
    double sum = 0;
    int known = 0;
    for (const double s : std::as_const(m_seconds)) {
        if (s > 0) {
            sum += s;
            ++known;
        }
    }
    m_average = known > 0 ? sum / known : 1;
    m_weights.resize(m_seconds.size());
    for (int i = 0; i < m_seconds.size(); ++i)
        m_weights[i] = m_seconds.at(i) > 0 ? m_seconds.at(i) : m_average;
}

double ProgressTracker::weight(int no) const
{
    return no >= 1 && no <= m_weights.size() ? m_weights.at(no - 1) : 0;
}

void ProgressTracker::jobPosition(int no, double positionSec, double durationSec)
{
    if (no < 1 || no > m_seconds.size() || m_done.at(no - 1))
        return;
    if (m_seconds.at(no - 1) <= 0 && durationSec > 0) {
        m_seconds[no - 1] = durationSec;
        recomputeAverage();
    }
    m_running.insert(no, qMax(0.0, positionSec));
}

void ProgressTracker::itemFinished(int no)
{
    if (no < 1 || no > m_done.size() || m_done.at(no - 1))
        return;
    m_done[no - 1] = true;
    m_running.remove(no);
    ++m_finished;
}

double ProgressTracker::fraction() const
{
    double whole = 0;
    double reached = 0;
    for (int i = 0; i < m_weights.size(); ++i) {
        whole += m_weights.at(i);
        if (m_done.at(i))
            reached += m_weights.at(i);
    }
    for (auto it = m_running.cbegin(); it != m_running.cend(); ++it) {
        const double length = m_seconds.value(it.key() - 1);
        // Without a known length a running job's position says nothing about its share.
        if (length > 0)
            reached += weight(it.key()) * std::min(1.0, it.value() / length);
    }
    return whole > 0 ? std::clamp(reached / whole, 0.0, 1.0) : 0.0;
}

QList<double> ExpectedItemSeconds(const FileListModel &files, const CueModel &cue, bool isCue)
{
    QList<double> seconds;
    const int rows = isCue ? cue.rowCount() : files.rowCount();
    for (int row = 0; row < rows; ++row) {
        if (isCue && cue.isChecked(row))
            seconds << TextToFloatDef(TimeTextToSecText(cue.item(row).subItem(4)), 0);
        else if (!isCue && files.isChecked(row))
            seconds << StreamHeaderSeconds(files.fullPath(row));
    }
    return seconds;
}
