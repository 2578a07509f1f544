/*
 * Implements the dialog interface with Qt's widgets and holds the one instance that callers reach
 * through Dialogs(). The file dialogs are built on the stack, set up by prepare(), run modally and
 * read out only when accepted, so a cancelled dialog yields an empty result. A description's "|"
 * filter string is turned into Qt's filter list on the way, and hidden names are removed by a
 * proxy model that asks ListedInFileDialog. SetDialogs swaps the instance for the whole process.
 */
#include "ui/UserDialogs.h"

#include "common/Product.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QSortFilterProxyModel>

namespace {

// Leaves the dialog's hidden names out of its list.
class HiddenNamesFilter : public QSortFilterProxyModel
{
public:
    HiddenNamesFilter(const UserDialogs::FileDialog &dialog, QObject *parent)
        : QSortFilterProxyModel(parent), m_dialog(dialog)
    {
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        // The proxy passes a row of the source model, so the name is looked up there and not
        // through the proxy's own indexes.
        const QModelIndex name = sourceModel()->index(row, 0, parent);
        return ListedInFileDialog(name.data(QFileSystemModel::FileNameRole).toString(), m_dialog);
    }

private:
    // A copy, so the filter does not depend on how long the caller's description lives.
    UserDialogs::FileDialog m_dialog;
};

class QtDialogs : public UserDialogs
{
public:
    void warning(QWidget *owner, const QString &text) override
    {
        QMessageBox box(QMessageBox::Warning, Product::Name, text, QMessageBox::Ok, owner);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.exec();
    }

    bool confirm(QWidget *owner, const QString &text) override
    {
        QMessageBox box(QMessageBox::Question, Product::Name, text,
                        QMessageBox::Yes | QMessageBox::No, owner);
        // Enter alone answers No, and closing the box is not Yes either, so nothing is confirmed
        // by accident.
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }

    QStringList openFiles(QWidget *owner, const FileDialog &d) override
    {
        QFileDialog dialog(owner, d.title, d.directory);
        prepare(dialog, d, QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    }

    QString openFile(QWidget *owner, const FileDialog &d) override
    {
        QFileDialog dialog(owner, d.title, d.directory);
        prepare(dialog, d, QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }

    QString saveFile(QWidget *owner, const FileDialog &d, QString *chosenFilter) override
    {
        QFileDialog dialog(owner, d.title, d.directory);
        prepare(dialog, d, QFileDialog::AcceptSave);
        if (!d.fileName.isEmpty())
            dialog.selectFile(d.fileName);
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        // Written only after acceptance: on cancel the caller's variable keeps its old value.
        if (chosenFilter)
            *chosenFilter = dialog.selectedNameFilter();
        return dialog.selectedFiles().value(0);
    }

    QString browseForFolder(QWidget *owner, const QString &title, const QString &initial) override
    {
        return QFileDialog::getExistingDirectory(owner, title, initial);
    }

    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }

    int execModal(QDialog *dialog) override { return dialog->exec(); }

private:
    static void prepare(QFileDialog &dialog, const FileDialog &d, QFileDialog::AcceptMode mode)
    {
        dialog.setAcceptMode(mode);
        dialog.setNameFilters(QtFileFilters(d.filter));
        dialog.setDefaultSuffix(d.defaultSuffix);
        // A save dialog asks before an existing file is replaced (Qt's default).
        if (!d.hiddenNames.isEmpty()) {
            // Only Qt's own dialog can leave files out of its list.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            // The dialog is the proxy's parent and deletes it; the proxy needs no other owner.
            dialog.setProxyModel(new HiddenNamesFilter(d, &dialog));
        }
    }
};

std::unique_ptr<UserDialogs> &instance()
{
    static std::unique_ptr<UserDialogs> dialogs = std::make_unique<QtDialogs>();
    return dialogs;
}

} // namespace

UserDialogs::FileDialog UserDialogs::ofType(const QString &directory, const QString &description,
                                            const QString &suffix)
{
    FileDialog d;
    d.directory = directory;
    // "Ini files" with "ini" becomes "Ini files|*.ini", the pair form QtFileFilters splits again.
    d.filter = description + QStringLiteral("|*.") + suffix;
    d.defaultSuffix = suffix;
    return d;
}

UserDialogs &Dialogs()
{
    return *instance();
}

void SetDialogs(std::unique_ptr<UserDialogs> dialogs)
{
    // Null brings Qt's dialogs back, so the instance is never empty and Dialogs() can dereference
    // it. The replaced object is destroyed here; a reference obtained earlier must not be used
    // afterwards.
    instance() = dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>();
}

bool ListedInFileDialog(const QString &fileName, const UserDialogs::FileDialog &dialog)
{
    return !dialog.hiddenNames.contains(fileName, Qt::CaseInsensitive);
}

QStringList QtFileFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes description and pattern in pairs; a last description without a pattern is dropped.
    // "A|*.a;*.b|B" gives just "A (*.a *.b)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "Ini files (*.INI)" carries its own pattern hint; the real patterns replace it so
        // the shown and the applied patterns agree.
        QString description = parts.at(i).trimmed();
        // The last bracket is cut only when it ends the text and holds a "*": "Ini files (*.INI)"
        // loses it, "Files (old)" keeps it. A bracket at position 0 stays, so the description
        // cannot become empty this way.
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0 && description.endsWith(QLatin1Char(')')) &&
            description.indexOf(QLatin1Char('*'), open) > open)
            description = description.left(open).trimmed();
        filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

QString WithDefaultSuffix(const QString &fileName, const QString &suffix)
{
    // Whatever follows the last dot counts as a suffix: "list" becomes "list.ini", while "list.v2"
    // stays as it is. An empty name stays empty, which keeps a cancelled dialog recognisable in
    // AskSaveFileName.
    if (fileName.isEmpty() || suffix.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + QLatin1Char('.') + suffix;
}

QString AskSaveFileName(QWidget *owner, const UserDialogs::FileDialog &dialog)
{
    return WithDefaultSuffix(Dialogs().saveFile(owner, dialog), dialog.defaultSuffix);
}

QString WriteFailureText(const QString &file, int error)
{
    return file + QStringLiteral("\n\n") + qt_error_string(error);
}
