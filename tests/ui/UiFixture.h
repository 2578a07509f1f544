#pragma once

#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include "ui/FormMain.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// Drags the paths onto the window and drops them there, with the events the desktop sends.
// Returns whether the window took the drag (showing a drop cursor) and the drop.
struct DropAnswer
{
    bool dragTaken = false;
    bool dropTaken = false;
};
inline DropAnswer dropOnWindow(QWidget *window, const QStringList &paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    DropAnswer answer;
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(window, &enter);
    answer.dragTaken = enter.isAccepted();
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(window, &drop);
    answer.dropTaken = drop.isAccepted();
    return answer;
}

// A program folder of its own (data/ copied from the sources, a settings file when the test
// writes one), generated FLAC files, and dialogs that answer from a script.
struct UiFixture
{
    QTemporaryDir dir;
    QString appDir;
    QString music;
    ScriptedDialogs *dialogs = nullptr;

    UiFixture()
    {
        appDir = dir.filePath(QStringLiteral("app"));
        music = dir.filePath(QStringLiteral("music"));
        QDir().mkpath(appDir + QStringLiteral("/data"));
        QDir().mkpath(music);
        const QString data = TestSupport::testSourceDir() + QStringLiteral("/../../data");
        for (const QString &f : QDir(data).entryList(QDir::Files))
            QFile::copy(data + QLatin1Char('/') + f, appDir + QStringLiteral("/data/") + f);
        dialogs = installScriptedDialogs();
    }

    std::unique_ptr<FormMain> start(const QStringList &arguments = {})
    {
        return std::make_unique<FormMain>(appDir, arguments);
    }

    QString iniPath() const { return appDir + QStringLiteral("/Kelvarn.ini"); }
    void writeIni(const QByteArray &text) { TestSupport::writeAll(iniPath(), text); }

    // A FLAC file of `seconds` in the music folder (or below it).
    QString flac(const QString &name, double seconds = 2)
    {
        const QString path = music + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        return TestSupport::makeFlac(path, seconds) ? path : QString();
    }

    // music/album.cue over music/album.flac, which is only probed (its content does not
    // matter), with these lines after the FILE line.
    QString sheet(const QByteArray &tracks)
    {
        TestSupport::writeAll(music + QStringLiteral("/album.flac"), "fLaC");
        const QString path = music + QStringLiteral("/album.cue");
        TestSupport::writeAll(path, "FILE \"album.flac\" WAVE\r\n" + tracks);
        return path;
    }
};
