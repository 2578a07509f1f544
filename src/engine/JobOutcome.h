#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What FFmpeg's output says about a job beyond its exit code. FFmpeg goes on past a frame it
// could not decode and may even exit with 0 after its output file could not be finished; the
// lines it printed are the only account of either.
struct OutputTrouble
{
    enum Kind {
        None,
        SourceDamaged, // a decoder error, a failed checksum of the input
        WriteFailed    // the output could not be written or finished
    };
    Kind kind = None;
    QString line;   // the line that says so, without a progress report before it
    QString reason; // WriteFailed: the system's reason ("No space left on device"), if named
};

// The trouble one output line reports. `audioStreams` are the input's audio streams as
// FFmpeg names them ("0:0"); a decoding error of any other stream (a cover picture) does not
// touch the audio. Empty: every stream counts.
OutputTrouble ClassifyOutputLine(const QString &line, const QStringList &audioStreams = {});

// Where in the input a decoder's line places what it found ("CRC error at PTS n", n in
// 1/`ptsPerSecond`), in seconds; nullopt when it does not say or the rate is unknown.
std::optional<double> PlacedSeconds(const QString &line, int ptsPerSecond);

// The input's audio streams that a job's output describes ("0:0", ...).
QStringList InputAudioStreams(const QStringList &output);

// The part of its input a job's audio comes from, in seconds (-1: open), and the units of the
// input's timestamps per second (0: unknown).
struct InputSpan
{
    double from = -1;
    double until = -1;
    int ptsPerSecond = 0;
};

// The first trouble of a job's output; a failed write outranks a damaged source. FFmpeg
// decodes past the end of a cut, and from the seek point before its start: a damage it places
// ("CRC error at PTS n") after the span, or a frame's length before it, is not the job's.
OutputTrouble JudgeOutput(const QStringList &output, const InputSpan &span = {});

// The playing time of the audio a job wrote, from its last progress report; nullopt when
// it printed none.
std::optional<double> ReportedSeconds(const QStringList &output);

// A length as the user reads it in a reason: "0:15.0", "1:02:03.4".
QString LengthText(double seconds);

// The options that make FFmpeg check the checksums the input carries (FLAC frames carry
// one each); they go before "-i".
QStringList ChecksumCheckArguments();

// A second output of the same decode: the MD5 of the decoded audio as signed little-endian
// samples of `bitsPerSample` bits, the form of a FLAC file's STREAMINFO checksum. Empty for a
// depth it cannot be taken in.
QStringList DecodedMd5Arguments(int bitsPerSample);
// The MD5 that output printed (16 bytes), or empty.
QByteArray DecodedMd5(const QStringList &output);
