/*
 * Reports a run as JSON, one compact object per line, flushed at once so that a reader sees each
 * event as it happens. The state of each item is kept under its number in m_state. itemStarted
 * only notes the input; the start line is written once the output is known, progress lines follow,
 * and one finish line closes the item. The started and finished flags hold this order whatever
 * calls arrive.
 */
#include "cli/JsonProgress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <algorithm>

JsonProgress::JsonProgress(FILE *out, int items, const QString &convertingText)
    : m_out(out), m_items(items), m_converting(convertingText)
{
}

void JsonProgress::write(const char *event, int no, const Item &item, const QString &status)
{
    // The exit code is null until jobExited has stored one, which keeps "no exit code" apart from
    // 0.
    const QJsonObject line{
        {QStringLiteral("event"), QLatin1StringView(event)},
        {QStringLiteral("item"), no},
        {QStringLiteral("items"), m_items},
        {QStringLiteral("input"), item.input},
        {QStringLiteral("output"), item.output},
        {QStringLiteral("percent"), item.percent},
        {QStringLiteral("status"), status},
        {QStringLiteral("exitCode"), item.exitCode ? QJsonValue(*item.exitCode) : QJsonValue()},
    };
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_out);
    std::fflush(m_out);
}

void JsonProgress::itemStarted(int no, const QString &input)
{
    m_state[no].input = input;
}

void JsonProgress::outputDecided(int no, const QString &output)
{
    Item &item = m_state[no];
    if (item.started)
        return;
    item.output = output;
    item.started = true;
    item.lastStep.start();
    write("start", no, item, m_converting);
}

void JsonProgress::jobProgress(int no, int percent)
{
    Item &item = m_state[no];
    // The timer is first started in outputDecided, so the started test must come before elapsed().
    // Steps that come too soon are dropped, not queued.
    if (!item.started || item.finished || percent == item.percent ||
        item.lastStep.elapsed() < MinStepMs)
        return;
    item.percent = qBound(0, percent, 100);
    item.lastStep.start();
    write("progress", no, item, m_converting);
}

void JsonProgress::jobExited(int no, int exitCode)
{
    m_state[no].exitCode = exitCode;
}

void JsonProgress::itemFinished(int no, const QString &status, bool failed)
{
    Item &item = m_state[no];
    if (item.finished)
        return;
    // An item can end before its output was decided; the start line is written first, so that no
    // finish stands alone.
    if (!item.started)
        outputDecided(no, item.output);
    item.finished = true;
    // Progress steps may have been dropped, so success is set to 100 here. A failed item keeps the
    // last percentage reported.
    if (!failed)
        item.percent = 100;
    write("finish", no, item, status);
}

void JsonProgress::finishOpenItems(const QString &status)
{
    // The numbers are collected before itemFinished changes m_state, then sorted so that the lines
    // come in item order.
    QList<int> open;
    for (auto it = m_state.cbegin(); it != m_state.cend(); ++it) {
        if (it->started && !it->finished)
            open << it.key();
    }
    std::sort(open.begin(), open.end());
    for (const int no : std::as_const(open))
        itemFinished(no, status, true);
}

void JsonProgress::summary(int converted, int skipped, int failed, const QStringList &failures)
{
    QJsonArray list;
    for (const QString &failure : failures) {
        // "path: reason"; a path holds no ": " of its own on the systems this runs on.
        const qsizetype at = failure.indexOf(QLatin1String(": "));
        // "/a/b.flac: no audio" gives the path "/a/b.flac" and the reason "no audio". Without a
        // separator `at` is -1, and left(-1) returns the whole text as the path.
        list.append(
            QJsonObject{{QStringLiteral("path"), failure.left(at)},
                        {QStringLiteral("reason"), at < 0 ? QString() : failure.mid(at + 2)}});
    }
    const QJsonObject line{{QStringLiteral("event"), QStringLiteral("summary")},
                           {QStringLiteral("converted"), converted},
                           {QStringLiteral("skipped"), skipped},
                           {QStringLiteral("failed"), failed},
                           {QStringLiteral("failures"), list}};
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_out);
    std::fflush(m_out);
}
