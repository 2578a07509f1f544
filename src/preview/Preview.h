#pragma once

#include "engine/ConRun.h"
#include "engine/EncodingParams.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

struct TAppParams;

// The record a preview plays from: the input probed for its playing time, then the
// parameters built again with it, as the Play command does.
TEncodingParams PreparePreview(const EncoderSettings &settings, const TAppParams &app, bool isCue,
                               const QString &autoText, const QString &input,
                               const std::optional<TListItem> &track);

// One preview at a time: ffplay started with an argument list (never a shell), its output
// collected and not shown. Starting a new preview ends the running one first.
class PreviewPlayer : public QObject
{
    Q_OBJECT
public:
    explicit PreviewPlayer(QObject *parent = nullptr);
    ~PreviewPlayer() override;

    // Ends a running preview, then starts ffplay; false (and *error filled) when it cannot
    // be started, for example when the program is missing.
    bool play(const QString &ffplay, const QStringList &args, RunError *error = nullptr);
    // "q" to the player, then the process is ended at once.
    void ClosePreview();
    bool isPlaying() const;
    // The deferred close of the main window forgets the child without waiting for it.
    void forget();
    const QStringList &output() const { return m_output; }

Q_SIGNALS:
    void started();
    void finished();
    // The player ended by itself with an error (after finished); `output` is all it wrote.
    void failed(uint32_t exitCode, const QStringList &output);

private:
    void release();

    ConsoleProcess *m_child = nullptr;
    QStringList m_output;
};
