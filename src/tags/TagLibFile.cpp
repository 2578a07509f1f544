/*
 * Reads the playing time and the front covers of audio files through TagLib, opening the file anew
 * on each call and returning values of their own.
 */
#include "tags/TagLibFile.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>

double StreamHeaderSeconds(const QString &path)
{
    const TagLib::FileRef file(NativeName(path), true, TagLib::AudioProperties::Fast);
    if (file.isNull() || !file.audioProperties())
        return 0;
    return file.audioProperties()->lengthInMilliseconds() / 1000.0;
}

QList<QByteArray> FlacFrontCovers(const QString &path)
{
    QList<QByteArray> covers;
    TagLib::FLAC::File flac(NativeName(path), false);
    if (!flac.isValid())
        return covers;
    const auto pictures = flac.pictureList();
    for (const TagLib::FLAC::Picture *picture : pictures) {
        // The bytes are copied, because the pictures belong to the file object and go with it.
        if (picture->type() == TagLib::FLAC::Picture::FrontCover)
            covers << QByteArray(picture->data().data(), qsizetype(picture->data().size()));
    }
    return covers;
}
