#include "preview/Preview.h"

#include "app/Product.h"
#include "common/QX_DateTime.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "engine/EncodingParams.h"

namespace {

// The parts of one preview command, shared by the text and the argument list.
struct FFplayParts
{
    QString Start;    // seek text, empty for none
    QString Duration; // empty for none
    QString Title;    // the playback window's title
};

FFplayParts ffplayParts(const TEncodingParams &ep, bool isCue)
{
    FFplayParts p;
    const QString pressQ = QStringLiteral(" - Press Q to exit!");
    if (isCue && ep.li) {
        p.Start = ep.li->subItem(2);
        p.Duration = ep.li->subItem(4);
        p.Title = ep.li->Caption + QStringLiteral(". ") + ep.li->subItem(0) + pressQ;
    } else {
        if (ep.StartOffsetMs > 0)
            p.Start = MsToSecText(ep.StartOffsetMs, 4);
        if (ep.DurationMs > 0)
            p.Duration = MsToSecText(ep.DurationMs, 4);
        p.Title = Product::Name + QStringLiteral(" - ") + ExtractFileName(ep.fIn) + pressQ;
    }
    return p;
}

} // namespace

QString GetFFplayParamsStr(const TEncodingParams &ep, bool isCue)
{
    const FFplayParts p = ffplayParts(ep, isCue);
    QString ss;
    QString t;
    if (isCue && ep.li) {
        // A CUE track always names its start, even when the text is empty.
        ss = QStringLiteral("-ss ") + p.Start;
    } else if (!p.Start.isEmpty()) {
        ss = QStringLiteral("-ss ") + p.Start + QLatin1Char(' ');
    }
    if (!p.Duration.isEmpty())
        t = QStringLiteral(" -t ") + p.Duration;
    return QStringLiteral(" -i \"") + ep.fIn + QStringLiteral("\" ") + ss + t +
           QStringLiteral(" -sn -window_title \"") + p.Title + QLatin1Char('"');
}

QStringList FFplayArguments(const TEncodingParams &ep, bool isCue)
{
    const FFplayParts p = ffplayParts(ep, isCue);
    QStringList args{QStringLiteral("-i"), FFmpegFileArgument(ep.fIn)};
    if (!TrimBlanks(p.Start).isEmpty())
        args << QStringLiteral("-ss") << TrimBlanks(p.Start);
    if (!TrimBlanks(p.Duration).isEmpty())
        args << QStringLiteral("-t") << TrimBlanks(p.Duration);
    args << QStringLiteral("-sn") << QStringLiteral("-window_title") << p.Title;
    return args;
}
