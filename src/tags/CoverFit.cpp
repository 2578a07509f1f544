/*
 * Shrinks an oversized cover by writing it to a temporary folder, running FFmpeg on it and reading
 * the JPEG back. The one run both scales the picture and reports its size, and that size decides
 * afterwards whether the result is used. Each failure on the way returns the cover that came in,
 * so the caller gets no error.
 */
#include "tags/CoverFit.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The picture's size as FFmpeg describes its input stream ("Video: png, rgb24, 3000x2000").
bool inputSize(const QString &output, int *width, int *height)
{
    // The closing word boundary makes a longer run of digits, such as 0x31637661, fail to match as
    // a size.
    static const QRegularExpression stream(
        QStringLiteral("Stream #0:0.*Video: .*?\\b(\\d{1,6})x(\\d{1,6})\\b"));
    const QRegularExpressionMatch m = stream.match(output);
    if (!m.hasMatch())
        return false;
    *width = m.captured(1).toInt();
    *height = m.captured(2).toInt();
    return true;
}

} // namespace

CoverArt FitCover(const CoverArt &cover, int maxSize, const QString &ffmpeg)
{
    if (cover.isEmpty() || maxSize <= 0 || ffmpeg.isEmpty())
        return cover;
    QTemporaryDir dir;
    if (!dir.isValid())
        return cover;
    const QString in =
        dir.filePath(cover.MimeType == QLatin1String("image/png") ? QStringLiteral("cover.png")
                                                                  : QStringLiteral("cover.jpg"));
    const QString out = dir.filePath(QStringLiteral("fitted.jpg"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(cover.Data) != cover.Data.size())
        return cover;
    // Closing flushes the buffered bytes, so that FFmpeg reads the whole picture.
    file.close();
    // Only a larger side shrinks; the size read from FFmpeg's description decides whether the
    // result replaces the picture.
    const QString n = QString::number(maxSize);
    // With maxSize 1000, a 3000x2000 picture gets a 1000x1000 box and comes out as 1000x667. The
    // quotes keep the comma inside min() from ending the filter.
    const QString scale = QStringLiteral("scale=w='min(%1,iw)':h='min(%1,ih)':"
                                         "force_original_aspect_ratio=decrease")
                              .arg(n);
    QProcess process;
    // FFmpeg describes its streams on standard error; merged, that text reaches the readAll()
    // below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(ffmpeg,
                  {"-hide_banner", "-nostdin", "-y", "-i", in, "-vf", scale, "-frames:v", "1",
                   "-pix_fmt", "yuvj420p", "-q:v", "2", "-c:v", "mjpeg", "-f", "image2", out});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        return cover;
    }
    int width = 0;
    int height = 0;
    // An 800x600 cover under a limit of 1000 keeps its own bytes, not the re-encoded ones.
    if (!inputSize(QString::fromUtf8(process.readAll()), &width, &height) ||
        (width <= maxSize && height <= maxSize))
        return cover;
    QFile fitted(out);
    if (!fitted.open(QIODevice::ReadOnly))
        return cover;
    const CoverArt scaled = CoverFromBytes(fitted.readAll());
    return scaled.isEmpty() ? cover : scaled;
}
