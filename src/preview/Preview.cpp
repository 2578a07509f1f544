/*
 * Builds the parameters for a preview and runs its player as one child process at a time. A
 * successful play stores the child in m_child, and its later end goes through release, which drops
 * it and emits finished, whether the player exits by itself or is stopped. Only the destructor
 * kills the child without that signal.
 */
#include "preview/Preview.h"

#include "app/AppParams.h"
#include "common/QX_System.h"
#include "mediainfo/Probe.h"

TEncodingParams PreparePreview(const EncoderSettings &settings, const TAppParams &app, bool isCue,
                               const QString &autoText, const QString &input,
                               const std::optional<TListItem> &track)
{
    TEncodingParams ep;
    ep.li = track;
    // This first pass, with a playing time of 0, supplies the ffmpeg path the probe needs; the
    // second pass uses the probed seconds.
    GetEncodingParams(ep, settings, MakeEncodingEnv(app, isCue, autoText, 0));
    const TVideoFileInfo info = GetVideoFileInfo(input, ep.ffmpeg, app.MediaInfoDll);
    ep.fIn = input;
    GetEncodingParams(ep, settings, MakeEncodingEnv(app, isCue, autoText, info.Seconds));
    return ep;
}

PreviewPlayer::PreviewPlayer(QObject *parent) : QObject(parent) {}

PreviewPlayer::~PreviewPlayer()
{
    // No signal from here: the owner is going away. The child dies with its QObject parent.
    if (m_child)
        m_child->kill();
}

bool PreviewPlayer::play(const QString &ffplay, const QStringList &args, RunError *error)
{
    // The old child writes to the same m_output, so it must end before the list is cleared.
    ClosePreview();
    m_output.clear();
    auto *child = new ConsoleProcess(this);
    child->setOutputList(&m_output);
    RunError runError;
    if (ffplay.isEmpty() || !child->start(ffplay, args, QString(), &runError)) {
        delete child;
        if (error) {
            error->failed = true;
            error->message = runError.message;
        }
        return false;
    }
    m_child = child;
    connect(child, &ConsoleProcess::finished, this, [this, child](uint32_t exitCode) {
        if (m_child != child) {
            child->deleteLater();
            return;
        }
        // Ended by itself: a player that could not play (no audio device, an unreadable
        // input) says so through its exit code and its last lines.
        const bool bad = exitCode != 0 || child->crashed();
        release();
        if (bad)
            Q_EMIT failed(exitCode, m_output);
    });
    Q_EMIT started();
    return true;
}

void PreviewPlayer::ClosePreview()
{
    if (!m_child)
        return;
    ConsoleProcess *child = m_child;
    child->send(ToOem(QStringLiteral("q")));
    child->kill();
    release();
}

bool PreviewPlayer::isPlaying() const
{
    return m_child && m_child->isRunning();
}

void PreviewPlayer::forget()
{
    if (m_child) {
        m_child->kill();
        release();
    }
}

void PreviewPlayer::release()
{
    ConsoleProcess *child = m_child;
    // Cleared before finished is emitted, so a slot may call play again at once. Deletion is
    // deferred because this can run inside the child's own signal.
    m_child = nullptr;
    child->disconnect(this);
    child->deleteLater();
    Q_EMIT finished();
}
