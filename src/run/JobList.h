#pragma once

#include "engine/EncoderSettings.h"
#include "tags/TagTransfer.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The choices of a run that every line of its job list carries, so that the line converts
// its item the same way on any machine, whatever that machine's settings file and
// last-session profile hold.
struct JobChoices
{
    EncoderSettings settings;
    bool isCue = false;
    int overwrite = 0; // the existing-output policy: 0 rename, 1 overwrite, 2 skip
    TagOptions tags;
    int cuePregap = 0;   // 0 appended to the track before, 1 dropped
    QString cueEncoding; // the encoding the sheet was read in
    bool cueHiddenTrack = false;
    bool acceptAllMediaFiles = false;
    bool jsonProgress = false; // each job prints JSON lines (-PROGRESS=JSON)
};

// The kelvarn-cli switches for those choices. The defaults come first (-PROFILE=DEFAULT), so
// that a choice left off, such as no time range, is the default and not the other machine's;
// then every encoder choice that has an effect, the policy, the tag frames and, for a sheet,
// its pregaps, its hidden track, its encoding and no playlist (the job list's writer has written that).
QStringList JobSwitches(const JobChoices &choices);

// A list of jobs that GNU parallel (or any POSIX shell) runs: a comment naming the program
// and its version, then one line per item, each a whole kelvarn-cli conversion of that item.
class JobList
{
public:
    // The program every line runs, found on the PATH of the machine that runs the line.
    static inline const QString Program = QStringLiteral("kelvarn-cli");

    void begin();
    // A line for one file: `switches`, its output, and the file.
    void addFile(const QStringList &switches, const QString &output, const QString &input);
    // A line for track `trackNo` of a sheet (its number in names and tags; 0 the hidden track).
    void addTrack(const QStringList &switches, int trackNo, const QString &output,
                  const QString &cueSheet);

    // More switches for line `line` (an index of lines()), after the ones it has.
    void addSwitches(int line, const QStringList &switches);

    const QStringList &lines() const { return m_lines; }
    int jobCount() const { return int(m_lines.size()) - 1; }
    QByteArray toBytes() const;
    bool save(const QString &fileName) const;

    // One line that a POSIX shell runs as Program with `arguments`, each reaching it as it is:
    // every argument in single quotes; a line break, which would end the job's line, comes
    // from a variable that the line sets first.
    static QString commandLine(const QStringList &arguments);

private:
    void addLine(const QStringList &switches, const QStringList &item);

    QStringList m_lines;
    // Of each line, its switches and then what names its item (the comment's are empty).
    QList<QPair<QStringList, QStringList>> m_parts;
};
