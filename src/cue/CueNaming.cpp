/*
 * Turns the texts of a CueModel into output paths by filling a file-name mask. CueNameValues
 * collects the texts of a row, ApplyCueFileMask puts them into the mask, and GetCueOutFileName
 * adds folder and extension; the preview runs that same path for each row, so it shows the names a
 * conversion asking GetCueOutFileName would get. The masks come from a text file or from a
 * built-in list.
 */
#include "cue/CueNaming.h"

#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "common/TextFile.h"
#include "cue/CueModel.h"

TCueNameValues CueNameValues(const CueModel &model, int row)
{
    const TListItem item = model.item(row);
    TCueNameValues v;
    v.No = item.Caption;
    v.Tracks = model.tracksText();
    v.Album = model.title();
    v.Title = item.subItem(0);
    v.AlbumArtist = model.performer();
    v.Artist = item.subItem(1);
    v.Genre = model.genre();
    v.Year = model.date();
    v.Comment = model.comment();
    return v;
}

QString ApplyCueFileMask(const QString &mask, const TCueNameValues &values)
{
    // Fills up to two digits: "7" becomes "07", while "12" stays as it is.
    const QString no = PadLeft(values.No, 2, QLatin1Char('0'));
    QString name = TrimBlanks(mask);
    if (name.isEmpty())
        return no + QStringLiteral(". ") + values.Title;
    // The order matters: a disc title holding "<TITLE>" is replaced again by the track title.
    const std::pair<QLatin1String, const QString &> tokens[] = {
        {QLatin1String("<NO>"), no},
        {QLatin1String("<TRACKS>"), values.Tracks},
        {QLatin1String("<ALBUM>"), values.Album},
        {QLatin1String("<TITLE>"), values.Title},
        {QLatin1String("<ALBUM_ARTIST>"), values.AlbumArtist},
        {QLatin1String("<ARTIST>"), values.Artist},
        {QLatin1String("<GENRE>"), values.Genre},
        {QLatin1String("<YEAR>"), values.Year},
        {QLatin1String("<COMMENT>"), values.Comment},
    };
    // Each pass works on the result of the one before. "<NO>. <ARTIST> - <TITLE>" for track 3
    // becomes "03. <ARTIST> - <TITLE>", then the title and last the artist are filled in. The
    // brackets belong to the token, so "<ARTIST>" does not match inside "<ALBUM_ARTIST>".
    for (const auto &[token, value] : tokens)
        name.replace(token, value, Qt::CaseInsensitive);
    return name;
}

QString GetCueOutFileName(const CueModel &model, int row, const QString &extWithDot,
                          const QString &dir, const QString &mask)
{
    if (row < 0 || row >= model.rowCount())
        return QString();
    const QString name = ApplyCueFileMask(mask, CueNameValues(model, row));
    const QString outDir = dir.isEmpty() ? ExtractFileDir(model.item(row).subItem(5)) : dir;
    // Only the name is sanitised; doing it to the joined path would also hit the separators of the
    // folder.
    return NormalizeDir(outDir) + PathDelim + SanitizeFileName(name, QStringLiteral("_")) +
           extWithDot;
}

QString CueFileNamesPreview(const CueModel &model, const QString &extWithDot, const QString &dir,
                            const QString &mask)
{
    QString text;
    for (int row = 0; row < model.rowCount(); ++row)
        text += GetCueOutFileName(model, row, extWithDot, dir, mask) + QStringLiteral("\r\n");
    return text;
}

QStringList DefaultCueFileMasks()
{
    return {QStringLiteral("<NO>. <TITLE>"),
            QStringLiteral("<NO>. <ARTIST> - <TITLE>"),
            QStringLiteral("<NO>. <ARTIST> - <ALBUM> - <TITLE>"),
            QStringLiteral("(<NO>) <TITLE>"),
            QStringLiteral("(<NO>) <ARTIST> - <TITLE>"),
            QStringLiteral("(<NO>) <ARTIST> - <ALBUM> - <TITLE>")};
}

QStringList LoadCueFileMasks(const QString &maskFile)
{
    if (!FileExists(maskFile))
        return DefaultCueFileMasks();
    QStringList masks = TextFile::readLines(maskFile);
    // Runs backwards so that removing a line does not shift those still to be looked at. Kept
    // masks are not trimmed here, as ApplyCueFileMask does that. A file with only blank and ";"
    // lines gives an empty list, not the defaults.
    for (qsizetype i = masks.size() - 1; i >= 0; --i) {
        const QString trimmed = TrimBlanks(masks.at(i));
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            masks.removeAt(i);
    }
    return masks;
}
