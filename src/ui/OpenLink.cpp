/*
 * Hands the address to the dialog service and, when that reports failure, warns with a readable
 * form of it: native separators for local paths.
 */
#include "ui/OpenLink.h"

#include "common/QX_Strings.h"
#include "lang/AppStrings.h"
#include "ui/UserDialogs.h"

#include <QDir>
#include <QUrl>

void OpenOrSay(QWidget *owner, const QUrl &url, const TAppStrings &strings)
{
    if (Dialogs().openUrl(url))
        return;
    const QString shown =
        url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    Dialogs().warning(owner, ExpandMessage(strings.Main.OpenFailed, shown));
}
