#pragma once

#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include "ui/FormMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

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
};
