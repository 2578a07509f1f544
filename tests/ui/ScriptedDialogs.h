#pragma once

#include "ui/UserDialogs.h"

#include <QDialog>
#include <QStringList>

// Answers every dialog from queued answers and records what was asked, so no test ever waits
// on a modal window. Install it with SetDialogs(std::make_unique<ScriptedDialogs>()) and keep
// the raw pointer.
class ScriptedDialogs : public UserDialogs
{
public:
    QStringList warnings;           // texts of the warning boxes shown
    QList<QUrl> opened;             // addresses handed to the desktop
    QList<FileDialog> asked;        // every file dialog, in order
    QList<QStringList> openAnswers; // next answers of openFiles / openFile
    QStringList saveAnswers;        // next answers of saveFile
    QStringList saveFilterAnswers;  // the filter chosen with each save answer (optional)
    QStringList folderAnswers;      // next answers of browseForFolder
    int modalRuns = 0;              // windows run modally (they are not run: they are shown)
    bool urlsOpen = true;           // false: the desktop has no program for any address

    void warning(QWidget *, const QString &text) override { warnings << text; }
    QStringList openFiles(QWidget *, const FileDialog &d) override
    {
        asked << d;
        return openAnswers.isEmpty() ? QStringList() : openAnswers.takeFirst();
    }
    QString openFile(QWidget *, const FileDialog &d) override
    {
        asked << d;
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst().value(0);
    }
    QString saveFile(QWidget *, const FileDialog &d, QString *chosenFilter) override
    {
        asked << d;
        if (chosenFilter)
            *chosenFilter = saveFilterAnswers.isEmpty() ? QString() : saveFilterAnswers.takeFirst();
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    QString browseForFolder(QWidget *, const QString &, const QString &initial) override
    {
        folderInitial << initial;
        return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    }
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return urlsOpen;
    }
    int execModal(QDialog *dialog) override
    {
        ++modalRuns;
        dialog->show();
        return QDialog::Accepted;
    }
    QStringList folderInitial;
    QStringList questions;      // texts of the yes/no questions asked
    QList<bool> confirmAnswers; // next answers of confirm (no when none is left)
    bool confirm(QWidget *, const QString &text) override
    {
        questions << text;
        return !confirmAnswers.isEmpty() && confirmAnswers.takeFirst();
    }
};

// Installs a fresh ScriptedDialogs and returns it (owned by the process-wide slot).
inline ScriptedDialogs *installScriptedDialogs()
{
    auto dialogs = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs *raw = dialogs.get();
    SetDialogs(std::move(dialogs));
    return raw;
}
