#pragma once

#include "engine/OutputFormats.h"
#include "tags/StreamInfo.h"

#include <QString>
#include <QStringList>

#include <optional>

struct TagTexts;
struct TagOptions;
struct CoverArt;

// What every output carries to say it was made by this program, and from what: the source's
// audio, the encoder settings and the tag it was given. Compared with what they are now, it
// tells an up-to-date output from one that needs its tag rewritten or its audio encoded again,
// without a shared file and wherever the output folder has moved. Tagged formats hold it as a
// field of their tag; WAV, which has none, as a RIFF chunk of its own.
struct OutputMark
{
    QString audio;    // the source's audio: a FLAC's STREAMINFO MD5, else its size and time
    QString settings; // a hash of the encoder's arguments, without the file names
    QString tags;     // a hash of the tag the output was given
    // The source file: relative to the folder above the one it was found under (so it holds
    // when the library moves), or absolute for a file given by itself.
    QString source;

    QString text() const;
    static std::optional<OutputMark> fromText(const QString &text);
    bool operator==(const OutputMark &) const = default;
};

// The source's audio as a mark holds it, from its STREAMINFO read already (nullopt for a
// source that is no FLAC file); empty when the source cannot be read.
QString SourceAudioIdentity(const QString &source, const std::optional<FlacStreamInfo> &info);
// The encoder's arguments without the input, the output and what only spreads the work.
QString SettingsIdentity(const QStringList &args, const QString &input, const QString &output);
// Everything the output's tag is made of.
QString TagIdentity(const TagTexts &texts, const CoverArt &cover, const TagOptions &options,
                    const QString &paramsAudio);

// The mark an output carries; nullopt when it has none (a file this program did not make).
std::optional<OutputMark> ReadOutputMark(TagForm form, const QString &file);
// Adds the mark to a WAV file as a chunk of its own (tagged formats take it with their tag).
bool WriteWavMark(const QString &file, const QString &mark, QString *error = nullptr);
