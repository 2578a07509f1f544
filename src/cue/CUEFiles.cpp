#include "cue/CUEFiles.h"

#include "common/QX_DateTime.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "common/TextFile.h"
#include "cue/CueAudioFile.h"

#include <QHash>

#include <climits>
#include <cmath>

namespace {

int saturate(qint64 v)
{
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return int(v);
}

// One FILE line: the name after the file argument rule and its type word.
struct FileRef
{
    QString Name;
    QString Type;
};

bool isBlankChar(QChar c)
{
    return c.unicode() <= 32;
}

qsizetype firstBlank(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i)
        if (isBlankChar(s.at(i)))
            return i;
    return -1;
}

qsizetype lastBlank(const QString &s)
{
    for (qsizetype i = s.size() - 1; i >= 0; --i)
        if (isBlankChar(s.at(i)))
            return i;
    return -1;
}

// Where an index or track sits: an entry of the FILE list, or -1 before any FILE line.
struct TrackFiles
{
    QList<int> IndexFile; // per entry of Indexes
    int TrackLineFile = -1;
};

void setTimes(int ms, QString &secText, QString &timeText)
{
    secText = MsToSecText(ms, 4);
    timeText = MsToTimeText(ms);
}

// The entry of Indexes where a track starts: its INDEX 01, else its last INDEX.
int startIndexOf(const TTrackInfo &t)
{
    for (int k = 0; k < t.Indexes.size(); ++k)
        if (t.Indexes[k].Number == 1)
            return k;
    return int(t.Indexes.size()) - 1;
}

} // namespace

namespace CueArguments {

bool hasKeyword(const QString &line, const char *keyword)
{
    // Only ASCII letters are folded: "tıtle" must not read as TITLE.
    const int n = int(qstrlen(keyword));
    if (line.size() < n)
        return false;
    for (int k = 0; k < n; ++k) {
        ushort c = line[k].unicode();
        if (c >= 'a' && c <= 'z')
            c = ushort(c - 'a' + 'A');
        if (c != ushort(keyword[k]))
            return false;
    }
    return true;
}

QString argumentAfter(const QString &line, const char *keyword)
{
    return TrimBlanks(line.mid(int(qstrlen(keyword))));
}

namespace {

const QChar Quote = QLatin1Char('"');
const QChar Semicolon = QLatin1Char(';');

// Steps shared by the text and the file rule: a trailing "; remark" goes, and an unquoted
// value ends at its first semicolon.
QString cutRemarks(QString a)
{
    const qsizetype lastQuote = a.lastIndexOf(Quote);
    const qsizetype lastSemi = a.lastIndexOf(Semicolon);
    if (lastSemi >= 0 && lastSemi > lastQuote)
        a = TrimBlanks(a.left(lastSemi));
    if (!a.contains(Quote)) {
        const qsizetype firstSemi = a.indexOf(Semicolon);
        if (firstSemi >= 0)
            a = TrimBlanks(a.left(firstSemi));
    }
    return a;
}

QString unquote(QString a)
{
    if (a.startsWith(Quote))
        a.remove(0, 1);
    if (a.endsWith(Quote))
        a.chop(1);
    const qsizetype lastQuote = a.lastIndexOf(Quote);
    if (lastQuote >= 0)
        a.truncate(lastQuote);
    return TrimBlanks(a);
}

// Integer value of a part, 0 when it is not an integer.
int intOf(const QString &s)
{
    return ParseIntegerText(s).value_or(0);
}

} // namespace

QString textArgument(const QString &argument)
{
    return unquote(cutRemarks(argument));
}

void splitFileArgument(const QString &argument, QString *name, QString *type)
{
    QString a = cutRemarks(argument);
    if (a.contains(Quote)) {
        for (int k = 0; k < 150; ++k) {
            const qsizetype lastSemi = a.lastIndexOf(Semicolon);
            if (lastSemi < 0 || lastSemi < a.lastIndexOf(Quote))
                break;
            a = TrimBlanks(a.left(lastSemi));
        }
    }
    QString typeWord;
    const qsizetype blank = lastBlank(a);
    if (blank >= 0 && blank > a.lastIndexOf(Quote)) {
        typeWord = a.mid(blank + 1);
        a = TrimBlanks(a.left(blank));
    }
    if (name)
        *name = unquote(a);
    if (type)
        *type = typeWord;
}

QString placeInSheetDir(const QString &name, const QString &sheetPath)
{
    // A sheet given without any directory resolves its files where it lies itself.
    if (HasDirectoryPart(name) || sheetPath.isEmpty())
        return name;
    return NormalizeDir(sheetPath) + PathDelim + name;
}

int msfToMs(const TMSF &msf)
{
    const qint64 frames = std::llround(double(msf.F) * 40.0 / 3.0);
    return saturate(qint64(msf.M) * 60000 + qint64(msf.S) * 1000 + frames);
}

TIndexInfo indexArgument(const QString &argument)
{
    TIndexInfo x;
    const qsizetype blank = firstBlank(argument);
    if (blank < 0)
        return x;
    x.Number = intOf(TrimBlanks(argument.left(blank)));
    const QString time = TrimBlanks(argument.mid(blank + 1));
    const qsizetype c1 = time.indexOf(QLatin1Char(':'));
    if (c1 >= 0) {
        x.MSF.M = intOf(TrimBlanks(time.left(c1)));
        const QString rest = time.mid(c1 + 1);
        const qsizetype c2 = rest.indexOf(QLatin1Char(':'));
        if (c2 >= 0) {
            x.MSF.S = intOf(TrimBlanks(rest.left(c2)));
            x.MSF.F = intOf(rest.mid(c2 + 1));
        }
    }
    x.Ms = msfToMs(x.MSF);
    return x;
}

} // namespace CueArguments

TCUE::TCUE() = default;

TCUE::~TCUE()
{
    ClearAll();
}

void TCUE::ClearAll()
{
    Src.clear();
    UsedEncoding.clear();
    slText.clear();
    DiscInfo = TDiscInfo();
    ClearVideoFileInfo(FileInfo);
}

TVideoFileInfo TCUE::probe(const QString &file) const
{
    if (m_probe)
        return m_probe(file);
    return GetVideoFileInfo(file, m_ffmpegPath, m_mediaInfoLibrary);
}

void TCUE::GetInfo()
{
    ClearAll();
    if (!FileExists(CueFileName))
        return;
    bool ok = false;
    QByteArray used;
    const QStringList lines =
        TextFile::splitLines(TextFile::readTextAs(CueFileName, Encoding.toLatin1(), &used, &ok));
    if (!ok)
        return;
    UsedEncoding = QString::fromLatin1(used);
    for (const QString &line : lines) {
        Src += line;
        Src += QLatin1String("\r\n");
        slText.append(TrimBlanks(line));
    }

    const QString sheetDir = ExtractFilePath(CueFileName);
    // A sheet that names one audio file may be served by the one audio file of its folder.
    QStringList written;
    for (const QString &line : std::as_const(slText)) {
        if (!CueArguments::hasKeyword(line, "FILE"))
            continue;
        QString name;
        CueArguments::splitFileArgument(CueArguments::argumentAfter(line, "FILE"), &name, nullptr);
        if (!written.contains(name))
            written << name;
    }
    auto fileArgument = [&](const QString &line) {
        FileRef f;
        QString name;
        CueArguments::splitFileArgument(CueArguments::argumentAfter(line, "FILE"), &name, &f.Type);
        f.Name = CueArguments::placeInSheetDir(name, sheetDir);
        // Where the sheet points is kept unless the file is elsewhere.
        if (!FileExists(f.Name)) {
            const QString found = FindCueAudioFile(name, sheetDir, written.size() == 1);
            if (!found.isEmpty())
                f.Name = found;
        }
        return f;
    };

    QList<FileRef> files;
    int currentFile = -1;

    // Header: every line is tested against every keyword.
    int i = 0;
    QStringList header;
    for (; i < slText.size() && !CueArguments::hasKeyword(slText[i], "TRACK"); ++i) {
        const QString &line = slText[i];
        header.append(line);
        using CueArguments::hasKeyword;
        auto text = [&](const char *keyword) {
            return CueArguments::textArgument(CueArguments::argumentAfter(line, keyword));
        };
        if (hasKeyword(line, "FILE")) {
            const FileRef f = fileArgument(line);
            DiscInfo.FileName = f.Name;
            DiscInfo.FileType = f.Type;
            files.append(f);
            currentFile = files.size() - 1;
        }
        if (hasKeyword(line, "TITLE"))
            DiscInfo.Title = text("TITLE");
        if (hasKeyword(line, "PERFORMER"))
            DiscInfo.Performer = text("PERFORMER");
        if (hasKeyword(line, "SONGWRITER"))
            DiscInfo.Songwriter = text("SONGWRITER");
        if (hasKeyword(line, "REM DISCID"))
            DiscInfo.Rem_DiscID = text("REM DISCID");
        if (hasKeyword(line, "REM COMMENT"))
            DiscInfo.Rem_Comment = text("REM COMMENT");
        if (hasKeyword(line, "REM GENRE"))
            DiscInfo.Rem_Genre = text("REM GENRE");
        if (hasKeyword(line, "REM DATE"))
            DiscInfo.Rem_Date = text("REM DATE");
        if (hasKeyword(line, "REM DISCNUMBER"))
            DiscInfo.Rem_DiscNumber = text("REM DISCNUMBER");
        if (hasKeyword(line, "REM TOTALDISCS"))
            DiscInfo.Rem_TotalDiscs = text("REM TOTALDISCS");
    }
    DiscInfo.Text = TrimBlanks(header.join(QLatin1String("\r\n")));
    if (i >= slText.size())
        return;

    // Tracks. A FILE line here starts a new file for the INDEX lines below it.
    QList<TrackFiles> trackFiles;
    bool fileLinesInTracks = false;
    for (; i < slText.size(); ++i) {
        const QString &line = slText[i];
        using CueArguments::hasKeyword;
        if (hasKeyword(line, "TRACK")) {
            TTrackInfo t;
            t.No = DiscInfo.Tracks.isEmpty() ? 1 : DiscInfo.Tracks.last().No + 1;
            DiscInfo.Tracks.append(t);
            TrackFiles tf;
            tf.TrackLineFile = currentFile;
            trackFiles.append(tf);
            continue;
        }
        if (DiscInfo.Tracks.isEmpty())
            continue;
        TTrackInfo &track = DiscInfo.Tracks.last();
        auto text = [&](const char *keyword) {
            return CueArguments::textArgument(CueArguments::argumentAfter(line, keyword));
        };
        if (hasKeyword(line, "PERFORMER"))
            track.Performer = text("PERFORMER");
        if (hasKeyword(line, "TITLE"))
            track.Title = text("TITLE");
        if (hasKeyword(line, "SONGWRITER"))
            track.Songwriter = text("SONGWRITER");
        if (hasKeyword(line, "ISRC"))
            track.Isrc = text("ISRC");
        if (hasKeyword(line, "INDEX")) {
            track.Indexes.append(
                CueArguments::indexArgument(CueArguments::argumentAfter(line, "INDEX")));
            trackFiles.last().IndexFile.append(currentFile);
        }
        if (hasKeyword(line, "FILE")) {
            files.append(fileArgument(line));
            currentFile = files.size() - 1;
            fileLinesInTracks = true;
        }
    }
    DiscInfo.TrackCount = DiscInfo.Tracks.size();

    // Durations of the audio files, each probed at most once.
    QHash<QString, int> durations;
    auto durationOf = [&](const QString &name) {
        for (auto it = durations.cbegin(); it != durations.cend(); ++it)
            if (SameFileName(it.key(), name))
                return it.value();
        int ms = 0;
        if (!name.isEmpty() && FileExists(name)) {
            const TVideoFileInfo info = probe(name);
            if (SameFileName(name, DiscInfo.FileName)) {
                FileInfo = info;
                DiscInfo.DurationSecStr = info.DurationStr;
            }
            if (std::isfinite(info.Duration) && info.Duration > 0)
                ms = info.Duration >= double(INT_MAX) ? INT_MAX : int(std::lround(info.Duration));
        }
        durations.insert(name, ms);
        return ms;
    };
    DiscInfo.DurationMs = durationOf(DiscInfo.FileName);

    auto sameFile = [&](int a, int b) {
        const QString na = a < 0 ? QString() : files[a].Name;
        const QString nb = b < 0 ? QString() : files[b].Name;
        return a == b || SameFileName(na, nb);
    };

    for (int n = 0; n < DiscInfo.Tracks.size(); ++n) {
        TTrackInfo &t = DiscInfo.Tracks[n];
        const TrackFiles &tf = trackFiles[n];
        t.HasAudio = !t.Indexes.isEmpty();
        int ownFile = tf.TrackLineFile;
        if (t.HasAudio) {
            // The track plays from the file of its start: its INDEX 01, else its last INDEX
            // (INDEX 02 and later mark places inside the track).
            const int startIdx = startIndexOf(t);
            ownFile = tf.IndexFile[startIdx];
            t.TrackStartMs = t.Indexes[startIdx].Ms;
            setTimes(t.TrackStartMs, t.TrackStartSecMs, t.TrackStartTimeStr);

            int next = n + 1;
            while (next < DiscInfo.Tracks.size() && DiscInfo.Tracks[next].Indexes.isEmpty())
                ++next;
            // With the pregap appended the track runs to the next one's start, else to the
            // next one's first INDEX.
            const int endIdx = next < DiscInfo.Tracks.size() && Pregap == CuePregap::Append
                                   ? startIndexOf(DiscInfo.Tracks[next])
                                   : 0;
            bool known = false;
            if (next < DiscInfo.Tracks.size() &&
                sameFile(trackFiles[next].IndexFile[endIdx], ownFile)) {
                t.TrackEndMs = DiscInfo.Tracks[next].Indexes[endIdx].Ms;
                known = true;
            } else {
                const int fileMs = durationOf(ownFile < 0 ? QString() : files[ownFile].Name);
                if (fileMs > 0) {
                    t.TrackEndMs = fileMs;
                    known = true;
                }
            }
            if (known) {
                t.DurationMsSec = saturate(qint64(t.TrackEndMs) - t.TrackStartMs);
                setTimes(t.TrackEndMs, t.TrackEndSecMs, t.TrackEndTimeStr);
                setTimes(t.DurationMsSec, t.DurationSecStr, t.DurationTimeStr);
            }
        }
        if (ownFile >= 0) {
            t.FileName = files[ownFile].Name;
            // Only sheets that name files between the tracks give a track its own type.
            if (fileLinesInTracks)
                t.FileType = files[ownFile].Type;
        }
        if (t.FileName.isEmpty())
            t.FileName = DiscInfo.FileName;
        if (t.Performer.isEmpty())
            t.Performer = DiscInfo.Performer;
        if (t.Songwriter.isEmpty())
            t.Songwriter = DiscInfo.Songwriter;
    }
}

QStringList TCUE::dumpLines() const
{
    const QString rule(53, QLatin1Char('-'));
    QStringList out;
    out << QStringLiteral("FILE: ") + DiscInfo.FileName
        << QStringLiteral("FILE TYPE: ") + DiscInfo.FileType
        << QStringLiteral("PERFORMER: ") + DiscInfo.Performer
        << QStringLiteral("TITLE: ") + DiscInfo.Title
        << QStringLiteral("SONGWRITER: ") + DiscInfo.Songwriter
        << QStringLiteral("REM DISCID: ") + DiscInfo.Rem_DiscID
        << QStringLiteral("REM GENRE: ") + DiscInfo.Rem_Genre
        << QStringLiteral("REM DATE: ") + DiscInfo.Rem_Date
        << QStringLiteral("REM COMMENT: ") + DiscInfo.Rem_Comment
        << QStringLiteral("TRACKS: ") + QString::number(DiscInfo.TrackCount) << rule;
    auto pad2 = [](int v) { return PadLeft(QString::number(v), 2, QLatin1Char('0')); };
    auto timeLine = [](const char *label, const QString &timeText, const QString &secText,
                       int ms) -> QString {
        return QStringLiteral("    ") + QLatin1String(label) + QStringLiteral(": ") + timeText +
               QStringLiteral(" | ") + secText + QStringLiteral(" s | ") + QString::number(ms) +
               QStringLiteral(" ms");
    };
    for (const TTrackInfo &t : DiscInfo.Tracks) {
        out << QStringLiteral("TRACK ") + pad2(t.No) << QStringLiteral("  FILE: ") + t.FileName
            << QStringLiteral("  FILE TYPE: ") + t.FileType
            << QStringLiteral("  PERFORMER: ") + t.Performer
            << QStringLiteral("  TITLE: ") + t.Title
            << QStringLiteral("  SONGWRITER: ") + t.Songwriter;
        for (const TIndexInfo &x : t.Indexes) {
            out << QStringLiteral("    INDEX ") + pad2(x.Number) + QStringLiteral(" MSF: ") +
                       pad2(x.MSF.M) + QLatin1Char(':') + pad2(x.MSF.S) + QLatin1Char(':') +
                       pad2(x.MSF.F) + QStringLiteral(" | ") + MsToSecText(x.Ms, 4) +
                       QStringLiteral(" s | ") + QString::number(x.Ms) + QStringLiteral(" ms");
        }
        out << timeLine("START", t.TrackStartTimeStr, t.TrackStartSecMs, t.TrackStartMs)
            << timeLine("END", t.TrackEndTimeStr, t.TrackEndSecMs, t.TrackEndMs)
            << timeLine("DURATION", t.DurationTimeStr, t.DurationSecStr, t.DurationMsSec) << rule;
    }
    return out;
}

bool TCUE::SaveToTextFile(const QString &fileName) const
{
    return TextFile::writeAnsiLines(fileName, dumpLines());
}
