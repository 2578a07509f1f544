#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class QDialog;
class QWidget;

// Every modal question the windows ask and every hand-over to the desktop goes through this
// interface, so tests answer them and no test ever waits on a modal window.
class UserDialogs
{
public:
    struct FileDialog
    {
        QString title;
        QString directory; // the folder it starts in
        QString fileName;  // a proposed name (save dialogs)
        QString filter;    // "Description|*.a;*.b" pairs joined by "|"
        QString defaultSuffix;
        QStringList hiddenNames; // files the dialog does not list (any letter case)
    };

    // A dialog for one kind of file: "<description>|*.<suffix>", starting in `directory`.
    static FileDialog ofType(const QString &directory, const QString &description,
                             const QString &suffix);

    virtual ~UserDialogs() = default;

    // A modal warning box, always on top, titled with the product name.
    virtual void warning(QWidget *owner, const QString &text) = 0;
    // Empty when cancelled.
    virtual QStringList openFiles(QWidget *owner, const FileDialog &dialog) = 0;
    virtual QString openFile(QWidget *owner, const FileDialog &dialog) = 0;
    // Asks before replacing an existing file. *chosenFilter gets the filter chosen.
    virtual QString saveFile(QWidget *owner, const FileDialog &dialog,
                             QString *chosenFilter = nullptr) = 0;
    // The folder picker; "" when cancelled.
    virtual QString browseForFolder(QWidget *owner, const QString &title,
                                    const QString &initialFolder) = 0;
    // The desktop's "open" of a folder, document or web address.
    virtual bool openUrl(const QUrl &url) = 0;
    // Runs a window modally (the error log of an unattended run, the name preview).
    virtual int execModal(QDialog *dialog) = 0;
    // A yes/no question before something is deleted; no unless the user says yes.
    virtual bool confirm(QWidget *owner, const QString &text)
    {
        Q_UNUSED(owner);
        Q_UNUSED(text);
        return false;
    }
};

// The process-wide instance (Qt's dialogs unless a test installed its own).
UserDialogs &Dialogs();
void SetDialogs(std::unique_ptr<UserDialogs> dialogs);

// Whether a file of this name is listed by the dialog.
bool ListedInFileDialog(const QString &fileName, const UserDialogs::FileDialog &dialog);
// "Description|*.a;*.b|Other|*.c" as Qt's file-dialog filter list.
QStringList QtFileFilters(const QString &filter);
// The file name with the default suffix added when it has none (as the dialogs do).
QString WithDefaultSuffix(const QString &fileName, const QString &suffix);
// The save dialog's answer with the dialog's default suffix added; "" when cancelled.
QString AskSaveFileName(QWidget *owner, const UserDialogs::FileDialog &dialog);
// What a failed write reports: the file and the system's words for `error` (an errno value).
QString WriteFailureText(const QString &file, int error);
