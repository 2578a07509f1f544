/*
 * Turns a cue sheet, either a text file or one stored in a FLAC file's comments, into disc and
 * track data with start, end and duration. TCUE::GetInfo drives the path: readSheet gets the
 * lines, ParseCueLines sorts them by keyword, the FILE entries are resolved to paths,
 * SetCueTrackTimes works out the times and AddCueHiddenTrack may put a track in front. The steps
 * share file numbers, which are positions in TCueParse::Files, so the path list must keep the same
 * order. Durations of audio files go through a cache that lives for one GetInfo call.
 */
#include "cue/CUEFiles.h"

#include "common/QX_DateTime.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "common/TextFile.h"
#include "common/VorbisComments.h"
#include "cue/CueAudioFile.h"
#include "lang/AppStrings.h"

#include <QDir>
#include <QHash>

#include <climits>
#include <cmath>

namespace {

// Clamps to the int range, so that absurd times in a sheet end at the limit and do not wrap to the
// other sign.
int saturate(qint64 v)
{
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return int(v);
}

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
    // Gives -1 for a track without INDEX lines, so callers check for that before they use the
    // result as a position.
    return int(t.Indexes.size()) - 1;
}

} // namespace

namespace CueArguments {

// A plain prefix test: nothing is demanded after the keyword, and leading blanks would make it
// fail, so lines must come in trimmed. The keyword itself must be upper case, because only the
// line is folded.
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
    // A semicolon counts as a remark only behind the last quote: `"a;b.wav" WAVE ; note` becomes
    // `"a;b.wav" WAVE`, and the quoted semicolon survives. Without quotes, `Song; one; two` first
    // loses `; two` and then `; one`.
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
    // A quote that is still left closes the value, and the text behind it goes: `"Song" live` has
    // become `Song" live` here and ends as `Song`.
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
        // cutRemarks takes only one remark off a quoted argument. For `"a.wav" WAVE ; x ; y` it
        // leaves `"a.wav" WAVE ; x`, and this loop removes the rest; otherwise `x` would be taken
        // for the type.
        for (int k = 0; k < 150; ++k) {
            const qsizetype lastSemi = a.lastIndexOf(Semicolon);
            if (lastSemi < 0 || lastSemi < a.lastIndexOf(Quote))
                break;
            a = TrimBlanks(a.left(lastSemi));
        }
    }
    QString typeWord;
    const qsizetype blank = lastBlank(a);
    // A blank inside the quotes belongs to the name, so `"My Song.wav"` has no type. In an
    // unquoted argument the last word is taken as the type: `My Song.wav WAVE` gives `My Song.wav`
    // and `WAVE`.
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

// A second has 75 frames, so one frame lasts 40/3 ms. 03:25:50 gives 180000 + 25000 + 667 = 205667
// ms. The sum is formed in 64 bits and clamped only at the end; seconds and frames beyond their
// usual range are simply added.
int msfToMs(const TMSF &msf)
{
    const qint64 frames = std::llround(double(msf.F) * 40.0 / 3.0);
    return saturate(qint64(msf.M) * 60000 + qint64(msf.S) * 1000 + frames);
}

TIndexInfo indexArgument(const QString &argument)
{
    TIndexInfo x;
    const qsizetype blank = firstBlank(argument);
    // Without a blank there is no time to read; the caller still gets an entry, with the default
    // values of TIndexInfo.
    if (blank < 0)
        return x;
    x.Number = intOf(TrimBlanks(argument.left(blank)));
    const QString time = TrimBlanks(argument.mid(blank + 1));
    // `01 03:25:50` arrives here as time `03:25:50`, which is split into 3, 25 and 50. With a
    // single colon only the minutes are set, and a part that is no integer counts as 0.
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

// Resets the results only. The inputs, such as CueFileName, Encoding and Pregap, stay as they are,
// so GetInfo can start with this call and be repeated on the same object.
void TCUE::ClearAll()
{
    Src.clear();
    UsedEncoding.clear();
    Embedded = false;
    slText.clear();
    DiscInfo = TDiscInfo();
    ClearVideoFileInfo(FileInfo);
    AudioFiles.clear();
}

TVideoFileInfo TCUE::probe(const QString &file) const
{
    // An installed probe function takes precedence, and the external media tools are then not
    // used.
    if (m_probe)
        return m_probe(file);
    return GetVideoFileInfo(file, m_ffmpegPath, m_mediaInfoLibrary);
}

namespace {

QString textAfter(const QString &line, const char *keyword)
{
    return CueArguments::textArgument(CueArguments::argumentAfter(line, keyword));
}

TCueFileLine fileLine(const QString &line)
{
    TCueFileLine f;
    CueArguments::splitFileArgument(CueArguments::argumentAfter(line, "FILE"), &f.Name, &f.Type);
    return f;
}

// The header: every line is tested against every keyword. Returns the index of the first
// TRACK line (lines.size() when there is none).
qsizetype parseHeader(const QStringList &lines, TCueParse &parse)
{
    using CueArguments::hasKeyword;
    TDiscInfo &disc = parse.Disc;
    qsizetype i = 0;
    QStringList header;
    for (; i < lines.size() && !hasKeyword(lines[i], "TRACK"); ++i) {
        const QString &line = lines[i];
        header.append(line);
        if (hasKeyword(line, "FILE")) {
            parse.Files.append(fileLine(line));
            // With several FILE lines in the header all are kept in Files, but the last one
            // becomes the file of the disc and of the tracks that follow. Repeated text keywords
            // behave alike: the last line wins.
            parse.HeaderFile = int(parse.Files.size()) - 1;
        }
        if (hasKeyword(line, "TITLE"))
            disc.Title = textAfter(line, "TITLE");
        if (hasKeyword(line, "PERFORMER"))
            disc.Performer = textAfter(line, "PERFORMER");
        if (hasKeyword(line, "SONGWRITER"))
            disc.Songwriter = textAfter(line, "SONGWRITER");
        if (hasKeyword(line, "REM DISCID"))
            disc.Rem_DiscID = textAfter(line, "REM DISCID");
        if (hasKeyword(line, "REM COMMENT"))
            disc.Rem_Comment = textAfter(line, "REM COMMENT");
        if (hasKeyword(line, "REM GENRE"))
            disc.Rem_Genre = textAfter(line, "REM GENRE");
        if (hasKeyword(line, "REM DATE"))
            disc.Rem_Date = textAfter(line, "REM DATE");
        if (hasKeyword(line, "REM DISCNUMBER"))
            disc.Rem_DiscNumber = textAfter(line, "REM DISCNUMBER");
        if (hasKeyword(line, "REM TOTALDISCS"))
            disc.Rem_TotalDiscs = textAfter(line, "REM TOTALDISCS");
    }
    // Holds all header lines, also those that matched no keyword, so nothing of the header is
    // lost.
    disc.Text = TrimBlanks(header.join(QLatin1String("\r\n")));
    return i;
}

// The tracks. A FILE line here starts a new file for the INDEX lines below it.
void parseTracks(const QStringList &lines, qsizetype i, TCueParse &parse)
{
    using CueArguments::hasKeyword;
    QList<TTrackInfo> &tracks = parse.Disc.Tracks;
    // The header's file stays in force until a FILE line appears among the tracks; the number may
    // be negative when the header names none.
    int currentFile = parse.HeaderFile;
    for (; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (hasKeyword(line, "TRACK")) {
            TTrackInfo t;
            // Tracks are numbered by position and the number in the TRACK line is not read: a
            // sheet that begins with TRACK 05 still gets 1, 2, 3.
            t.No = tracks.isEmpty() ? 1 : tracks.last().No + 1;
            tracks.append(t);
            // TrackLineFile and IndexFile grow in step with Tracks, and IndexFile[n][k] is the
            // file of Tracks[n].Indexes[k]. An entry added to one must be added to the others, or
            // later lookups hit the wrong track.
            parse.TrackLineFile.append(currentFile);
            parse.IndexFile.append(QList<int>());
            continue;
        }
        if (tracks.isEmpty())
            continue;
        TTrackInfo &track = tracks.last();
        if (hasKeyword(line, "PERFORMER"))
            track.Performer = textAfter(line, "PERFORMER");
        if (hasKeyword(line, "TITLE"))
            track.Title = textAfter(line, "TITLE");
        if (hasKeyword(line, "SONGWRITER"))
            track.Songwriter = textAfter(line, "SONGWRITER");
        if (hasKeyword(line, "ISRC"))
            track.Isrc = textAfter(line, "ISRC");
        if (hasKeyword(line, "INDEX")) {
            track.Indexes.append(
                CueArguments::indexArgument(CueArguments::argumentAfter(line, "INDEX")));
            parse.IndexFile.last().append(currentFile);
        }
        if (hasKeyword(line, "FILE")) {
            parse.Files.append(fileLine(line));
            // Only INDEX lines below this one get the new file. A track can therefore have its
            // INDEX 00 at the end of one file and its INDEX 01 at the start of the next, which is
            // why the file is noted per INDEX and not per track.
            currentFile = int(parse.Files.size()) - 1;
            parse.FileLinesInTracks = true;
        }
    }
    parse.Disc.TrackCount = int(tracks.size());
}

// Start, end and duration of track n, which has INDEX lines.
void setTrackTimes(TDiscInfo &disc, int n, const TCueParse &parse, const QStringList &paths,
                   CuePregap pregap, const std::function<int(const QString &)> &durationMs)
{
    TTrackInfo &t = disc.Tracks[n];
    const int ownFile = parse.IndexFile[n][startIndexOf(t)];
    t.TrackStartMs = t.Indexes[startIndexOf(t)].Ms;
    setTimes(t.TrackStartMs, t.TrackStartSecMs, t.TrackStartTimeStr);

    int next = n + 1;
    // A track without INDEX lines has no start and cannot end this one, so it is passed over.
    // Indexes is tested here and not HasAudio, which is not yet set for later tracks.
    while (next < disc.Tracks.size() && disc.Tracks[next].Indexes.isEmpty())
        ++next;
    // With the pregap appended the track runs to the next one's start, else to the next
    // one's first INDEX.
    const int endIdx = next < disc.Tracks.size() && pregap == CuePregap::Append
                           ? startIndexOf(disc.Tracks[next])
                           : 0;
    const auto pathOf = [&paths](int file) { return file < 0 ? QString() : paths[file]; };
    // Two FILE lines may name the same file, so different numbers can still mean one file; the
    // paths decide then.
    const auto sameFile = [&](int a, int b) {
        return a == b || SameFileName(pathOf(a), pathOf(b));
    };
    bool known = false;
    // The next track's time is an end for this one only when both are measured in the same file.
    // If its INDEX 00 is at 200000 ms and its INDEX 01 at 202000 ms, Append ends this track at
    // 202000 and any other mode at 200000. In all other cases the file's own length is asked for,
    // which may cost a probe.
    if (next < disc.Tracks.size() && sameFile(parse.IndexFile[next][endIdx], ownFile)) {
        t.TrackEndMs = disc.Tracks[next].Indexes[endIdx].Ms;
        known = true;
    } else if (const int fileMs = durationMs(pathOf(ownFile)); fileMs > 0) {
        t.TrackEndMs = fileMs;
        t.EndsAtFileEnd = true;
        known = true;
    }
    // When neither source gives an end, the end and duration fields keep their defaults and their
    // texts are not set.
    if (known) {
        t.DurationMsSec = saturate(qint64(t.TrackEndMs) - t.TrackStartMs);
        setTimes(t.TrackEndMs, t.TrackEndSecMs, t.TrackEndTimeStr);
        setTimes(t.DurationMsSec, t.DurationSecStr, t.DurationTimeStr);
    }
}

} // namespace

// Works on the lines alone and opens no file. The lines must be trimmed, since hasKeyword looks at
// their very first character.
TCueParse ParseCueLines(const QStringList &lines)
{
    TCueParse parse;
    const qsizetype firstTrack = parseHeader(lines, parse);
    parse.HasTrackLines = firstTrack < lines.size();
    parseTracks(lines, firstTrack, parse);
    return parse;
}

// The result can be negative for a track that no FILE line covers, so test it before using it as a
// position in a path list.
int CueTrackFile(const TCueParse &parse, int track)
{
    const TTrackInfo &t = parse.Disc.Tracks.at(track);
    // The track plays from the file of its start: its INDEX 01, else its last INDEX (INDEX 02
    // and later mark places inside the track).
    return t.Indexes.isEmpty() ? parse.TrackLineFile.at(track)
                               : parse.IndexFile.at(track).at(startIndexOf(t));
}

// Makes a track 0 from the audio in front of the first track: a start at 3000 ms gives a hidden
// track from 0 to 3000 ms. It reads HasAudio and TrackStartMs, so SetCueTrackTimes must have run.
// Afterwards the positions in Tracks are one ahead of those in TCueParse, so functions that take
// both must not be called any more. TrackCount is left alone.
void AddCueHiddenTrack(TDiscInfo &disc, const QString &title)
{
    if (disc.Tracks.isEmpty() || !disc.Tracks.first().HasAudio ||
        disc.Tracks.first().TrackStartMs <= 0)
        return;
    const TTrackInfo &first = disc.Tracks.first();
    TTrackInfo hidden;
    hidden.No = 0;
    hidden.Title = title;
    hidden.Performer = disc.Performer;
    hidden.Songwriter = disc.Songwriter;
    hidden.FileName = first.FileName;
    hidden.FileType = first.FileType;
    hidden.Indexes = {TIndexInfo{1, TMSF(), 0}};
    hidden.HasAudio = true;
    hidden.TrackStartMs = 0;
    hidden.TrackEndMs = first.TrackStartMs;
    hidden.DurationMsSec = first.TrackStartMs;
    setTimes(hidden.TrackStartMs, hidden.TrackStartSecMs, hidden.TrackStartTimeStr);
    setTimes(hidden.TrackEndMs, hidden.TrackEndSecMs, hidden.TrackEndTimeStr);
    setTimes(hidden.DurationMsSec, hidden.DurationSecStr, hidden.DurationTimeStr);
    // This may move the list's elements, so `first` must not be used after it.
    disc.Tracks.prepend(hidden);
}

QByteArray EmbeddedCueSheet(const QString &flacFile)
{
    return EmbeddedCueSheet(ReadVorbisComments(flacFile));
}

// Returns a null array, which callers test with isNull, when there is no such comment or it holds
// only whitespace. The stored bytes are returned, not the decoded value, so that the sheet's
// encoding can still be chosen.
QByteArray EmbeddedCueSheet(const QList<VorbisComment> &comments)
{
    const VorbisComment *sheet = FindComment(comments, QStringLiteral("CUESHEET"));
    return sheet && !sheet->Bytes.trimmed().isEmpty() ? sheet->Bytes : QByteArray();
}

bool OpensAsEmbeddedSheet(const QString &path)
{
    if (EmbeddedCueSheet(path).isNull())
        return false;
    // One .cue file in the same directory is enough to say no, whatever its name and even if it is
    // hidden.
    const QStringList sheets =
        QDir(ExtractFileDir(path)).entryList({QStringLiteral("*.cue")}, QDir::Files | QDir::Hidden);
    // The name filter ignores letter case on every system.
    return sheets.isEmpty();
}

void SetCueTrackTimes(TDiscInfo &disc, const TCueParse &parse, const QStringList &paths,
                      CuePregap pregap, const std::function<int(const QString &)> &durationMs)
{
    // Tracks and `parse` are read at the same position n, so the disc must still hold exactly the
    // tracks that were parsed.
    for (int n = 0; n < disc.Tracks.size(); ++n) {
        TTrackInfo &t = disc.Tracks[n];
        t.HasAudio = !t.Indexes.isEmpty();
        const int ownFile = CueTrackFile(parse, n);
        if (t.HasAudio)
            setTrackTimes(disc, n, parse, paths, pregap, durationMs);
        // Tracks without INDEX lines get a file too, and below they inherit the disc's file,
        // performer and songwriter where their own are empty.
        if (ownFile >= 0) {
            t.FileName = paths[ownFile];
            // Only sheets that name files between the tracks give a track its own type.
            if (parse.FileLinesInTracks)
                t.FileType = parse.Files[ownFile].Type;
        }
        if (t.FileName.isEmpty())
            t.FileName = disc.FileName;
        if (t.Performer.isEmpty())
            t.Performer = disc.Performer;
        if (t.Songwriter.isEmpty())
            t.Songwriter = disc.Songwriter;
    }
}

bool TCUE::readSheet()
{
    if (!FileExists(CueFileName))
        return false;
    QByteArray used;
    QString text;
    // One read tells a FLAC file from a sheet and gives its comments.
    const std::optional<FlacBlocks> flac = ReadFlacBlocks(CueFileName, false);
    // Set before the sheet is looked for, so it is true as well when a FLAC file turns out to have
    // no sheet and the call fails.
    Embedded = flac.has_value();
    if (Embedded) {
        const QByteArray sheet = EmbeddedCueSheet(flac->comments);
        if (sheet.isNull())
            return false;
        // Read like a sheet file: some tools store the sheet's legacy bytes as they were.
        text = TextFile::decodeAs(sheet, Encoding.toLatin1(), &used);
    } else {
        bool ok = false;
        text = TextFile::readTextAs(CueFileName, Encoding.toLatin1(), &used, &ok);
        if (!ok)
            return false;
    }
    const QStringList lines = TextFile::splitLines(text);
    UsedEncoding = QString::fromLatin1(used);
    // Src keeps the lines as written but with uniform CR LF ends, while slText gets the trimmed
    // lines that the parser needs.
    for (const QString &line : lines) {
        Src += line;
        Src += QLatin1String("\r\n");
        slText.append(TrimBlanks(line));
    }
    return true;
}

int TCUE::probedDurationMs(const QString &path, QHash<QString, int> &known)
{
    // A scan instead of a hash lookup, because SameFileName and not equality of the strings
    // decides whether two paths match.
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        if (SameFileName(it.key(), path))
            return it.value();
    int ms = 0;
    if (!path.isEmpty() && FileExists(path)) {
        const TVideoFileInfo info = probe(path);
        // The disc's own file also fills FileInfo and the duration text. This works only if
        // DiscInfo.FileName is set before the first call.
        if (SameFileName(path, DiscInfo.FileName)) {
            FileInfo = info;
            DiscInfo.DurationSecStr = info.DurationStr;
        }
        // Rounds to whole milliseconds, so 215493.6 gives 215494. Infinite, NaN and non-positive
        // durations stay 0, which callers read as unknown, and the limit is tested before the
        // conversion because an oversized value would not fit an int.
        if (std::isfinite(info.Duration) && info.Duration > 0)
            ms = info.Duration >= double(INT_MAX) ? INT_MAX : int(std::lround(info.Duration));
    }
    // Failures are stored as 0 too, so a missing or unreadable file is not tried again for every
    // track.
    known.insert(path, ms);
    return ms;
}

void TCUE::GetInfo()
{
    ClearAll();
    if (!readSheet())
        return;
    const TCueParse parse = ParseCueLines(slText);
    if (Embedded) {
        // The FLAC file is itself the audio, whatever names the sheet gives. One entry per FILE
        // line is still needed, because `paths` is read by file number.
        for (qsizetype i = 0; i < parse.Files.size(); ++i)
            AudioFiles.append({CueFileName, true, {}});
    } else {
        AudioFiles = ResolveCueAudioFiles(parse, CueFileName);
    }
    QStringList paths;
    for (const TCueAudioFile &file : std::as_const(AudioFiles))
        paths << file.Path;
    DiscInfo = parse.Disc;
    if (parse.HeaderFile >= 0) {
        DiscInfo.FileName = paths[parse.HeaderFile];
        DiscInfo.FileType = parse.Files[parse.HeaderFile].Type;
    }
    // A sheet without TRACK lines ends here with its header data, and no audio file is probed.
    if (!parse.HasTrackLines)
        return;
    QHash<QString, int> durations;
    const auto durationMs = [&](const QString &path) { return probedDurationMs(path, durations); };
    // Comes first so that the disc's file is in the cache, and its media data in FileInfo, even if
    // no track needs the file's length.
    DiscInfo.DurationMs = durationMs(DiscInfo.FileName);
    SetCueTrackTimes(DiscInfo, parse, paths, Pregap, durationMs);
    if (HiddenTrack) {
        static const TAppStrings english;
        AddCueHiddenTrack(DiscInfo, HiddenTrackTitle.isEmpty() ? english.Main.CueHiddenTrackTitle
                                                               : HiddenTrackTitle);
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
    // Widens to two digits, so track 7 is written as 07.
    auto pad2 = [](int v) { return PadLeft(QString::number(v), 2, QLatin1Char('0')); };
    auto timeLine = [](const char *label, const QString &timeText, const QString &secText,
                       int ms) -> QString {
        // A start of 1493 ms ends in `| 1493 ms`, after the time text and the seconds text of the
        // same value.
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
